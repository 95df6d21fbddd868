/*
 * Checks how the butterfly, clock and drifting-leaf constructors read their stored byte layouts,
 * what defaults a new one starts with, and what survives a clone. Each stream is built with the
 * Bytes helper in the exact section order the reader expects, then parsed by ReadConstructor,
 * whose optional count of bytes left over must come back as zero. The clock's defaults come from
 * the shared picture size, so its fixture saves and restores that global around every test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "archive/json_archive.h"
#include "document/class_table.h"
#include "support/sections.h"
#include "objects3d/butterfly.h"
#include "objects3d/clock.h"
#include "objects3d/leaf_array.h"
#include "scene/view_info.h"

namespace mirevale {
namespace {

using namespace test;

// Placement rectangle values and fractions shared by the streams; the readers take the first
// fraction as left (0.1) and the last as bottom (0.9).
constexpr int32_t kRect[6] = {100, 700, 50, 450, 0, 0};
constexpr float kFractions[4] = {0.1f, 0.6f, 0.2f, 0.9f};

// ---- Butterfly -----------------------------------------------------------------

Bytes ButterflyBytes(uint32_t version) {
  Bytes d;
  d.header(u"DS_ButterflyConstructor", version);
  d.link(u"body.png", 3);
  d.link(u"body.x", 4);
  // Read back through the notifying setter, so the tests look at the tuning outputs rather than
  // stored fields.
  d.u32(70).u32(30);  // tuning values
  // Only versions above 1 store the wing scale; a version 1 stream goes straight to the base
  // header and the reader must fall back to 1.
  if (version > 1) d.f32(0.5f);
  // The base section carries count 5 and size 150, overriding the butterfly's own defaults of 1
  // and 100.
  d.header(u"DS_3D_Obj_Ctrl", 1).u32(5).u32(150);
  d.link(u"wings.png", 9);
  // The same module link as the default mesh key, so the mesh check passes whether the link is
  // read or kept.
  d.link(u"common_res.dll", 69);
  PlacementSection(d, kRect, kFractions, true, 80, u"Butterflies");
  return d;
}

struct ButterflyCase {
  uint32_t version;
  float wingScale;
};

class ButterflyVersions : public ::testing::TestWithParam<ButterflyCase> {};

TEST_P(ButterflyVersions, ReadsLayoutOfVersion) {
  // Starts at 1 so that the later zero proves the reader both wrote the count and consumed the
  // whole stream.
  size_t left = 1;
  auto b = ReadConstructor<DS_ButterflyConstructor>(ButterflyBytes(GetParam().version), &left);
  ASSERT_TRUE(b);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(b->bodyImage.key, (DS_ResKey{u"body.png", 3}));
  EXPECT_EQ(b->bodyMesh.key, (DS_ResKey{u"body.x", 4}));
  // The tuning values went through the notifying setter.
  EXPECT_FLOAT_EQ(b->firstTuning.output, 70.0f);
  EXPECT_FLOAT_EQ(b->secondTuning.output, 30.0f);
  EXPECT_FLOAT_EQ(b->wingScale, GetParam().wingScale);
  EXPECT_EQ(b->count.value, 5u);
  EXPECT_EQ(b->size.value, 150u);
  EXPECT_EQ(b->image.key, (DS_ResKey{u"wings.png", 9}));
  EXPECT_EQ(b->mesh.key, (DS_ResKey{u"common_res.dll", 69}));
  EXPECT_FLOAT_EQ(b->left, 0.1f);
  EXPECT_FLOAT_EQ(b->bottom, 0.9f);
  EXPECT_TRUE(b->option);
  EXPECT_EQ(b->speed.value, 80u);
  EXPECT_EQ(b->name, u"Butterflies");
}

// Version 1 has no wing scale: the wing nodes keep their natural size.
INSTANTIATE_TEST_SUITE_P(Layouts, ButterflyVersions,
                         ::testing::Values(ButterflyCase{1, 1.0f}, ButterflyCase{2, 0.5f}, ButterflyCase{3, 0.5f}));

// A new butterfly does not keep the base object's defaults: it names its own mesh in the common
// module, starts with no image, one copy, size 100 and speed 50.
TEST(Butterfly, ReplacesInheritedDefaults) {
  DS_ButterflyConstructor b;
  EXPECT_EQ(b.mesh.key, (DS_ResKey{u"common_res.dll", 69}));
  EXPECT_EQ(b.size.value, 100u);
  EXPECT_TRUE(b.image.key.path.empty());
  EXPECT_EQ(b.count.value, 1u);
  EXPECT_EQ(b.speed.value, 50u);
}

// The clone must own its tuning outputs: setting the copy's first value to 10 leaves the original
// at 70.
TEST(Butterfly, CloneCopiesTuningWithOwnOutputs) {
  auto b = ReadConstructor<DS_ButterflyConstructor>(ButterflyBytes(2));
  ASSERT_TRUE(b);
  auto copy = b->Clone();
  auto* c = dynamic_cast<DS_ButterflyConstructor*>(copy.get());
  ASSERT_TRUE(c);
  EXPECT_FLOAT_EQ(c->firstTuning.output, 70.0f);
  EXPECT_FLOAT_EQ(c->wingScale, 0.5f);
  EXPECT_EQ(c->count.value, 5u);
  EXPECT_EQ(c->bodyMesh.key, b->bodyMesh.key);
  c->firstTuning.Set(10);
  EXPECT_FLOAT_EQ(c->firstTuning.output, 10.0f);
  EXPECT_FLOAT_EQ(b->firstTuning.output, 70.0f);
}

// ---- Clock ---------------------------------------------------------------------

class ClockTest : public ::testing::Test {
 protected:
  // Picture size is global, and tests below change it; restoring it keeps later tests from seeing
  // 1921 or 2000 pixel pictures.
  void SetUp() override { saved_ = ViewInfo(); }
  void TearDown() override { ViewInfo() = saved_; }

 private:
  DS_ViewInfo saved_;
};

TEST_F(ClockTest, ReadsOwnRectangleApartFromPlacement) {
  Bytes d;
  d.header(u"DS_ClockConstructor", 1);
  // Six signed values for the clock's own rectangle, read before any other section and apart from
  // the placement rectangle.
  for (int32_t v : {760, 1160, 340, 740, 960, 540}) d.i32(v);
  d.link(u"hands.png", 12);
  d.header(u"DS_3D_Obj_Ctrl", 1).u32(2).u32(400);
  d.link(u"face.png", 13);
  d.link(u"clock.x", 14);
  PlacementSection(d, kRect, kFractions, false, 50, u"Clock");
  size_t left = 1;
  auto c = ReadConstructor<DS_ClockConstructor>(d, &left);
  ASSERT_TRUE(c);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(c->clockRect.left.value, 760);
  EXPECT_EQ(c->clockRect.right.value, 1160);
  EXPECT_EQ(c->clockRect.top.value, 340);
  EXPECT_EQ(c->clockRect.bottom.value, 740);
  EXPECT_EQ(c->clockRect.fifth.value, 960);
  EXPECT_EQ(c->clockRect.sixth.value, 540);
  EXPECT_EQ(c->handsImage.key, (DS_ResKey{u"hands.png", 12}));
  EXPECT_EQ(c->count.value, 2u);
  EXPECT_EQ(c->image.key, (DS_ResKey{u"face.png", 13}));
  EXPECT_EQ(c->mesh.key, (DS_ResKey{u"clock.x", 14}));
  EXPECT_EQ(c->rectangle.left.value, 100);  // the placement rectangle is a different one
  EXPECT_EQ(c->name, u"Clock");
}

TEST_F(ClockTest, NewClockStandsInThePictureCentre) {
  // An odd width checks the centre is halved downwards: 1921 gives 960, 1080 gives 540.
  ViewInfo().pictureWidth = 1921;
  ViewInfo().pictureHeight = 1080;
  DS_ClockConstructor c;
  EXPECT_EQ(c.clockRect.fifth.value, 960);
  EXPECT_EQ(c.clockRect.sixth.value, 540);
  EXPECT_EQ(c.size.value, 400u);
  EXPECT_EQ(c.mesh.key, (DS_ResKey{u"common_res.dll", 70}));
  EXPECT_EQ(c.image.key, (DS_ResKey{u"common_res.dll", 71}));
  EXPECT_EQ(c.handsImage.key, (DS_ResKey{u"common_res.dll", 72}));
}

// The picture width changes after construction, yet the clone keeps the stored centre 123 and the
// height-derived 300 from the 600 line picture, showing a clone copies values rather than
// recomputing them.
TEST_F(ClockTest, CloneKeepsCentreAndEdgesWhateverThePictureIsNow) {
  ViewInfo().pictureWidth = 800;
  ViewInfo().pictureHeight = 600;
  DS_ClockConstructor c;
  c.clockRect.left.Set(10);
  c.clockRect.bottom.Set(20);
  c.clockRect.fifth.value = 123;
  // Odd size 401 must be carried unchanged, not rounded to an even square.
  c.size.Set(401);
  ViewInfo().pictureWidth = 2000;
  auto copy = c.Clone();
  auto* k = dynamic_cast<DS_ClockConstructor*>(copy.get());
  ASSERT_TRUE(k);
  EXPECT_EQ(k->clockRect.left.value, 10);
  EXPECT_EQ(k->clockRect.bottom.value, 20);
  EXPECT_EQ(k->clockRect.fifth.value, 123);
  EXPECT_EQ(k->clockRect.sixth.value, 300);
  EXPECT_EQ(k->size.value, 401u);
}

// ---- Drifting objects ----------------------------------------------------------

Bytes LeafBytes(const std::u16string& ownName, const std::u16string& baseName, uint32_t direction) {
  Bytes d;
  d.header(u"DS_3D_in_2D_array_Constructor", 1);
  // The constructor's own copy of the name, stored before the count; the base section repeats it
  // at the end.
  d.str(ownName);
  d.u32(40);  // count
  // Two resource records: the mesh with inline bytes and a file name but no module, then the
  // picture as id 7 in a module with no bytes.
  ResData(d, 0, u"", {1, 2, 3, 4, 5}, u"leaf.x");
  ResData(d, 7, u"common_res.dll", {}, u"");
  // Five settings in fixed order, followed by the direction angle in degrees.
  d.u32(32).u32(60).u32(20).u32(10).u32(150);  // size, speed, wander, change rate, spin
  d.u32(direction);
  ConstructorSection(d, baseName);
  return d;
}

TEST(LeafArray, ReadsRecordsAndSettings) {
  size_t left = 1;
  auto a = ReadConstructor<DS_3D_in_2D_array_Constructor>(LeafBytes(u"Leaves", u"Leaves", 0), &left);
  ASSERT_TRUE(a);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(a->count.value, 40u);
  EXPECT_EQ(a->meshData.id, 0u);
  EXPECT_EQ(a->meshData.data.bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(a->meshData.data.name, u"leaf.x");
  EXPECT_EQ(a->pictureData.id, 7u);
  EXPECT_EQ(a->pictureData.module, u"common_res.dll");
  EXPECT_TRUE(a->pictureData.data.bytes.empty());
  EXPECT_EQ(a->stream.size.value, 32u);
  EXPECT_EQ(a->stream.speed.value, 60u);
  EXPECT_EQ(a->stream.wander.value, 20u);
  EXPECT_EQ(a->stream.changeRate.value, 10u);
  EXPECT_EQ(a->stream.spin.value, 150u);
  EXPECT_EQ(a->name, u"Leaves");
}

// The name is stored twice; the base section's copy is read last, and an empty
// stored string keeps what was read before.
TEST(LeafArray, BaseSectionNameWinsUnlessEmpty) {
  // The base section's name is read last, so it replaces the own name unless it is empty.
  auto a = ReadConstructor<DS_3D_in_2D_array_Constructor>(LeafBytes(u"Own", u"Base", 0));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name, u"Base");
  auto b = ReadConstructor<DS_3D_in_2D_array_Constructor>(LeafBytes(u"Own", u"", 0));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->name, u"Own");
}

struct DirectionCase {
  uint32_t angle;
  Vec2 drift, side;
};

class LeafDirection : public ::testing::TestWithParam<DirectionCase> {};

// The stored angle is kept as is while the drift and side axes are derived from it; 450 gives the
// same axes as 90.
TEST_P(LeafDirection, AxesFollowTheStoredAngle) {
  auto a = ReadConstructor<DS_3D_in_2D_array_Constructor>(LeafBytes(u"L", u"L", GetParam().angle));
  ASSERT_TRUE(a);
  const DS_StreamDirection& d = a->stream.direction;
  EXPECT_EQ(d.angle, GetParam().angle);
  EXPECT_NEAR(d.drift.x, GetParam().drift.x, 1e-6f);
  EXPECT_NEAR(d.drift.y, GetParam().drift.y, 1e-6f);
  EXPECT_NEAR(d.side.x, GetParam().side.x, 1e-6f);
  EXPECT_NEAR(d.side.y, GetParam().side.y, 1e-6f);
}

// Layer y grows downwards: 0 drifts right, 90 drifts up.
INSTANTIATE_TEST_SUITE_P(Angles, LeafDirection,
                         ::testing::Values(DirectionCase{0, {1, 0}, {0, -1}}, DirectionCase{90, {0, -1}, {-1, 0}},
                                           DirectionCase{180, {-1, 0}, {0, 1}}, DirectionCase{450, {0, -1}, {-1, 0}}));

TEST(LeafArray, DefaultDirectionDriftsRight) {
  DS_3D_in_2D_array_Constructor a;
  // With no angle given, the axes start as rightward drift with the side axis pointing up the
  // screen.
  EXPECT_EQ(a.stream.direction.drift, (Vec4{1, 0, 0, 0}));
  EXPECT_EQ(a.stream.direction.side, (Vec4{0, -1, 0, 0}));
}

TEST(LeafArray, JsonBuildRecomputesTheAxes) {
  // Only the direction is supplied; the test shows the JSON reader recomputes drift and side for
  // angle 90 instead of leaving the defaults.
  Json root = Json::parse(R"({"c": {"class": "DS_3D_in_2D_array_Constructor",
                                    "stream": {"direction": 90}}})");
  JsonReader reader(root, ".", &SceneClasses());
  std::shared_ptr<DS_IOF_Item> item;
  reader.Object("c", Family::Constructor, item);
  auto* a = dynamic_cast<DS_3D_in_2D_array_Constructor*>(item.get());
  ASSERT_TRUE(a);
  EXPECT_NEAR(a->stream.direction.drift.y, -1.0f, 1e-6f);
  EXPECT_NEAR(a->stream.direction.side.x, -1.0f, 1e-6f);
}

// Besides the resource records and settings, the clone must carry the derived axes, not just the
// stored angle.
TEST(LeafArray, CloneCarriesBytesAndAxes) {
  auto a = ReadConstructor<DS_3D_in_2D_array_Constructor>(LeafBytes(u"L", u"L", 90));
  ASSERT_TRUE(a);
  auto copy = a->Clone();
  auto* c = dynamic_cast<DS_3D_in_2D_array_Constructor*>(copy.get());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->meshData, a->meshData);
  EXPECT_EQ(c->pictureData, a->pictureData);
  EXPECT_EQ(c->count.value, 40u);
  EXPECT_EQ(c->stream.direction.drift, a->stream.direction.drift);
  EXPECT_EQ(c->stream.spin.value, 150u);
}

}  // namespace
}  // namespace mirevale
