// Fonts: fontconfig matching and FreeType rasterising into pictures.
#include "gfx/font.h"

#include <gtest/gtest.h>

namespace mirevale::gfx {
namespace {

long Ink(const Picture& p) {
  long sum = 0;
  for (size_t i = 3; i < p.texels.size(); i += 4) sum += p.texels[i];
  return sum;
}

struct MatchCase {
  const char* name;
  int weight;
  bool italic;
  const char* file;
};
const MatchCase kMatches[] = {
    {"Regular", 400, false, "DejaVuSans.ttf"},
    {"Bold", 700, false, "DejaVuSans-Bold.ttf"},
    {"Italic", 400, true, "DejaVuSans-Oblique.ttf"},
    {"BoldItalic", 700, true, "DejaVuSans-BoldOblique.ttf"},
};

class FontMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FontMatch, FindsTheFaceForWeightAndSlant) {
  std::string error;
  auto f = Font::Create({"DejaVu Sans", 20, GetParam().weight, GetParam().italic}, &error);
  ASSERT_TRUE(f) << error;
  std::string path = f->FilePath();
  EXPECT_EQ(path.substr(path.rfind('/') + 1), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(, FontMatch, ::testing::ValuesIn(kMatches),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Font, UnknownFaceFallsBackToAFont) {
  std::string error;
  auto f = Font::Create({"No Such Family 123", 16, 400, false}, &error);
  ASSERT_TRUE(f) << error;
  EXPECT_FALSE(f->FilePath().empty());
  EXPECT_FALSE(Font::Create({"DejaVu Sans", 0, 400, false}, &error));
}

TEST(Font, TextIsDrawnInTheColourWithCoverageAsAlpha) {
  std::string error;
  auto f = Font::Create({"DejaVu Sans", 32, 400, false}, &error);
  ASSERT_TRUE(f) << error;
  TextExtent e = f->Measure(u"Hi");
  EXPECT_EQ(e.height, 32);
  EXPECT_GT(e.width, 20);
  Picture p = f->Render(u"Hi", 0xFF20C040);
  ASSERT_EQ(p.width, e.width);
  ASSERT_EQ(p.height, 32);
  // The H's left stem: full coverage somewhere in the middle rows, nothing in the top row.
  int full = 0;
  for (int x = 0; x < p.width / 2; ++x) {
    const uint8_t* t = &p.texels[(size_t(16) * p.width + x) * 4];
    if (t[3] == 255 && t[0] == 0x40 && t[1] == 0xC0 && t[2] == 0x20) ++full;
  }
  EXPECT_GE(full, 2);
  for (int x = 0; x < p.width; ++x) EXPECT_EQ(p.texels[size_t(x) * 4 + 3], 0) << x;
  // Half-transparent colour halves the coverage.
  EXPECT_NEAR(double(Ink(f->Render(u"Hi", 0x80FFFFFF))) / Ink(p), 0.5, 0.01);
}

TEST(Font, LinesBoldnessAndEmptyText) {
  std::string error;
  auto regular = Font::Create({"DejaVu Sans", 24, 400, false}, &error);
  auto bold = Font::Create({"DejaVu Sans", 24, 700, false}, &error);
  ASSERT_TRUE(regular && bold) << error;
  EXPECT_GT(Ink(bold->Render(u"Mirror", 0xFFFFFFFF)), Ink(regular->Render(u"Mirror", 0xFFFFFFFF)));
  TextExtent two = regular->Measure(u"ab\nlonger line");
  EXPECT_EQ(two.height, 48);
  EXPECT_EQ(two.width, regular->Measure(u"longer line").width);
  EXPECT_EQ(regular->Measure(u"").width, 0);
  EXPECT_TRUE(regular->Render(u"", 0xFFFFFFFF).texels.empty());
  // A lone surrogate draws the replacement glyph instead of failing.
  EXPECT_GT(regular->Measure(std::u16string(1, char16_t(0xD800))).width, 0);
}

// A CJK face installed under one of these families, or null (the family then
// falls back to a font without CJK, which the path shows).
std::unique_ptr<Font> CjkFont(int height) {
  for (const char* family : {"WenQuanYi Micro Hei", "Droid Sans Fallback", "Noto Sans CJK SC"}) {
    std::string error;
    auto f = Font::Create({family, height, 400, false}, &error);
    if (!f) continue;
    const std::string& path = f->FilePath();
    if (path.find("DejaVu") == std::string::npos && path.find("dejavu") == std::string::npos) return f;
  }
  return nullptr;
}

TEST(Font, CharactersTheFaceLacksComeFromAFontThatHasThem) {
  auto cjk = CjkFont(32);
  if (!cjk) GTEST_SKIP() << "no CJK font installed (scripts/install-deps.sh installs fonts-wqy-microhei)";
  std::string error;
  auto latin = Font::Create({"DejaVu Sans", 32, 400, false}, &error);
  ASSERT_TRUE(latin) << error;
  // DejaVu has no Han characters: each is drawn by the CJK face, at its advance
  // and with its ink, not as DejaVu's missing-glyph box.
  const std::u16string han = u"\u4E2D\u6587\u5B57";  // three Han characters
  EXPECT_EQ(latin->Measure(han).width, cjk->Measure(han).width);
  const double inkLatin = double(Ink(latin->Render(han, 0xFFFFFFFF)));
  const double inkCjk = double(Ink(cjk->Render(han, 0xFFFFFFFF)));
  EXPECT_NEAR(inkLatin / inkCjk, 1.0, 0.05);
  // In a mixed line each character keeps its own face's advance.
  const std::u16string mixed = u"Ab\u0436\u03A9\u4E2D";  // Latin, Cyrillic, Greek from DejaVu, then Han
  EXPECT_EQ(latin->Measure(mixed).width,
            latin->Measure(u"Ab\u0436\u03A9").width + cjk->Measure(u"\u4E2D").width);
  // Han ink lies inside the line's cell, on the common baseline.
  Picture p = latin->Render(mixed, 0xFFFFFFFF);
  ASSERT_EQ(p.height, 32);
  const int hanLeft = latin->Measure(u"Ab\u0436\u03A9").width;
  long hanInk = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = hanLeft; x < p.width; ++x) hanInk += p.texels[(size_t(y) * p.width + x) * 4 + 3];
  EXPECT_GT(hanInk, 255L * 40);
}

}  // namespace
}  // namespace mirevale::gfx
