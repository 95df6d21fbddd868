#include "particles/static_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/ds_string.h"
#include "gfx/font.h"

namespace mirevale {
namespace {

TEST(StaticTextTimeline, OpacityAtTurningPoints) {
  // Delay 200, fade in 500, hold 1000, fade out 400 (ms).
  const TextPhases p{200, 500, 1000, 400};
  struct Case {
    float t;
    float opacity;
    bool running;
  };
  const Case cases[] = {
      {0, 0, true},    {199, 0, true},                    // delay
      {200, 0, true},  {450, 0.5f, true}, {700, 1, true},  // fade in ends at 700
      {1699, 1, true}, {1700, 1, true},                   // hold ends at 1700: fade out starts at 1
      {1900, 0.5f, true},                                 // half faded
      {2100, 0.7f, false},                                // over: opacity untouched, cycle restarts
  };
  for (const Case& c : cases) {
    float o = 0.7f;
    EXPECT_EQ(TextOpacityAt(p, c.t, &o), c.running) << c.t;
    EXPECT_NEAR(o, c.opacity, 1e-5f) << c.t;
  }
}

TEST(StaticTextTimeline, ZeroTimesRestartAtOnce) {
  float o = 1;
  EXPECT_FALSE(TextOpacityAt(TextPhases{}, 0, &o));
  EXPECT_FLOAT_EQ(o, 1.0f);
  // No delay, no fade in, hold 1000: fully shown for a second.
  const TextPhases hold{0, 0, 1000, 0};
  EXPECT_TRUE(TextOpacityAt(hold, 0, &o));
  EXPECT_FLOAT_EQ(o, 1.0f);
  EXPECT_TRUE(TextOpacityAt(hold, 999, &o));
  EXPECT_FALSE(TextOpacityAt(hold, 1000, &o));
}

TEST(StaticTextTimeline, AlphaRounding) {
  struct Case {
    float opacity;
    int alpha;
  };
  for (Case c : {Case{-0.5f, 0}, Case{0, 0}, Case{0.5f, 128}, Case{0.499f, 127}, Case{0.999f, 255}, Case{1, 255},
                 Case{3, 255}})
    EXPECT_EQ(TextAlpha(c.opacity), c.alpha) << c.opacity;
}

TEST(StaticTextTimeline, DrawFlags) {
  struct Case {
    int h, v;
    uint32_t flags;
  };
  for (Case c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 0, 2}, Case{3, 0, 0}, Case{0, 1, 4}, Case{1, 1, 5},
                 Case{2, 2, 10}, Case{-1, 7, 0}})
    EXPECT_EQ(TextDrawFlags(c.h, c.v), c.flags) << c.h << "," << c.v;
}

// Each line of the text sits in the box where the flags put it, whole or cut
// at the box's edges: lines break only where the text breaks them, never to
// fit. Every texel of the box is the line's own coverage there, or nothing.
TEST(StaticTextLayout, LinesAreAlignedAndCutAtTheBoxNeverWrapped) {
  std::string error;
  std::unique_ptr<gfx::Font> font = gfx::Font::Create({"DejaVu Sans", 16, 400, false}, &error);
  ASSERT_TRUE(font) << error;
  const int W = 90, H = 60, cell = font->CellHeight();
  const struct {
    std::u16string text;
    std::vector<std::u16string> lines;
  } texts[] = {
      {u"Hi", {u"Hi"}},
      {u"a line far wider than the box", {u"a line far wider than the box"}},
      {u"Hi\r\nthere, world", {u"Hi", u"there, world"}},
  };
  ASSERT_GT(font->Measure(texts[1].text).width, W) << "the long line must not fit";
  for (const auto& t : texts) {
    for (uint32_t flags : {0u, 1u, 2u, 4u, 5u, 6u, 8u, 9u, 10u}) {
      const std::string what = ToUtf8(t.text) + " flags " + std::to_string(flags);
      gfx::Picture box = LayoutText(*font, t.text, W, H, flags);
      ASSERT_EQ(box.width, W);
      ASSERT_EQ(box.height, H);
      std::vector<uint8_t> want(size_t(W * H), 0);
      const int total = cell * int(t.lines.size());
      int top = flags & 8 ? H - total : flags & 4 ? (H - total) / 2 : 0;
      for (const std::u16string& line : t.lines) {
        gfx::Picture pic = font->Render(line, 0xFFFFFFFFu);
        const int left = flags & 2 ? W - pic.width : flags & 1 ? (W - pic.width) / 2 : 0;
        for (int y = 0; y < pic.height; ++y)
          for (int x = 0; x < pic.width; ++x)
            if (left + x >= 0 && left + x < W && top + y >= 0 && top + y < H)
              want[size_t((top + y) * W + left + x)] = pic.texels[size_t(y * pic.width + x) * 4 + 3];
        top += cell;
      }
      int inked = 0;
      for (int i = 0; i < W * H; ++i) {
        ASSERT_EQ(box.texels[size_t(i) * 4 + 3], want[size_t(i)]) << what << " at " << i % W << "," << i / W;
        inked += want[size_t(i)] > 0 ? 1 : 0;
      }
      EXPECT_GT(inked, 20) << what;
    }
  }
}

}  // namespace
}  // namespace mirevale
