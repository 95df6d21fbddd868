/*
 * Reads a frame archive: a counted list of per-frame seconds, then a counted list of picture
 * records.
 */
#include "store/frame_archive.h"

#include "archive/binary_reader.h"

namespace mirevale {

FrameArchive ReadFrameArchive(std::span<const uint8_t> bytes) {
  FrameArchive a;
  BinaryReader r(bytes);
  VisitList(r, "frameTimes", a.frameTimes, 4, [&](float& t) { r.F32("seconds", t); });
  VisitList(r, "frames", a.frames, kMinResDataBytes, [&](DS_ResData& d) { VisitResData(r, "frame", d); });
  return a;
}

}  // namespace mirevale
