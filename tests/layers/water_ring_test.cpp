// The water ring's rule worked by hand: grid sizing, the spiral strip, and the
// processor reference (water_rule.h) of drops, relaxation steps, damping and the
// refracted texture coordinates that the GPU simulation is compared with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "layers/water_ring.h"
#include "layers/water_surface.h"
#include "scene/random.h"
#include "water_rule.h"

namespace mirevale {
namespace {

using test::WaterRule;
using test::WaterVertex;

TEST(RefractionTable, EntriesFollowSnellsLawForWater) {
  struct Case {
    int i;
    float a, b;
    uint32_t alpha;
  };
  // cos(incidence) = i / 256, index 1.333; alpha = (255 - i)^3 / 65536.
  const Case cases[] = {{0, 0.88141307f, -0.75018755f, 253}, {128, 0.51335532f, -0.75018755f, 31},
                        {255, 0.33397834f, -0.75018755f, 0}};
  const RefractionEntry* t = RefractionTable();
  for (const Case& c : cases) {
    EXPECT_NEAR(t[c.i].a, c.a, 1e-5f) << c.i;
    EXPECT_NEAR(t[c.i].b, c.b, 1e-5f) << c.i;
    EXPECT_EQ(t[c.i].color, c.alpha << 24) << c.i;
  }
}

TEST(WaterSurface, GridSizing) {
  struct Case {
    float aspect, rows, columns;
    uint32_t w, h;
    float sizeX;
  };
  const Case cases[] = {
      {0.75f, 1, 1, 128, 96, 40},           // 4:3 defaults: 12288 cells
      {0.75f, 2, 2, 170, 384, 40},          // 256 x 384 is too many: W = 65536 / 384, even
      {0.5625f, 1, 1, 128, 72, 53.333332f}, // 16:9
      {0.75f, 1.01f, 1.01f, 128, 96, 40},   // 129 columns round down to even
      {1.0f / 3000, 1, 1, 128, 4, 90000},   // a flat strip keeps inner rows to drop on
      {3000, 1, 1, 4, 16384, 0.01f},        // a tall one keeps inner columns, within 16-bit indices
  };
  for (const Case& c : cases) {
    WaterSurface s;
    s.Size(c.aspect, c.rows, c.columns, nullptr);
    EXPECT_EQ(s.Columns(), c.w) << c.aspect << " " << c.rows;
    EXPECT_EQ(s.Rows(), c.h) << c.aspect << " " << c.rows;
    EXPECT_LE(s.CellCount(), WaterSurface::kMaxCells);
    EXPECT_FLOAT_EQ(s.sizeX, c.sizeX);
    EXPECT_FLOAT_EQ(s.sizeY, 30);
  }
}

TEST(WaterRule, SpiralOfAFourByFourGridIsTheOuterRingThenTheInner) {
  const std::vector<uint16_t> want = {0,  4, 1,  5, 2,  6,  3,  7,  7, 6, 11, 10, 15, 14, 14, 10,
                                      13, 9, 12, 8, 8,  9,  4,  5,  5, 9, 6,  10, 10, 9,  9,  5};
  EXPECT_EQ(test::SpiralIndices(4, 4), want);
}

TEST(WaterRule, SpiralCoversEveryCellOfLargeGridsWithEdgesBetweenNeighbours) {
  for (auto [w, h] : {std::pair{128u, 96u}, {170u, 384u}, {6u, 2u}, {2u, 8u}}) {
    std::vector<uint16_t> idx = test::SpiralIndices(w, h);
    ASSERT_EQ(idx.size(), size_t(2 * w * h));
    std::set<uint16_t> seen(idx.begin(), idx.end());
    EXPECT_EQ(seen.size(), size_t(w * h)) << w << "x" << h;
    // Consecutive indices of a strip are grid neighbours (or the same cell at a turn).
    for (size_t i = 1; i < idx.size(); ++i) {
      int a = idx[i - 1], b = idx[i];
      int dr = std::abs(a / int(w) - b / int(w)), dc = std::abs(a % int(w) - b % int(w));
      EXPECT_LE(std::max(dr, dc), 1) << w << "x" << h << " at " << i;
    }
  }
}

TEST(WaterRule, ADropSubtractsItsKernelAroundARandomInnerCell) {
  WaterRule s(8, 8);
  SeedRand(1);  // rand() gives 41 then 18467: column 41 % 6 + 1 = 6, row 18467 % 6 + 1 = 6
  s.Drop(0.45f);
  EXPECT_FLOAT_EQ(s.At(6, 6).velocity, -0.45f * 0.25f);
  EXPECT_FLOAT_EQ(s.At(5, 6).velocity, -0.45f * 0.125f);
  EXPECT_FLOAT_EQ(s.At(6, 7).velocity, -0.45f * 0.125f);
  EXPECT_FLOAT_EQ(s.At(7, 7).velocity, -0.45f * 0.0625f);
  EXPECT_FLOAT_EQ(s.At(5, 5).velocity, -0.45f * 0.0625f);
  EXPECT_EQ(s.At(4, 6).velocity, 0.0f);
  EXPECT_EQ(s.At(6, 6).height, 0.0f);
}

// A 6 x 6 surface, still but for one cell moving down (velocity -0.25 at row 2,
// column 2), gain 1, damping 0.99.
WaterRule Impulse() {
  WaterRule s(6, 6);
  s.gain = 1;
  s.damping = 0.99f;
  s.At(2, 2).velocity = -0.25f;
  return s;
}

TEST(WaterRule, OneStepOfTheUpdateRule) {
  WaterRule s = Impulse();
  s.Step();
  // Heights are all 0, so every m is 0: the impulse keeps 0.99 of itself
  // (-0.2475), the mean is -0.2475 / 36 = -0.006875, and every height becomes
  // velocity - mean.
  EXPECT_FLOAT_EQ(s.mean, -0.006875f);
  EXPECT_FLOAT_EQ(s.At(2, 2).velocity, -0.2475f);
  EXPECT_FLOAT_EQ(s.At(2, 2).height, -0.240625f);
  EXPECT_FLOAT_EQ(s.At(3, 3).height, 0.006875f);
  EXPECT_FLOAT_EQ(s.At(0, 0).height, 0.006875f);  // the border is zeroed first, then loses the mean
}

TEST(WaterRule, FourStepsOfTheUpdateRule) {
  WaterRule s = Impulse();
  s.Simulate();
  struct Case {
    uint32_t r, c;
    float height, velocity;
  };
  // The rule applied by hand four times (neighbours wrap; row 0, row 5 and
  // column 0 are held at rest in the first pass; column 5 is not).
  const Case cases[] = {
      {2, 2, -0.421427525f, 0.043454290f}, {2, 3, -0.036618661f, -0.041477232f},
      {3, 3, 0.000304972f, -0.022545092f}, {1, 1, -0.009446840f, -0.028503599f},
      {0, 0, 0.012984975f, 0.0f},          {2, 5, 0.036090892f, -0.003549271f},
      {4, 4, 0.038420003f, -0.002525992f},
  };
  EXPECT_NEAR(s.mean, -0.012984975f, 1e-6f);
  for (const Case& c : cases) {
    EXPECT_NEAR(s.At(c.r, c.c).height, c.height, 2e-6f) << c.r << "," << c.c;
    EXPECT_NEAR(s.At(c.r, c.c).velocity, c.velocity, 2e-6f) << c.r << "," << c.c;
  }
}

float MaxAbsHeight(const WaterRule& s) {
  float m = 0;
  for (const WaterRule::Cell& c : s.cells) m = std::max(m, std::abs(c.height));
  return m;
}

TEST(WaterRule, RingsDieAwayAndStrongerDampingStopsThemSooner) {
  float left[2];
  const float damping[2] = {0.9f, 0.99f};
  for (int i = 0; i < 2; ++i) {
    WaterRule s(32, 24);
    s.damping = damping[i];
    SeedRand(7);
    s.Drop(0.5f);
    s.Simulate();
    float start = MaxAbsHeight(s);
    for (int f = 0; f < 300; ++f) s.Simulate();
    left[i] = MaxAbsHeight(s) / start;
    EXPECT_TRUE(std::isfinite(left[i]));
  }
  EXPECT_LT(left[0], 1e-3f);
  EXPECT_LT(left[0], left[1]);
}

TEST(WaterRule, ACalmSurfaceShowsThePictureUpright) {
  WaterRule s(128, 96);  // 4:3, 40 x 30 units
  std::vector<WaterVertex> v(s.cells.size());
  s.FillVertices(DS_WaterRingLight::kEye, v.data());
  const WaterVertex& first = v.front();
  const WaterVertex& last = v.back();
  EXPECT_FLOAT_EQ(first.x, -20);
  EXPECT_FLOAT_EQ(first.z, -15);
  EXPECT_FLOAT_EQ(last.x, 20);
  EXPECT_FLOAT_EQ(last.z, 15);
  for (const WaterVertex& w : v) ASSERT_EQ(w.ny, 1.0f);
  // Corners by hand: the eye direction gives table entry 250, the refracted
  // ray meets the bowl, and depth 0.2 pulls the lookup slightly outwards.
  EXPECT_NEAR(first.u, 0.0026291f, 1e-5f);
  EXPECT_NEAR(first.v, 0.0026291f, 1e-5f);
  EXPECT_NEAR(last.u, 0.9973709f, 1e-5f);
  EXPECT_NEAR(v[s.columns - 1].u, 0.9973709f, 1e-5f);  // top right: u grows to the right
  EXPECT_NEAR(v[s.columns - 1].v, 0.0026291f, 1e-5f);  // and v downwards
  EXPECT_EQ(first.diffuse, 0u);                         // entry 250: alpha 5^3 / 65536 = 0
}

TEST(WaterRule, AVeryWidePlaneOutsideTheBowlStaysFinite) {
  WaterRule s(128, 32);
  s.sizeX = 120;  // 120 x 30 units: the corners lie outside the bowl
  std::vector<WaterVertex> v(s.cells.size());
  s.FillVertices(DS_WaterRingLight::kEye, v.data());
  EXPECT_NEAR(v.front().u, 0.0270311f, 1e-5f);
  for (const WaterVertex& w : v) ASSERT_TRUE(std::isfinite(w.u) && std::isfinite(w.v));
}

TEST(WaterRule, NormalsLeanAwayFromAHump) {
  WaterRule s(8, 8);
  s.sizeX = 30;
  s.At(4, 4).height = 1;
  std::vector<WaterVertex> v(s.cells.size());
  s.FillVertices(DS_WaterRingLight::kEye, v.data());
  // Column 3 has the hump on its right: normal (0 - 1, 1, 0) normalised.
  const WaterVertex& leftOfHump = v[4 * 8 + 3];
  EXPECT_NEAR(leftOfHump.nx, -std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(leftOfHump.ny, std::sqrt(0.5f), 1e-6f);
  const WaterVertex& below = v[5 * 8 + 4];  // the hump is in the row before: (0, 1, 1)
  EXPECT_NEAR(below.nz, std::sqrt(0.5f), 1e-6f);
  EXPECT_EQ(v[4 * 8 + 4].y, 1.0f);
}

// ---- The layer's settings and drop clock (no device) ---------------------------

TEST(WaterRingLight, DerivedSettings) {
  struct Case {
    unsigned gain, strength, damping, depth;
    float k, s, q, f;
  };
  const Case cases[] = {
      {0, 50, 50, 20, 1.0f, 0.45f, 0.99f, 0.2f},
      {50, 0, 0, 0, 2.0f, 0.1f, 0.9f, 0.0f},
      {100, 100, 49, 100, 3.0f, 0.8f, 0.9882f, 1.0f},
      {0, 50, 100, 20, 1.0f, 0.45f, 0.999f, 0.2f},
  };
  for (const Case& c : cases) {
    DS_WaterRingLight layer;
    layer.waveGain.value = c.gain;
    layer.dropStrength.value = c.strength;
    layer.damping.value = c.damping;
    layer.refractionDepth.value = c.depth;
    layer.ApplySettings();
    EXPECT_FLOAT_EQ(layer.surface().gain, c.k);
    EXPECT_FLOAT_EQ(layer.surface().strength, c.s);
    EXPECT_NEAR(layer.surface().damping, c.q, 1e-6f) << c.damping;
    EXPECT_FLOAT_EQ(layer.surface().depth, c.f);
  }
}

TEST(WaterRingLight, DropsFollowTheDropRate) {
  struct Case {
    unsigned rate;  // n / 60 drops a second
    std::vector<float> times;
    uint64_t drops;  // besides the one of the sizing
  };
  const Case cases[] = {
      {30, {0.5f, 1.0f, 2.01f, 2.5f, 4.02f}, 2},  // every 2 s, at most one a frame
      {0, {1, 100, 1000}, 0},                     // rate 0 never drops
      {30, {5, 1, 2.5f, 3.02f}, 2},               // the clock went back to 1: counted from there
      {6000, {0.1f, 0.2f, 0.3f}, 3},
  };
  for (const Case& c : cases) {
    DS_WaterRingLight layer;
    layer.dropRate.Set(c.rate);
    layer.CreateResources();  // no device: the water waits, the drop clock does not
    for (float t : c.times) layer.FrameMove(t);
    EXPECT_EQ(layer.surface().DropCount(), 1 + c.drops) << "rate " << c.rate;
  }
}

}  // namespace
}  // namespace mirevale
