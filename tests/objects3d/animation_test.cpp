// The 3D objects' run-time behaviour: copies and parts, the butterfly's flight,
// the clock's hands and the drifting leaves, on the shared random generator.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "gfx/math.h"
#include "objects3d/butterfly.h"
#include "objects3d/clock.h"
#include "objects3d/leaf_array.h"
#include "scene/random.h"
#include "scene/view_info.h"
#include "support/test_scene.h"

namespace mirevale {
namespace {

// A picture of 800 x 600, the generator at its start state.
class Anim : public testing::Test {
 protected:
  void SetUp() override {
    ViewInfo().pictureWidth = 800;
    ViewInfo().pictureHeight = 600;
    SeedRand(1);
  }

  test::TestScene scene_;  // every test in a scene of its own
};

Vec3 Row(const Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

// ---- Approach value ------------------------------------------------------------

TEST(Approach, MovesAtItsRateAndStopsAtTheTarget) {
  DS_Approach a{50, 50, 250};
  a.SetTarget(-100, 0);  // rate kept, sign turned toward the target
  EXPECT_FLOAT_EQ(a.rate, -250);
  a.Update(0.2f);
  EXPECT_FLOAT_EQ(a.current, 0);
  a.Update(1.0f);
  EXPECT_FLOAT_EQ(a.current, -100);  // not past it
  a.SetTarget(20, 40);
  EXPECT_FLOAT_EQ(a.rate, 40);
  a.Update(0.5f);
  EXPECT_FLOAT_EQ(a.current, -80);
}

// ---- Copies and parts ------------------------------------------------------------

TEST_F(Anim, CountChangesAddAndRemoveTheOldestCopies) {
  DS_ButterflyConstructor b;
  b.count.value = 3;
  auto obj = b.CreateObject();
  auto& array = dynamic_cast<DS_3DObjArray&>(*obj);
  ASSERT_EQ(array.copies().size(), 3u);
  ASSERT_EQ(array.parts().size(), 2u);
  EXPECT_EQ(array.parts()[0]->nodes.size(), 3u);
  EXPECT_EQ(array.parts()[1]->nodes.size(), 6u);
  EXPECT_FALSE(array.parts()[0]->blended);
  EXPECT_TRUE(array.parts()[1]->blended);
  DS_ModelCopy* newest = array.copies()[2].get();
  array.clone().count.Set(1);
  ASSERT_EQ(array.copies().size(), 1u);
  EXPECT_EQ(array.copies()[0].get(), newest);
  EXPECT_EQ(array.parts()[0]->nodes, (std::vector<DS_Frame*>{newest}));
  EXPECT_EQ(array.parts()[1]->nodes, newest->children);
  array.clone().count.Set(0);
  EXPECT_TRUE(array.copies().empty());
  EXPECT_TRUE(array.parts()[1]->nodes.empty());
  array.FrameMove(0.1f);  // nothing to move, nothing to draw
}

// ---- Butterfly -----------------------------------------------------------------

// From state 1 the generator gives 41, 18467, 6334, 26500, 19169: position
// (41/32767 x 800, 18467/32767 x 600), heading 6334/32767 x 360 = 69.59
// degrees. Steps of 0.06: the wings beat +42 per frame until past 55, then
// -67.2 until below -55. At object time 0.30 the first decision draws 26500
// (mod 5 = 0): sink, vertical speed toward -78.85 at 250 per unit.
TEST_F(Anim, ButterflyFlightAfterFixedSteps) {
  DS_ButterflyConstructor b;
  auto obj = b.CreateObject();
  auto& array = dynamic_cast<DS_3DObjArray&>(*obj);
  auto& flyer = dynamic_cast<AC_Butterfly&>(*array.copies()[0]->transformSource);
  const float x0 = 41.0f / 32767 * 800, y0 = 18467.0f / 32767 * 600;
  EXPECT_NEAR(flyer.position.x, x0, 1e-3);
  EXPECT_NEAR(flyer.position.y, y0, 1e-3);
  EXPECT_NEAR(flyer.heading.current, 69.5895f, 1e-3);

  const float flaps[8] = {42, 84, 16.8f, -50.4f, -117.6f, -75.6f, -33.6f, 8.4f};
  for (int i = 0; i < 8; ++i) {
    array.FrameMove(0.06f * float(i + 1));
    EXPECT_NEAR(flyer.flapAngle, flaps[i], 1e-3) << "frame " << i + 1;
  }
  EXPECT_EQ(flyer.requestedState, 0);
  EXPECT_NEAR(flyer.verticalSpeed.target, -78.848f, 1e-3);
  EXPECT_NEAR(flyer.verticalSpeed.current, 5, 1e-3);  // 50 - 3 x 0.06 x 250
  // Along the heading at speed 50; down at 50 until the decision, then slower.
  EXPECT_NEAR(flyer.position.x, x0 + 8 * 3 * std::cos(69.5895f * kPi / 180), 1e-3);
  EXPECT_NEAR(flyer.position.y, y0 + 6 * 3 + 2.1f + 1.2f, 1e-3);

  // The body sits at the position, bobbed by flap x 3 / 45 model units (half
  // size on screen); each wing turns by the flap angle, the second mirrored,
  // and is culled by which way it beats.
  const DS_Frame& root = *array.copies()[0];
  Vec3 at = Row(root.world, 3);
  EXPECT_NEAR(Length(at - flyer.position), 8.4f * 3 / 45 * 0.5f, 1e-4);
  const DS_Frame& wing1 = *root.children[0];
  const DS_Frame& wing2 = *root.children[1];
  Matrix expect1 = wing1.local * RotationZ(8.4f * kPi / 180) * root.world;
  Matrix expect2 = wing2.local * RotationZ(8.4f * kPi / 180) * Scaling(-1, 1, 1) * root.world;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(wing1.world.m[r][c], expect1.m[r][c], 1e-4);
      EXPECT_NEAR(wing2.world.m[r][c], expect2.m[r][c], 1e-4);
    }
  EXPECT_TRUE(wing1.cullCounterClockwise);
  EXPECT_FALSE(wing2.cullCounterClockwise);
}

TEST_F(Anim, ButterflyLeftOfItsRectangleTurnsBackToHeadingZero) {
  DS_ButterflyConstructor b;
  b.left = 0.5f;  // the rectangle is the right half of the picture
  auto obj = b.CreateObject();
  auto& array = dynamic_cast<DS_3DObjArray&>(*obj);
  auto& flyer = dynamic_cast<AC_Butterfly&>(*array.copies()[0]->transformSource);
  flyer.position.x = 100;
  flyer.heading.current = flyer.heading.target = 180;
  array.FrameMove(0.01f);
  EXPECT_FLOAT_EQ(flyer.heading.target, 0);
  EXPECT_FLOAT_EQ(flyer.heading.rate, -350);
  EXPECT_FLOAT_EQ(flyer.speed.target, 300);
  EXPECT_GT(flyer.speed.rate, 0);
  float before = flyer.heading.current;
  array.FrameMove(0.02f);
  EXPECT_NEAR(flyer.heading.current, before - 0.01f * 350, 1e-3);
}

TEST_F(Anim, TwoButterfliesOfOneFrameDrawTheirOwnPlaces) {
  DS_ButterflyConstructor b;
  b.count.value = 2;
  auto obj = b.CreateObject();
  auto& array = dynamic_cast<DS_3DObjArray&>(*obj);
  auto& a = dynamic_cast<AC_Butterfly&>(*array.copies()[0]->transformSource);
  auto& c = dynamic_cast<AC_Butterfly&>(*array.copies()[1]->transformSource);
  EXPECT_NE(a.position.x, c.position.x);
  EXPECT_NE(a.heading.current, c.heading.current);
  EXPECT_NEAR(c.position.x, 26500.0f / 32767 * 800, 1e-3);  // the fourth draw
}

TEST_F(Anim, SizeChangeRescalesEveryCopy) {
  DS_ButterflyConstructor b;
  b.count.value = 2;
  auto obj = b.CreateObject();
  auto& array = dynamic_cast<DS_3DObjArray&>(*obj);
  array.FrameMove(0.01f);
  float before = Length(Row(array.copies()[1]->world, 1));
  array.clone().size.Set(200);
  for (const auto& copy : array.copies())
    EXPECT_FLOAT_EQ(dynamic_cast<AC_Butterfly&>(*copy->transformSource).sizeMatrix.m[0][0], 2.0f);
  SeedRand(1);
  DS_ButterflyConstructor big;
  big.count.value = 2;
  big.size.value = 200;
  auto obj2 = big.CreateObject();
  auto& array2 = dynamic_cast<DS_3DObjArray&>(*obj2);
  array2.FrameMove(0.01f);
  EXPECT_NEAR(Length(Row(array2.copies()[1]->world, 1)), 2 * before, 1e-4);
}

// ---- Clock -----------------------------------------------------------------------

std::tm At(int h, int m, int s) {
  std::tm t{};
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  return t;
}

struct HandCase {
  int h, m, s;
  float hour, minute;
};

class ClockHands : public testing::TestWithParam<HandCase> {};

TEST_P(ClockHands, AnglesFromTheLocalTime) {
  const HandCase& c = GetParam();
  EXPECT_NEAR(HandAngle(At(c.h, c.m, c.s), true), c.hour, 1e-3);
  EXPECT_NEAR(HandAngle(At(c.h, c.m, c.s), false), c.minute, 1e-3);
}

// The hour hand moves with the minutes only, the minute hand with the seconds.
INSTANTIATE_TEST_SUITE_P(Times, ClockHands,
                         testing::Values(HandCase{0, 0, 0, 0, 0}, HandCase{12, 0, 0, 0, 0},
                                         HandCase{3, 30, 0, 105, 180}, HandCase{12, 59, 59, 29.5f, 359.9f},
                                         HandCase{23, 59, 59, 359.5f, 359.9f}, HandCase{6, 15, 30, 187.5f, 93}));

std::tm g_fixedTime;
bool FixedTime(std::tm* out) {
  *out = g_fixedTime;
  return true;
}
bool NoTime(std::tm*) { return false; }

using ClockModel = Anim;

TEST_F(ClockModel, StartReplacesTheStoredEdgesWithASquareAroundTheCentre) {
  for (auto [size, half] : {std::pair{400u, 200}, std::pair{401u, 200}}) {
    DS_ClockConstructor c;
    c.clockRect.left.value = 1;
    c.clockRect.bottom.value = 2;
    c.clockRect.fifth.value = 960;
    c.clockRect.sixth.value = 540;
    c.size.value = size;
    auto obj = c.CreateObject();
    auto& k = dynamic_cast<DS_ClockConstructor&>(dynamic_cast<DS_3DObjArray&>(*obj).clone());
    EXPECT_EQ(k.clockRect.left.value, 960 - half);
    EXPECT_EQ(k.clockRect.right.value, 960 + half);
    EXPECT_EQ(k.clockRect.top.value, 540 - half);
    EXPECT_EQ(k.clockRect.bottom.value, 540 + half);
  }
}

// Hands on screen (y down): a point along a hand's +z lands up at twelve and
// right at three, as far out as the hand is long.
TEST_F(ClockModel, HandsPointWhereTheTimeSays) {
  g_fixedTime = At(3, 0, 0);
  CurrentScene().localTime = &FixedTime;
  DS_ClockConstructor c;
  c.clockRect.fifth.value = 400;
  c.clockRect.sixth.value = 300;
  c.count.value = 2;
  auto obj = c.CreateObject();
  auto& array = dynamic_cast<DS_3DObjArray&>(*obj);
  array.FrameMove(0.03f);
  for (const auto& copy : array.copies()) {  // two copies overlap exactly
    Vec3 centre = TransformCoord({0, 0, 0}, copy->world);
    EXPECT_NEAR(centre.x, 400, 1e-3);
    EXPECT_NEAR(centre.y, 300, 1e-3);
    // A mesh point 50 units out along z: the hand's far end.
    Vec3 hour = TransformCoord({0, 0, 50}, copy->children[0]->world);
    Vec3 minute = TransformCoord({0, 0, 50}, copy->children[1]->world);
    EXPECT_NEAR(hour.x, 400 + 400 * 0.01f * (10 + 50 * 0.3f), 1e-2);  // right: three o'clock
    EXPECT_NEAR(hour.y, 300, 1e-2);
    EXPECT_NEAR(minute.x, 400, 1e-2);
    EXPECT_NEAR(minute.y, 300 - 400 * 0.01f * (13 + 50 * 0.38f), 1e-2);  // up: twelve
  }
  // Without a time the hand keeps its own orientation rather than last frame's.
  CurrentScene().localTime = &NoTime;
  array.FrameMove(0.06f);
  const DS_Frame& root = *array.copies()[0];
  Matrix expect = root.children[0]->local * root.world;
  EXPECT_EQ(root.children[0]->world, expect);
}

TEST_F(ClockModel, PartsAreFaceThenHandsBothBlended) {
  DS_ClockConstructor c;
  auto obj = c.CreateObject();
  auto& array = dynamic_cast<DS_3DObjArray&>(*obj);
  ASSERT_EQ(array.parts().size(), 2u);
  EXPECT_TRUE(array.parts()[0]->blended && array.parts()[1]->blended);
  EXPECT_EQ(array.parts()[0]->nodes.size(), 1u);
  EXPECT_EQ(array.parts()[1]->nodes.size(), 2u);
}

// ---- Drifting leaves -------------------------------------------------------------

class Drift : public Anim {
 protected:
  DS_StreamSettings settings_;
  float time_ = 0;
  void SetDirection(uint32_t angle) {
    settings_.direction.angle = angle;
    settings_.direction.Recompute();
  }
};

TEST_F(Drift, UpwardDriftReentersAtTheBottom) {
  SetDirection(90);
  settings_.size.value = 32;  // margin 16
  DS_LeafFallAnim a(settings_, time_);
  float x = a.X(), y = a.Y();
  ASSERT_GT(y, 0.0f);  // inside the picture: this step drifts, it does not wrap
  time_ = 0.1f;
  a.Drift();
  // Straight up (wander 0) by step x speed factor x speed x 50.
  float b = 0.1f * a.speedFactor * float(settings_.speed.value) * 50;
  EXPECT_GT(b, 1.0f);
  EXPECT_NEAR(a.Y(), y - b, 1e-3f);
  EXPECT_NEAR(a.X(), x, 1e-4);
  a.position.m[3][1] = -16.5f;
  time_ = 0.2f;
  a.Drift();
  EXPECT_FLOAT_EQ(a.Y(), 600 + 16);
  EXPECT_GE(a.X(), 0);
  EXPECT_LE(a.X(), 800);
}

struct WrapCase {
  uint32_t angle;
  float x, y;        // start, past the edge the drift leaves by
  float wantX, wantY;  // NAN: a random value on the picture
};

class DriftWrap : public Drift, public testing::WithParamInterface<WrapCase> {};

TEST_P(DriftWrap, ReentersAtTheOppositeEdge) {
  const WrapCase& c = GetParam();
  SetDirection(c.angle);
  settings_.size.value = 40;  // margin 20
  DS_LeafFallAnim a(settings_, time_);
  a.position = Translation(c.x, c.y, 0);
  time_ = 0.05f;
  a.Drift();
  if (std::isnan(c.wantX)) {
    EXPECT_GE(a.X(), 0);
    EXPECT_LE(a.X(), 800);
  } else {
    EXPECT_FLOAT_EQ(a.X(), c.wantX);
  }
  if (std::isnan(c.wantY)) {
    EXPECT_GE(a.Y(), 0);
    EXPECT_LE(a.Y(), 600);
  } else {
    EXPECT_FLOAT_EQ(a.Y(), c.wantY);
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, DriftWrap,
                         testing::Values(WrapCase{0, 821, 300, -20, NAN}, WrapCase{180, -21, 300, 820, NAN},
                                         WrapCase{270, 400, 621, NAN, -20}, WrapCase{90, 400, -21, NAN, 620}));

TEST_F(Drift, ALateFrameMovesAtMostTwoTenthsOfATimeUnit) {
  SetDirection(0);
  settings_.speed.value = 60;
  DS_LeafFallAnim a(settings_, time_);
  a.position = Translation(100, 100, 0);
  time_ = 2.0f;
  a.Drift();
  EXPECT_NEAR(a.X(), 100 + 0.2f * a.speedFactor * 60 * 50, 1e-3);
  EXPECT_FLOAT_EQ(a.Y(), 100);
  EXPECT_FLOAT_EQ(a.step, 0.2f);
}

TEST_F(Drift, SideChangesOnlyWithAChangeRate) {
  SetDirection(0);
  settings_.wander.value = 50;
  DS_LeafFallAnim still(settings_, time_);
  float side = still.side;
  for (int i = 1; i <= 400; ++i) {
    time_ = 0.05f * float(i);
    still.Drift();
  }
  EXPECT_EQ(still.side, side);
  settings_.changeRate.value = 100;  // a change every 1 / (speed x 0.1) time units, on an even draw
  DS_LeafFallAnim changing(settings_, time_);
  float first = changing.side;
  int changes = 0;
  for (int i = 1; i <= 400; ++i) {
    time_ += 0.05f;
    changing.Drift();
    if (changing.lastSideChange == time_) ++changes;
  }
  EXPECT_GT(changes, 10);
  EXPECT_NE(changing.side, first);
}

TEST_F(Drift, LeafTumblesAtSpinAndSwingsOnlyWithWander) {
  SetDirection(270);
  settings_.size.value = 30;
  settings_.spin.value = 100;
  DS_LeafFallAnim leaf(settings_, time_);
  for (const auto& t : leaf.tumble) {
    EXPECT_GE(std::fabs(t.rate), 7);
    EXPECT_LE(std::fabs(t.rate), 10);
    EXPECT_EQ(t.rate, t.angle);
  }
  DS_LeafFallAnim::Turn tumble0 = leaf.tumble[0], swing0 = leaf.swing[0];
  DS_Frame frame;
  float radius = 2;
  frame.frameHeader[0] = std::bit_cast<uint32_t>(radius);
  time_ = 0.1f;
  leaf.Animate(frame);
  EXPECT_NEAR(leaf.tumble[0].angle, tumble0.angle + tumble0.rate * 0.1f * 100 * 0.4f, 1e-4);
  EXPECT_EQ(leaf.swing[0].angle, swing0.angle);  // wander 0
  // Scaled to 30 pixels across: a row of the world has length 30 / 2 / radius.
  EXPECT_NEAR(Length(Row(frame.world, 0)), 30 * 0.5f / radius, 1e-4);
  Vec3 at = Row(frame.world, 3);
  EXPECT_NEAR(at.x - leaf.X(), 0, 60);  // the swing holds it 50 units off the centre at most
}

// A mesh with no extent is drawn at its own size instead of an infinite one.
TEST_F(Drift, ZeroRadiusKeepsTheMeshSize) {
  settings_.size.value = 30;
  DS_LeafFallAnim leaf(settings_, time_);
  DS_Frame frame;
  time_ = 0.05f;
  leaf.Animate(frame);
  EXPECT_NEAR(Length(Row(frame.world, 0)), 1, 1e-4);
}

TEST_F(Drift, CountZeroMakesAnObjectWithNothingToDraw) {
  DS_3D_in_2D_array_Constructor c;
  auto obj = c.CreateObject();
  auto& array = dynamic_cast<DS_3D_in_2D_array&>(*obj);
  EXPECT_TRUE(array.part().nodes.empty());
  array.FrameMove(0.5f);
  c.count.value = 5;
  auto obj5 = c.CreateObject();
  EXPECT_EQ(dynamic_cast<DS_3D_in_2D_array&>(*obj5).part().nodes.size(), 5u);
}

}  // namespace
}  // namespace mirevale
