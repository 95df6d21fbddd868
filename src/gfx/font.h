// Fonts: a face matched by fontconfig (family, weight, italic) and rasterised by FreeType,
// with text drawn into a picture or a texture that the scene then draws as a sprite.
// Characters the face lacks (CJK, Cyrillic, Greek...) come from the font fontconfig
// finds for each of them, on the same baseline and cell height.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gfx/picture.h"

namespace mirevale::gfx {

class Device;
class Texture;

struct FontDesc {
  std::string face;   // family name; an unknown family falls back to fontconfig's choice
  int height = 16;    // cell height in pixels (ascent plus descent), as a positive LOGFONT height
  int weight = 400;   // 100 (thin) .. 400 (normal) .. 700 (bold) .. 900
  bool italic = false;
};

struct TextExtent {
  int width = 0, height = 0;
};

class Font {
 public:
  // Null with *error when no font can be opened at all.
  static std::unique_ptr<Font> Create(const FontDesc& desc, std::string* error);
  ~Font();

  const std::string& FilePath() const { return path_; }
  int CellHeight() const { return cell_; }
  // Lines are separated by '\n'; every line is one cell high.
  TextExtent Measure(std::u16string_view text);
  // Texels of colour `argb` whose alpha is the glyph coverage times the colour's alpha,
  // sized to Measure(text). Empty text gives an empty picture.
  Picture Render(std::u16string_view text, uint32_t argb);
  // Render, uploaded as a static texture; null for empty text.
  std::shared_ptr<Texture> RenderToTexture(Device& device, std::u16string_view text,
                                           uint32_t argb, TextExtent* extent);

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  int cell_ = 0, ascent_ = 0;
};

}  // namespace mirevale::gfx
