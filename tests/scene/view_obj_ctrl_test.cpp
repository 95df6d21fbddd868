// The placement constructor: pixel edges, the object clock, copies.
#include <gtest/gtest.h>

#include "document/class_table.h"
#include "support/byte_builder.h"
#include "archive/binary_reader.h"
#include "scene/view_info.h"
#include "scene/view_obj_ctrl.h"

namespace mirevale {
namespace {

// The placement base is abstract; a minimal concrete constructor stands in.
struct Placed : DS_ViewObjCtrl {
  MIREVALE_CLONE(Placed)
};

// Placements derive their pixel edges from the shared picture size, so each test sets it to 1920
// by 1080 and TearDown resets it for the next test.
class Placement : public testing::Test {
 protected:
  void SetUp() override {
    ViewInfo().pictureWidth = 1920;
    ViewInfo().pictureHeight = 1080;
  }
  void TearDown() override { ViewInfo() = DS_ViewInfo{}; }
};

TEST_F(Placement, DefaultFractionsCoverThePicture) {
  Placed c;
  EXPECT_EQ(c.rectangle.left.value, 0);
  EXPECT_EQ(c.rectangle.right.value, 1920);
  EXPECT_EQ(c.rectangle.top.value, 0);
  EXPECT_EQ(c.rectangle.bottom.value, 1080);
  EXPECT_FLOAT_EQ(c.right, 1.0f);
}

// Setting a pixel edge updates its fraction: 480 / 1920 = 0.25 and 540 / 1080 = 0.5.
TEST_F(Placement, ChangingTheRectangleMovesTheFractions) {
  Placed c;
  c.rectangle.left.Set(480);
  c.rectangle.bottom.Set(540);
  EXPECT_FLOAT_EQ(c.left, 0.25f);
  EXPECT_FLOAT_EQ(c.bottom, 0.5f);
}

// A 5 s jump from lastTime 0 is clamped to a step of 0.2. Stepping back 0.05 s counts as a step of
// 0.05, so the total is 0.2 + 0.05.
TEST_F(Placement, StepClampsLongPausesAndUsesTheAbsoluteDifference) {
  Placed c;  // speed 50: time factor 1
  c.Step(5.0f);
  EXPECT_FLOAT_EQ(c.step, 0.2f);
  EXPECT_FLOAT_EQ(c.rawStep, 0.1f);
  c.Step(4.95f);
  EXPECT_NEAR(c.step, 0.05f, 1e-5);
  EXPECT_NEAR(c.total, 0.25f, 1e-6);
}

// The copy keeps fraction 0.5, so its left edge is 0.5 × 1920 = 960 pixels. Editing the copy's
// edge leaves the original's fraction at 1.
TEST_F(Placement, ACopyKeepsFractionsAndSpeedButStartsAFreshClock) {
  Placed c;
  c.name = u"Birds";
  c.left = 0.5f;
  c.speed.value = 100;
  c.option = true;
  c.Step(1.0f);
  Placed copy(c);
  EXPECT_EQ(copy.name, u"Birds");
  EXPECT_EQ(copy.speed.value, 100u);
  EXPECT_TRUE(copy.option);
  EXPECT_EQ(copy.rectangle.left.value, 960);
  EXPECT_FLOAT_EQ(copy.total, 0.0f);
  EXPECT_FLOAT_EQ(copy.lastTime, 0.0f);
  copy.rectangle.right.Set(960);  // the copy's own observer
  EXPECT_FLOAT_EQ(copy.right, 0.5f);
  EXPECT_FLOAT_EQ(c.right, 1.0f);
}

// Version 1 data ends after the placement and the name, so the reader uses every byte and speed
// keeps its default of 50.
TEST(PlacementStored, VersionOneHasNoSpeed) {
  test::Bytes b;
  for (int v : {1, 2, 3, 4, 0, 0}) b.i32(v);
  b.f32(0.1f).f32(0.9f).f32(0.2f).f32(0.8f).u8(1);
  b.header(u"DS_ABObj_Constructor", 1).str(u"Rain");
  BinaryReader r(b.get(), &SceneClasses());
  Placed c;
  c.Visit(r, 1);
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_EQ(c.speed.value, 50u);
  EXPECT_EQ(c.rectangle.right.value, 2);
  EXPECT_FLOAT_EQ(c.bottom, 0.8f);
  EXPECT_TRUE(c.option);
  EXPECT_EQ(c.name, u"Rain");
}

}  // namespace
}  // namespace mirevale
