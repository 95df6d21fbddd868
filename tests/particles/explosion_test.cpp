#include "particles/explosion.h"

#include <gtest/gtest.h>

namespace mirevale {
namespace {

TEST(ExplosionTimeline, PhasesAtChosenTimes) {
  // Delay 1000, grow 500, hold 300, fade 400, pause 600 (ms).
  const ExplosionPhases p{1000, 500, 300, 400, 600};
  struct Case {
    float e;
    float scale;  // 0: not visible
    bool setsFade;
    float fade;
  };
  const Case cases[] = {
      {0, 0, true, 0},          // delay: hidden
      {1000, 0.25f, true, 0},   // visible at a quarter size, transparent
      {1050, 0.325f, true, 0.5f},
      {1100, 0.4f, true, 1},    // fully opaque after a fifth of the growth
      {1250, 0.625f, true, 1},
      {1500, 1, false, 1},      // full size from the end of the growth
      {1800, 1, false, 1},      // hold
      {2200, 1, false, 1},      // end of the fade: still full size
      {2201, 0, false, 1},      // pause: hidden
      {2800, 0, false, 1},
  };
  for (const Case& c : cases) {
    ExplosionSprite s = ExplosionAt(p, c.e);
    EXPECT_NEAR(s.scale, c.scale, 1e-5f) << c.e;
    EXPECT_EQ(s.setsFade, c.setsFade) << c.e;
    if (c.setsFade) EXPECT_NEAR(s.fade, c.fade, 1e-5f) << c.e;
  }
}

TEST(ExplosionTimeline, PhaseRamps) {
  const ExplosionPhases p{1000, 500, 300, 400, 600};
  struct Case {
    float e, t1, t3;
  };
  for (Case c : {Case{1000, 2, 0}, Case{1250, 1, 0}, Case{1500, 0, 0}, Case{1800, 0, 0}, Case{2000, 0, 0.5f},
                 Case{2200, 0, 1}}) {
    EXPECT_NEAR(ExplosionFirstPhase(p, c.e), c.t1, 1e-5f) << c.e;
    EXPECT_NEAR(ExplosionThirdPhase(p, c.e), c.t3, 1e-5f) << c.e;
  }
}

TEST(ExplosionTimeline, ZeroDurationsShowFullSize) {
  const ExplosionPhases p{};
  ExplosionSprite s = ExplosionAt(p, 0);
  EXPECT_FLOAT_EQ(s.scale, 1.0f);
  EXPECT_FLOAT_EQ(ExplosionFirstPhase(p, 0), 0.0f);
}

}  // namespace
}  // namespace mirevale
