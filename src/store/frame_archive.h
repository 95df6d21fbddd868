// A module frame archive: the frames of an animated picture that a module keeps
// as one "DDS" resource. Its form: an unsigned count T, T floats (seconds per
// frame), an unsigned count N, then N resource data records (one picture each).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "archive/archive.h"

namespace mirevale {

struct FrameArchive {
  std::vector<float> frameTimes;
  std::vector<DS_ResData> frames;
};

// Reads a frame archive. Counts are checked against the bytes that remain before
// anything is allocated; a short or corrupt archive throws DocumentError naming
// the byte offset and the field.
FrameArchive ReadFrameArchive(std::span<const uint8_t> bytes);

}  // namespace mirevale
