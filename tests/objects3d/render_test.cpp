// The 3D objects drawn on EGL with the built-in pack: the clock's hands where
// the time puts them, and frames that allocate nothing once running.
#include <gtest/gtest.h>

#include "gfx/mesh.h"
#include "objects3d/butterfly.h"
#include "objects3d/clock.h"
#include "objects3d/leaf_array.h"
#include "scene/random.h"
#include "scene/view_info.h"
#include "store/module_resources.h"
#include "support/alloc_counter.h"
#include "support/gl_scene.h"

namespace mirevale {
namespace {

constexpr int kW = 512, kH = 512;

std::tm g_time;
bool FixedTime(std::tm* out) {
  *out = g_time;
  return true;
}

class Objects3dRender : public test::GlSceneTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start(kW, kH, [this](std::u16string_view name, const ResourceId& type, uint32_t id) {
      return modules_.Find(name, type, id);
    }));
    SetPicture(Solid(kW, kH, 0xFF306030u));
    SeedRand(1);
  }
  void TearDown() override {
    Stop();  // before modules_ goes: the store looks resources up in it
  }

  // Butterflies (size 0: the class's own) and falling leaves from the built-in pack;
  // a negative leaf angle keeps the stream's own direction.
  void AddButterfliesAndLeaves(int butterflies, int size, int leaves, int leafSize, int leafAngle) {
    ViewInfo().pictureWidth = kW;
    ViewInfo().pictureHeight = kH;
    DS_ButterflyConstructor b;
    b.count.value = butterflies;
    if (size > 0) b.size.value = size;
    b.image.Assign(DS_FileLink3(u"common_res.dll", 801));
    objects_.push_back(b.CreateObject());
    DS_3D_in_2D_array_Constructor l;
    l.count.value = leaves;
    l.meshData.module = l.pictureData.module = u"common_res.dll";
    l.meshData.id = 802;
    l.pictureData.id = 803;
    l.stream.size.value = leafSize;
    if (leafAngle >= 0) {
      l.stream.direction.angle = leafAngle;
      l.stream.direction.Recompute();
    }
    objects_.push_back(l.CreateObject());
  }

  static int Luma(uint32_t c) { return int((c >> 16 & 255) + (c >> 8 & 255) + (c & 255)) / 3; }

  ModuleResources modules_;
};

// At 3:00 the hour hand points right and the minute hand up; the dial is light
// where no hand lies, the rim dark, and the picture shows outside the clock.
TEST_F(Objects3dRender, ClockHandsStandWhereTheTimeSays) {
  g_time = {};
  g_time.tm_hour = 3;
  CurrentScene().localTime = &FixedTime;
  DS_ClockConstructor c;
  c.clockRect.fifth.value = kW / 2;
  c.clockRect.sixth.value = kH / 2;
  c.size.value = 400;
  objects_.push_back(c.CreateObject());
  Frame(0.03f);
  SavePng("clock_render.png");
  const int cx = kW / 2, cy = kH / 2;
  EXPECT_LT(Luma(At(cx + 60, cy)), 90) << std::hex << At(cx + 60, cy);        // hour hand, right
  EXPECT_LT(Luma(At(cx, cy - 100)), 90) << std::hex << At(cx, cy - 100);      // minute hand, up
  EXPECT_GT(Luma(At(cx, cy + 60)), 180) << std::hex << At(cx, cy + 60);       // dial at six
  EXPECT_GT(Luma(At(cx - 60, cy)), 180) << std::hex << At(cx - 60, cy);       // dial at nine
  EXPECT_LT(Luma(At(cx + 195, cy + 8)), 90) << std::hex << At(cx + 195, cy);  // rim
  EXPECT_EQ(At(10, 10), 0x306030u);                                           // the picture
}

// Butterflies and leaves in steady state: moving and drawing them allocates nothing.
TEST_F(Objects3dRender, FramesAllocateNothingOnceRunning) {
  AddButterfliesAndLeaves(20, 0, 50, 40, 290);
  float t = 0;
  for (int i = 0; i < 20; ++i) Draw(t += 0.03f);
  test::AllocationScope scope;
  for (int i = 0; i < 30; ++i) Draw(t += 0.03f);
  EXPECT_EQ(scope.Count(), 0u);
  device_->ReadPixels(&pixels_);
  SavePng("butterflies_leaves_render.png");
  int changed = 0;
  for (uint32_t c : pixels_)
    if ((c & 0xFFFFFF) != 0x306030u) ++changed;
  EXPECT_GT(changed, 2000);  // the models are drawn
}

// Every node of a part is one instance of a single instanced draw. The
// picture must be the one a draw per node and pass gives: same order (the
// later copy covers the earlier), same culling per node, blending as the pass
// says. Crowded, large models so that copies overlap and both faces show.
TEST_F(Objects3dRender, InstancedPartsDrawWhatOneDrawPerNodeDraws) {
  AddButterfliesAndLeaves(40, 300, 120, 90, -1);
  float t = 0;
  for (int i = 0; i < 8; ++i) Draw(t += 0.05f);
  std::vector<uint32_t> instanced;
  device_->ReadPixels(&instanced);

  // The same frame, one draw per node and pass.
  device_->Clear(gfx::kClearTarget, 0xFF000000, 1);
  layer_->DrawPicture();
  gfx::Device& d = *device_;
  gfx::StageState& s = d.Stage(0);
  s.colorOp = s.alphaOp = gfx::TextureOp::SelectArg1;
  s.colorArg1 = s.alphaArg1 = gfx::TextureArg::Texture;
  auto draw = [&](const DS_MeshPart& part, const DS_Frame* node, gfx::Cull cull) {
    layer_->SetTransforms(node->world);
    d.States().cull = cull;
    d.SetTexture(0, part.texture.get());
    part.mesh->Draw(d);
  };
  auto cullOf = [](const DS_Frame* n, bool flip) {
    return n->cullCounterClockwise != flip ? gfx::Cull::CounterClockwise : gfx::Cull::Clockwise;
  };
  auto* array = static_cast<DS_3DObjArray*>(objects_[0].get());
  for (const auto& part : array->parts()) {
    ASSERT_TRUE(part->mesh);
    d.States().alphaBlend = false;
    for (const DS_Frame* n : part->nodes) draw(*part, n, cullOf(n, false));
    if (!part->blended) continue;
    d.States().alphaBlend = true;
    for (const DS_Frame* n : part->nodes) draw(*part, n, cullOf(n, true));
  }
  const DS_MeshPart& leafPart = static_cast<DS_3D_in_2D_array*>(objects_[1].get())->part();
  ASSERT_TRUE(leafPart.mesh);
  d.States().alphaBlend = true;
  for (const DS_Frame* n : leafPart.nodes) {
    draw(leafPart, n, gfx::Cull::CounterClockwise);
    draw(leafPart, n, gfx::Cull::Clockwise);
  }
  d.States().alphaBlend = false;
  d.States().cull = gfx::Cull::None;
  device_->ReadPixels(&pixels_);
  SavePng("instanced_reference.png");

  size_t differ = 0, drawn = 0;
  for (size_t i = 0; i < pixels_.size(); ++i) {
    if ((pixels_[i] & 0xFFFFFF) != (instanced[i] & 0xFFFFFF)) ++differ;
    if ((pixels_[i] & 0xFFFFFF) != 0x306030u) ++drawn;
  }
  EXPECT_EQ(differ, 0u);
  EXPECT_GT(drawn, size_t(kW) * kH / 4);  // crowded enough to overlap
}

}  // namespace
}  // namespace mirevale
