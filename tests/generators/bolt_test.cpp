#include "generators/bolt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "scene/random.h"

namespace mirevale {
namespace {

// The scene generator's sequence, written out independently to predict draws.
struct Lcg {
  uint32_t s;
  int Next() {
    s = s * 214013u + 2531011u;
    return int((s >> 16) & 0x7FFF);
  }
};

constexpr Vec3 kA{0, 0, 0};
constexpr Vec3 kB{100, 0, 0};

void ExpectNear(Vec3 got, Vec3 want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST(Bolt, SegmentCountPerGeneration) {
  // g passes give 2^g segments; smoothing turns every inner node into two.
  struct Case {
    uint32_t generations;
    size_t nodes;
  };
  for (Case c : {Case{0, 2}, Case{1, 4}, Case{2, 8}, Case{3, 16}}) {
    SeedRand(7);
    BoltShape shape;
    shape.generations = c.generations;
    shape.jitter = 1.0f;
    Bolt bolt = BuildBolt(shape, kA, kB);
    ASSERT_EQ(bolt.size(), c.nodes) << c.generations;
    EXPECT_EQ(CountSegments(bolt), c.nodes - 1);
    EXPECT_EQ(CountBranches(bolt), 0u);
    ExpectNear(bolt.front().position, kA);
    ExpectNear(bolt.back().position, kB);
  }
}

TEST(Bolt, OnePassFromSeedOne) {
  // Seed 1 draws 41 (odd: sign -1), then 18467 for the amount. With jitter 1
  // the midpoint is (50, 0) + (0, -100) * -(18467 / 32767); the corners are cut
  // at a third of each segment.
  SeedRand(1);
  BoltShape shape;
  shape.generations = 1;
  shape.jitter = 1.0f;
  Bolt bolt = BuildBolt(shape, kA, kB);
  ASSERT_EQ(bolt.size(), 4u);
  float my = 100.0f * 18467.0f / 32767.0f;
  ExpectNear(bolt[0].position, kA);
  ExpectNear(bolt[1].position, {0.67f * 50, 0.67f * my, 0});
  ExpectNear(bolt[2].position, {100 - 0.67f * 50, 0.67f * my, 0});
  ExpectNear(bolt[3].position, kB);
  // Progress falls from 1 at the start to 0 at the end.
  EXPECT_FLOAT_EQ(bolt[0].progress, 1.0f);
  EXPECT_FLOAT_EQ(bolt[1].progress, 2.0f / 3);
  EXPECT_FLOAT_EQ(bolt[3].progress, 0.0f);
}

TEST(Bolt, NoJitterStaysOnTheLine) {
  SeedRand(99);
  BoltShape shape;
  shape.generations = 4;
  Bolt bolt = BuildBolt(shape, {10, 20, 0}, {210, 120, 0});
  for (const BoltNode& n : bolt) EXPECT_NEAR((n.position.x - 10) * 0.5f, n.position.y - 20, 1e-3f);
}

TEST(Bolt, TaperGrowsWidthFromTheEnd) {
  // Taper output 0: width 0 at the far end, + 1/N per node towards the start.
  SeedRand(3);
  BoltShape shape;
  shape.generations = 2;
  shape.taper = 0;
  Bolt bolt = BuildBolt(shape, kA, kB);
  const float n = float(bolt.size());
  for (size_t i = 0; i < bolt.size(); ++i) EXPECT_NEAR(bolt[i].width, float(bolt.size() - 1 - i) / n, 1e-5f) << i;
  // Taper 1 keeps the full width everywhere.
  shape.taper = 1;
  for (const BoltNode& node : BuildBolt(shape, kA, kB)) EXPECT_FLOAT_EQ(node.width, 1.0f);
}

TEST(Bolt, NoFirstLevelBranchesMeansNone) {
  SeedRand(5);
  BoltShape shape;
  shape.generations = 3;
  shape.branchLength = 1;
  shape.branches[0] = 0;
  shape.branches[1] = 4;
  shape.branches[2] = 9;
  EXPECT_EQ(CountBranches(BuildBolt(shape, kA, kB)), 0u);
}

TEST(Bolt, BranchAtRightAngle) {
  // Seed 3: the first draw (48) places the only request on node 0. There the
  // branch leaves at a right angle (across = (0, 1) for a bolt along +x), on
  // the side of the next draw, with length 100 * rnd(0.5, 1) from the draw after.
  Lcg lcg{3};
  int place = lcg.Next();
  ASSERT_EQ(place % 2, 0);
  float side = (lcg.Next() & 1) ? -1.0f : 1.0f;
  float len = 100.0f * (0.5f + float(lcg.Next()) / 32767.0f * 0.5f);

  SeedRand(3);
  BoltShape shape;
  shape.branchLength = 1;
  shape.branchAngle = std::numbers::pi_v<float> / 2;
  shape.branches[0] = 1;
  Bolt bolt = BuildBolt(shape, kA, kB);
  ASSERT_EQ(bolt.size(), 2u);
  EXPECT_EQ(CountBranches(bolt), 1u);
  EXPECT_EQ(CountSegments(bolt), 2u);
  const Bolt& branch = bolt[0].branch;
  ASSERT_EQ(branch.size(), 2u);
  ExpectNear(branch.front().position, kA);
  ExpectNear(branch.back().position, {0, side * len, 0}, 1e-2f);
  // A branch starts at its node's progress and width.
  EXPECT_FLOAT_EQ(branch.front().progress, 1.0f);
  EXPECT_FLOAT_EQ(branch.back().progress, 0.0f);
  EXPECT_FLOAT_EQ(branch.front().width, 1.0f);
}

TEST(Bolt, SubBranchesUseOneGenerationLess) {
  SeedRand(11);
  BoltShape shape;
  shape.generations = 3;
  shape.jitter = 0.5f;
  shape.branchLength = 0.6f;
  shape.branchAngle = 0.5f;
  shape.branches[0] = 1;
  Bolt bolt = BuildBolt(shape, kA, kB);
  ASSERT_EQ(CountBranches(bolt), 1u);
  for (const BoltNode& n : bolt) {
    if (!n.branch.empty()) {
      EXPECT_EQ(n.branch.size(), 8u);  // two passes, then smoothed
    }
  }
}

TEST(Bolt, SameSeedSameBolt) {
  BoltShape shape;
  shape.generations = 4;
  shape.jitter = 0.8f;
  shape.branchLength = 0.7f;
  shape.branchAngle = 0.6f;
  shape.branches[0] = 3;
  shape.branches[1] = 2;
  shape.branches[2] = 2;
  SeedRand(1234);
  Bolt a = BuildBolt(shape, kA, kB);
  SeedRand(1234);
  Bolt b = BuildBolt(shape, kA, kB);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(CountSegments(a), CountSegments(b));
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
}

TEST(FlashBrightness, PhasesOfOneCycle) {
  // Delay 500, grow 200, hold 300, fade 400 (ms); the hold brightness 0.8.
  const FlashPhases p{500, 200, 300, 400};
  struct Case {
    float e, x, want;
  };
  const Case cases[] = {
      {0, 1, 0},          {499, 1, 0},                     // dark during the delay
      {600, 1, 1},        {600, 0.6f, 1},                  // half grown: lit where 1 - x < 0.5
      {600, 0.4f, (0.4f - 0.666f + 0.5f) * 3},             // ahead of the front: the ramp
      {700, 0.0f, (0.0f - 0.666f + 1) * 3},                // end of growth, x = 0
      {800, 0.3f, 0.8f},  {1000, 0.0f, 0.8f},              // holding, whatever x
      {1200, 0.5f, 0.25f},                                 // half faded: (1 - 0.5)^2
      {1400, 1, 0},       {1401, 1, 0},                    // faded out, then dark
  };
  for (const Case& c : cases) EXPECT_NEAR(FlashBrightness(p, c.e, c.x, 0.8f), c.want, 1e-5f) << c.e << " " << c.x;
}

TEST(FlashBrightness, FlickerOffHoldsFullBrightness) {
  for (float t : {0.0f, 0.37f, 12.5f}) EXPECT_FLOAT_EQ(FlickerValue(0, t), 1.0f);
  for (float t : {0.0f, 0.37f, 12.5f}) {
    float v = FlickerValue(1, t);
    EXPECT_GE(v, -0.5f);
    EXPECT_LE(v, 1.0f);
  }
}

}  // namespace
}  // namespace mirevale
