// Pictures from file bytes: JPEG, PNG, BMP, TGA and GIF (first frame) through stb_image, DDS
// through our own reader. Decoding needs no GPU; CreateTextureFromPicture uploads the result.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/types.h"

namespace mirevale::gfx {

class Device;
class Texture;

// One level of texels, rows from the top, tightly packed in `format`.
struct Picture {
  int width = 0, height = 0;
  Format format = Format::A8R8G8B8;
  std::vector<uint8_t> texels;
};

// Pictures larger than this on either side, or with more texels in all, are refused before
// anything is allocated for their texels (64 Mi texels: 256 MiB as ARGB).
inline constexpr int kMaxPictureSide = 16384;
inline constexpr uint64_t kMaxPictureTexels = uint64_t(1) << 26;

// Refuses, before decoding, a picture whose header claims more texels than
// its bytes can hold (a few bytes claiming 16384 x 3408, say).
std::optional<Picture> DecodePicture(std::span<const uint8_t> bytes, std::string* error);

struct PictureSize {
  int width = 0, height = 0;  // of the source picture
  Format format = Format::A8R8G8B8;  // of its decoded texels
};

// What DecodePicture would give, from the header alone: nothing, with *error,
// where DecodePicture would refuse the bytes before decoding them. Cheap enough
// to run on every picture of a document at start; decoding can still fail on a
// damaged body.
std::optional<PictureSize> InspectPicture(std::span<const uint8_t> bytes, std::string* error);

// A one-level static texture of the picture's own size; null with *error when the bytes do not
// decode (the caller keeps an empty texture and goes on).
std::shared_ptr<Texture> CreateTextureFromPicture(Device& device, std::span<const uint8_t> bytes,
                                                  PictureSize* size, std::string* error);

}  // namespace mirevale::gfx
