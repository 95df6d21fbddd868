// Flowing sprites and rain: the angle listener, the orientation and edge
// controls of older sections, and copies.
#include <gtest/gtest.h>

#include "archive/binary_reader.h"
#include "document/class_table.h"
#include "particles/flow.h"
#include "sprite_section.h"

namespace mirevale {
namespace {

using test::Bytes;

// A flow section of version `v`: angle, wander 2, rate 4, speed 100, the
// orientation where the version has it, bound modes 0 to 3 where it has them.
Bytes FlowSection(uint32_t v, uint32_t angle, int32_t orientation) {
  Bytes b;
  b.u32(angle).i32(2).i32(4).f32(100.0f);
  if (v >= 2) b.i32(orientation);
  if (v >= 4) {
    for (int32_t e = 0; e < 4; ++e) {
      b.header(u"DS_BoundControl", 1).i32(e);
      b.i32(100 + e).i32(200 + e).i32(1000).i32(2000);
    }
  }
  test::SpriteSection(b, 6);
  return b;
}

void ReadFlow(const Bytes& b, uint32_t v, DS_FlowConstructor& f) {
  BinaryReader r(b.get(), &SceneClasses());
  f.Visit(r, v);
  EXPECT_EQ(r.remaining(), 0u) << "bytes left unread";
}

TEST(FlowSection, OrientationAndEdgeControlsByVersion) {
  const struct {
    uint32_t version;
    int32_t stored;
    int32_t expected;
  } cases[] = {
      {1, 3, 0},  // absent: the default stays
      {2, 3, 1},  // only "turned or not"
      {2, 0, 0},
      {3, 3, 3},
      {4, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    DS_FlowConstructor f;
    ReadFlow(FlowSection(c.version, 90, c.stored), c.version, f);
    EXPECT_EQ(f.orientation.value, c.expected);
    EXPECT_EQ(f.wander.output, 6.0f);
    EXPECT_EQ(f.wanderRate.output, 1.0f);
    EXPECT_EQ(f.count.value, 3u);  // the sprite section follows
    for (int32_t e = 0; e < 4; ++e) {
      EXPECT_EQ(f.bounds[e].side, e);
      EXPECT_EQ(f.bounds[e].mode.value, c.version >= 4 ? e : 0);
      EXPECT_EQ(f.bounds[e].values[0].value, c.version >= 4 ? unsigned(100 + e) : 0u);
    }
  }
}

// D = speed * (cos a, -sin a) with y growing downwards; S = (sin a, cos a).
TEST(FlowDirection, ACloneComputesItsVectorsFromItsOwnAngleAndSpeed) {
  const struct {
    uint32_t angle;
    float dx, dy, sx, sy;
  } cases[] = {
      {0, 100, 0, 0, 1},
      {90, 0, -100, 1, 0},  // up
      {180, -100, 0, 0, -1},
      {270, 0, 100, -1, 0},  // down
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    DS_FlowConstructor f;
    ReadFlow(FlowSection(4, c.angle, 0), 4, f);
    EXPECT_EQ(f.flowAngle.value, c.angle);
    auto clone = f.Clone();
    auto& g = static_cast<DS_FlowConstructor&>(*clone);
    EXPECT_NEAR(g.direction.x, c.dx, 1e-3);
    EXPECT_NEAR(g.direction.y, c.dy, 1e-3);
    EXPECT_NEAR(g.side.x, c.sx, 1e-6);
    EXPECT_NEAR(g.side.y, c.sy, 1e-6);
  }
}

TEST(FlowDirection, TheCopyListensToItsOwnAngle) {
  DS_FlowConstructor f;
  f.flowSpeed = 10;
  DS_FlowConstructor copy(f);
  copy.flowAngle.Set(180);
  EXPECT_NEAR(copy.direction.x, -10, 1e-4);
  EXPECT_NEAR(f.direction.x, 0, 1e-6);  // computed at construction, speed 0 then
  f.flowAngle.Set(90);
  EXPECT_NEAR(f.direction.y, -10, 1e-4);
  EXPECT_NEAR(copy.direction.x, -10, 1e-4);
  EXPECT_EQ(copy.bounds[DS_FlowConstructor::kRight].side, 3);
}

TEST(Rain, DefaultsFallStraightDownAndTheSectionHoldsOnlyTheFlow) {
  DS_RainConstructor rain;
  EXPECT_EQ(rain.flowAngle.value, 270u);
  EXPECT_EQ(rain.orientation.value, 1);
  EXPECT_FLOAT_EQ(rain.scaleMin, 0.5f);
  EXPECT_NEAR(rain.direction.x, 0, 1e-3);
  EXPECT_NEAR(rain.direction.y, 2000, 1e-3);
  EXPECT_NEAR(rain.rainMatrix.m[0][1], -1, 1e-6);  // (1,0) turns to (0,-1)

  Bytes b;
  b.header(u"DS_FlowConstructor", 4).append(FlowSection(4, 270, 1).get());
  BinaryReader r(b.get(), &SceneClasses());
  DS_RainConstructor loaded;
  loaded.Visit(r, 1);
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_FLOAT_EQ(loaded.flowSpeed, 100.0f);
  EXPECT_EQ(loaded.bounds[2].mode.value, 2);
  auto clone = loaded.Clone();
  auto& c = static_cast<DS_RainConstructor&>(*clone);
  EXPECT_NEAR(c.direction.y, 100, 1e-3);
  EXPECT_NEAR(c.rainMatrix.m[1][0], 1, 1e-6);
}

}  // namespace
}  // namespace mirevale
