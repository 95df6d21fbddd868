/*
 * Font::Create asks fontconfig for a file, opens it with FreeType and sizes it so that ascent plus
 * descent fills the cell height. Measure and Render walk the UTF-16 text as code points, and
 * FaceFor hands each one either the chosen face or a fallback face. Fallbacks are looked up on
 * first need, opened and sized the same way, and cached per code point. Render gathers glyph
 * coverage into a grey buffer, then writes coloured BGRA texels whose alpha scales with that
 * coverage. RenderToTexture uploads the picture, and Impl owns the library and every face until it
 * is destroyed.
 */
#include "gfx/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/device.h"

namespace mirevale::gfx {

// A face sized so that its ascent plus descent fills the cell.
struct SizedFace {
  // Path and index identify the file, so a second character matched to the same file reuses this
  // open face.
  FT_Face face = nullptr;
  std::string path;
  int index = 0;
};

struct Font::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FontDesc desc;
  // Faces fontconfig found for characters the chosen face lacks, opened once each.
  std::vector<SizedFace> fallbacks;
  // Code point -> face that draws it (null: no installed font has it; the chosen
  // face then draws its missing-glyph box). Only characters the chosen face lacks.
  std::unordered_map<char32_t, FT_Face> fallbackFor;
  // Faces are freed before the library they were opened from.
  ~Impl() {
    for (SizedFace& f : fallbacks) FT_Done_Face(f.face);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  FT_Face FaceFor(char32_t c);
};

namespace {

// Asks fontconfig for the best file for the description, or with `needs` for one
// that has that character (fontconfig ranks the character set above the family);
// empty when it has none.
std::pair<std::string, int> MatchFont(const FontDesc& d, char32_t needs = 0) {
  FcPattern* pattern = FcPatternCreate();
  if (!d.face.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(d.face.c_str()));
  if (needs) {
    FcCharSet* set = FcCharSetCreate();
    FcCharSetAddChar(set, FcChar32(needs));
    FcPatternAddCharSet(pattern, FC_CHARSET, set);
    FcCharSetDestroy(set);
  }
  // The weight is clamped to the OpenType range 1..1000 before conversion, so an out-of-range
  // FontDesc weight still matches.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(d.weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, d.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Configuration and default substitution fill in the fields the pattern leaves unset before
  // matching.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::pair<std::string, int> out{"", 0};
  if (match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
      out.first = reinterpret_cast<const char*>(file);
    // When the match has no index, the index stays 0.
    FcPatternGetInteger(match, FC_INDEX, 0, &out.second);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return out;
}

// UTF-16 to code points; a lone surrogate becomes U+FFFD.
template <typename F>
void ForEachCodePoint(std::u16string_view s, F f) {
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // A high surrogate followed by a low one joins into one code point, e.g. D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    f(c);
  }
}

// Scales the em so that ascent + descent fills `cell`; the ascent in pixels, or -1.
int SizeToCell(FT_Face f, int cell) {
  // Example: ascender 1900, descender -500, 2048 units per em, cell 16 gives span 2400, an em of
  // round(13.65) = 14 pixels and an ascent of round(12.67) = 13. The max(1, ...) keeps a zero span
  // from dividing by zero.
  int span = std::max(1, int(f->ascender) - int(f->descender));
  FT_UInt em = FT_UInt(std::max(1L, std::lround(double(cell) * f->units_per_EM / span)));
  if (FT_Set_Pixel_Sizes(f, 0, em) != 0) return -1;
  return int(std::lround(double(cell) * f->ascender / span));
}

}  // namespace

FT_Face Font::Impl::FaceFor(char32_t c) {
  // Control characters and characters the chosen face has never reach fontconfig.
  if (c < 0x20 || FT_Get_Char_Index(face, c) != 0) return face;
  auto known = fallbackFor.find(c);
  // A cached null means no installed font has the character, so the chosen face draws its
  // missing-glyph box.
  if (known != fallbackFor.end()) return known->second ? known->second : face;
  FT_Face found = nullptr;
  // Plain names, not a structured binding: clang 14 cannot capture those in the lambda below.
  const auto match = MatchFont(desc, c);
  const std::string& path = match.first;
  const int index = match.second;
  if (!path.empty()) {
    auto open = std::find_if(fallbacks.begin(), fallbacks.end(),
                             [&](const SizedFace& f) { return f.path == path && f.index == index; });
    if (open == fallbacks.end()) {
      FT_Face f = nullptr;
      if (FT_New_Face(library, path.c_str(), index, &f) == 0) {
        // A face that cannot be sized is closed and not kept; open then stays at end, so found
        // stays null.
        if (SizeToCell(f, desc.height) >= 0) {
          fallbacks.push_back({f, path, index});
          open = fallbacks.end() - 1;
        } else {
          FT_Done_Face(f);
        }
      }
    }
    // The match is only fontconfig's best candidate, so the glyph is checked here; a file without
    // it is kept open but not used for this character.
    if (open != fallbacks.end() && FT_Get_Char_Index(open->face, c) != 0) found = open->face;
  }
  // The result is cached, null included, so each code point asks fontconfig at most once.
  fallbackFor.emplace(c, found);
  return found ? found : face;
}

Font::~Font() = default;

std::unique_ptr<Font> Font::Create(const FontDesc& desc, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<Font> {
    if (error) *error = what;
    return nullptr;
  };
  if (desc.height <= 0 || desc.height > 2048) return fail("Font height out of range");
  auto [path, index] = MatchFont(desc);
  if (path.empty()) return fail("fontconfig matched no font for '" + desc.face + "'");
  std::unique_ptr<Font> font(new Font);
  font->impl_ = std::make_unique<Impl>();
  Impl& im = *font->impl_;
  // An early return here drops the unique_ptr, whose Impl destructor frees whatever was already
  // opened.
  if (FT_Init_FreeType(&im.library) != 0) return fail("FreeType cannot start");
  if (FT_New_Face(im.library, path.c_str(), index, &im.face) != 0)
    return fail("FreeType cannot open " + path);
  // The height names the whole cell.
  int ascent = SizeToCell(im.face, desc.height);
  if (ascent < 0) return fail("FreeType cannot size " + path);
  im.desc = desc;
  font->path_ = path;
  font->cell_ = desc.height;
  font->ascent_ = ascent;
  return font;
}

TextExtent Font::Measure(std::u16string_view text) {
  if (text.empty()) return {};
  int lines = 1, width = 0, line = 0;
  ForEachCodePoint(text, [&](char32_t c) {
    // A newline starts a new line at zero; width keeps the widest line seen.
    if (c == U'\n') {
      ++lines;
      line = 0;
      return;
    }
    FT_Face face = impl_->FaceFor(c);
    // Advances are 26.6 fixed point, so >> 6 gives whole pixels; a glyph that fails to load adds
    // nothing.
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) line += int(face->glyph->advance.x >> 6);
    width = std::max(width, line);
  });
  return {width, lines * cell_};
}

