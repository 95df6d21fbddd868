#include "particles/static_text.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace mirevale
