// A bounded reader of DirectDraw Surface files: uncompressed RGB(A), luminance, alpha and V8U8
// layouts and DXT1/3/5 (decompressed with libsquish). Only the top level of the first surface
// is read; that is all a one-level texture needs.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "gfx/picture.h"

namespace mirevale::gfx {

bool LooksLikeDds(std::span<const uint8_t> bytes);
// `texels` false: every check, but no texels (the picture's size and format only).
std::optional<Picture> ReadDds(std::span<const uint8_t> bytes, std::string* error, bool texels = true);

}  // namespace mirevale::gfx