Picture Font::Render(std::u16string_view text, uint32_t argb) {
  TextExtent e = Measure(text);
  Picture pic;
  // Text that measures zero wide, such as only newlines, gives an empty picture.
  if (e.width <= 0 || e.height <= 0) return pic;
  pic.width = e.width;
  pic.height = e.height;
  pic.texels.assign(size_t(e.width) * e.height * 4, 0);
  // Coverage first, then colour: overlapping glyph edges keep the larger coverage.
  std::vector<uint8_t> coverage(size_t(e.width) * e.height, 0);
  // The first baseline sits one ascent below the top, and each newline moves it down one cell.
  int penX = 0, baseline = ascent_;
  ForEachCodePoint(text, [&](char32_t c) {
    if (c == U'\n') {
      penX = 0;
      baseline += cell_;
      return;
    }
    FT_Face face = impl_->FaceFor(c);
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) return;
    FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row) {
      // bitmap_top is measured upward from the baseline; rows and columns outside the picture are
      // skipped.
      int y = baseline - g->bitmap_top + int(row);
      if (y < 0 || y >= e.height) continue;
      for (unsigned col = 0; col < bm.width; ++col) {
        int x = penX + g->bitmap_left + int(col);
        if (x < 0 || x >= e.width) continue;
        uint8_t v = bm.buffer[row * bm.pitch + col];
        uint8_t& dst = coverage[size_t(y) * e.width + x];
        // Taking the max keeps overlapping glyph edges from adding up past full coverage.
        dst = std::max(dst, v);
      }
    }
    // The pen advances exactly as in Measure, so the glyphs fit the measured width.
    penX += int(g->advance.x >> 6);
  });
  uint8_t a = uint8_t(argb >> 24), r = uint8_t(argb >> 16), gr = uint8_t(argb >> 8),
          b = uint8_t(argb);
  for (size_t i = 0; i < coverage.size(); ++i) {
    // Bytes go in B, G, R, A order, the memory layout of A8R8G8B8.
    pic.texels[i * 4] = b;
    pic.texels[i * 4 + 1] = gr;
    pic.texels[i * 4 + 2] = r;
    // Rounded product: coverage 255 with alpha 128 gives (32640 + 127) / 255 = 128.
    pic.texels[i * 4 + 3] = uint8_t((coverage[i] * a + 127) / 255);
  }
  return pic;
}

std::shared_ptr<Texture> Font::RenderToTexture(Device& device, std::u16string_view text,
                                               uint32_t argb, TextExtent* extent) {
  Picture pic = Render(text, argb);
  // The extent is written even for empty text, as 0 by 0.
  if (extent) *extent = {pic.width, pic.height};
  if (pic.texels.empty()) return nullptr;
  auto tex = device.CreateTexture({pic.width, pic.height, 1, Format::A8R8G8B8, Usage::Static});
  // Rows are width * 4 bytes; a texture the device cannot create comes back null without an
  // upload.
  if (tex) tex->Update(0, {0, 0, pic.width, pic.height}, pic.texels.data(), pic.width * 4);
  return tex;
}

}  // namespace mirevale::gfx
