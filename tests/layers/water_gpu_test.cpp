// The water ring against the processor reference of its rule: the height field
// as uploaded after drops and steps, cell by cell, and the drawn water against
// the same field drawn from reference vertices through fixed-function lighting.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "gfx/builtin_effects.h"
#include "gfx/device.h"
#include "gfx/effect.h"
#include "gfx/gl_device.h"
#include "gfx/math.h"
#include "layers/water_ring.h"
#include "layers/water_surface.h"
#include "scene/scene_context.h"
#include "support/alloc_counter.h"
#include "water_rule.h"

namespace mirevale {
namespace {

using test::WaterRule;
using test::WaterVertex;

class WaterGpu : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    device_ = gfx::CreateHeadlessDevice(256, 192, &error, gfx::Format::X8R8G8B8);
    ASSERT_TRUE(device_) << error;
    context_.SetDevice(device_.get());
    program_ = device_->CreateEffect(gfx::BuiltinEffectSource("water_ring"), &error);
    ASSERT_TRUE(program_) << error;
    surface_.program = program_;
  }

  // The uploaded field read back as (height, velocity) pairs, row by row.
  std::vector<float> ReadField() {
    std::vector<float> out(size_t(surface_.CellCount()) * 2);
    gfx::Texture* previous = device_->GetRenderTarget();
    device_->SetRenderTarget(surface_.Field());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, int(surface_.Columns()), int(surface_.Rows()), GL_RG, GL_FLOAT, out.data());
    device_->SetRenderTarget(previous);
    return out;
  }

  // A drop on both, from the same generator state.
  void DropOnBoth(WaterRule& rule) {
    uint32_t state = context_.randomState;
    surface_.Drop();
    context_.randomState = state;
    rule.Drop(surface_.strength);
  }

  std::unique_ptr<gfx::Device> device_;
  SceneContext context_;
  ScopedSceneContext scope_{context_};
  std::shared_ptr<gfx::Effect> program_;
  WaterSurface surface_;
};

// Largest difference between the uploaded field and the rule, against the field's size.
struct Gap {
  float worst = 0, scale = 0;
};
Gap Compare(const std::vector<float>& field, const WaterRule& rule) {
  Gap g;
  for (size_t i = 0; i < rule.cells.size(); ++i) {
    g.worst = std::max({g.worst, std::abs(field[2 * i] - rule.cells[i].height),
                        std::abs(field[2 * i + 1] - rule.cells[i].velocity)});
    g.scale = std::max({g.scale, std::abs(rule.cells[i].height), std::abs(rule.cells[i].velocity)});
  }
  return g;
}

TEST_F(WaterGpu, FieldFollowsTheRuleCellByCell) {
  struct Case {
    float aspect, density;  // picture height / width; row and column factor
    float gain, damping, strength;
    int frames;
    std::vector<int> dropFrames;  // besides the drop of the sizing
  };
  const Case cases[] = {
      {1.0f, 0.08f, 1.0f, 0.99f, 0.45f, 1, {}},            // 10 x 10, the first frame
      {1.0f, 0.08f, 1.0f, 0.99f, 0.45f, 12, {0, 5}},       // rings reach the border and wrap
      {0.5625f, 1.0f, 1.0f, 0.99f, 0.45f, 6, {2}},         // the default 16:9 grid, 128 x 72
      {0.75f, 0.25f, 3.0f, 0.9f, 0.8f, 8, {0, 1, 2, 3}},   // strong gain, quick damping, many drops
      {2.0f, 0.1f, 1.0f, 0.999f, 0.45f, 5, {1}},           // a tall grid, more rows than columns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "aspect " << c.aspect << " density " << c.density << " frames " << c.frames);
    surface_.gain = c.gain, surface_.damping = c.damping, surface_.strength = c.strength;
    context_.randomState = 11;
    surface_.Size(c.aspect, c.density, c.density, device_.get());
    ASSERT_TRUE(surface_.IsReady());
    WaterRule rule = WaterRule::Like(surface_);
    context_.randomState = 11;
    rule.Drop(c.strength);
    for (int f = 0; f < c.frames; ++f) {
      if (std::find(c.dropFrames.begin(), c.dropFrames.end(), f) != c.dropFrames.end()) DropOnBoth(rule);
      ASSERT_TRUE(surface_.Simulate());
      rule.Simulate();
    }
    Gap g = Compare(ReadField(), rule);
    EXPECT_GT(g.scale, 1e-3f);  // there is something to compare
    EXPECT_LE(g.worst, 2e-5f * g.scale + 1e-7f) << surface_.Columns() << " x " << surface_.Rows();
  }
}

TEST_F(WaterGpu, DampedWaterComesToRest) {
  surface_.damping = 0.9f;
  surface_.Size(1.0f, 0.25f, 0.25f, device_.get());
  surface_.Simulate();
  float start = 0, left = 0;
  std::vector<float> f = ReadField();
  for (float v : f) start = std::max(start, std::abs(v));
  for (int i = 0; i < 150; ++i) surface_.Simulate();
  f = ReadField();
  for (float v : f) left = std::max(left, std::abs(v));
  EXPECT_GT(start, 0.01f);
  EXPECT_LT(left, start * 1e-3f);
}

// The field drawn by the program against reference vertices drawn as the lit
// strip through the device's own lighting: at every vertex the same highlight
// and the same refracted picture; between vertices the program interpolates
// bilinearly where the strip's triangles interpolate linearly, so only close.
TEST_F(WaterGpu, DrawnWaterMatchesTheReferenceVertices) {
  surface_.strength = 4;  // deep rings, steep slopes, bright highlights
  surface_.Size(0.75f, 0.25f, 0.25f, device_.get());  // 32 x 24 on a 4:3 target
  for (int f = 0; f < 6; ++f) {
    if (f == 2) surface_.Drop();
    surface_.Simulate();
  }
  WaterRule rule = WaterRule::Like(surface_);
  std::vector<float> field = ReadField();
  for (size_t i = 0; i < rule.cells.size(); ++i) rule.cells[i] = {field[2 * i], field[2 * i + 1]};

  auto picture = device_->CreateTexture({64, 48, 1, gfx::Format::A8R8G8B8, gfx::Usage::Static});
  std::vector<uint32_t> texels(64 * 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      // Green rises and falls 60 levels a texel (period 8 rows): a refraction a little
      // too deep or too shallow moves the vertices' green by many levels.
      const int p = y % 8, green = (p < 4 ? p : 7 - p) * 60 + 20;
      texels[size_t(y) * 64 + x] = 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(green) << 8 | 0x40;
    }
  ASSERT_TRUE(picture->Update(0, {0, 0, 64, 48}, texels.data(), 64 * 4));

  gfx::Device& d = *device_;
  Matrix camera = RotationX(-1.5707964f);
  camera.m[3][1] = 120;
  d.SetTransform(gfx::TransformKind::World, Identity());
  d.SetTransform(gfx::TransformKind::View, Inverse(camera));
  // The 40 x 30 plane's 32 x 24 vertices land on pixel centres 8 pixels apart,
  // 4 pixels in from the edges of the 256 x 192 target.
  d.SetTransform(gfx::TransformKind::Projection,
                 OrthoOffCenterRH(-20 * 128 / 124.0f, 20 * 128 / 124.0f, -15 * 96 / 92.0f, 15 * 96 / 92.0f, -1, 2000));
  gfx::DirectionalLight light;
  light.specular = {1, 1, 1, 0};
  light.direction = {0.5f, -1, 1};
  d.SetLight(light);
  d.LightEnable(true);
  gfx::Material m;
  m.diffuse = {0, 0, 0, 1};
  m.specular = {0.9f, 0.9f, 0.9f, 0};
  m.power = 40;
  d.SetMaterial(m);
  d.States().cull = gfx::Cull::None;
  d.States().depthTest = false;

  d.Clear(gfx::kClearTarget, 0xFF000000, 1);
  surface_.Draw(d, picture.get(), DS_WaterRingLight::kEye);
  std::vector<uint32_t> gpu;
  d.ReadPixels(&gpu);

  std::vector<WaterVertex> vertices(rule.cells.size());
  rule.FillVertices(DS_WaterRingLight::kEye, vertices.data());
  std::vector<uint16_t> spiral = test::SpiralIndices(rule.columns, rule.rows);
  auto vb = d.CreateVertexBuffer(vertices.size() * sizeof(WaterVertex), gfx::Usage::Static);
  auto ib = d.CreateIndexBuffer(spiral.size() * 2, gfx::IndexFormat::U16, gfx::Usage::Static);
  std::copy(vertices.begin(), vertices.end(), static_cast<WaterVertex*>(vb->Lock(0, vb->Size(), true)));
  vb->Unlock();
  std::copy(spiral.begin(), spiral.end(), static_cast<uint16_t*>(ib->Lock(0, ib->Size(), true)));
  ib->Unlock();
  gfx::StageState& s0 = d.Stage(0);
  s0.colorOp = s0.alphaOp = gfx::TextureOp::SelectArg1;
  s0.colorArg1 = s0.alphaArg1 = gfx::TextureArg::Texture;
  gfx::SamplerState& sampler = d.Sampler(0);
  sampler.minFilter = sampler.magFilter = gfx::Filter::Linear;
  sampler.addressU = sampler.addressV = gfx::Address::Mirror;
  d.States().lighting = d.States().specular = true;
  d.SetTexture(0, picture.get());
  d.Clear(gfx::kClearTarget, 0xFF000000, 1);
  d.SetFvf(gfx::kFvfXyz | gfx::kFvfNormal | gfx::kFvfDiffuse | gfx::kFvfTex1);
  d.SetStreamSource(vb.get(), 0, sizeof(WaterVertex));
  d.SetIndices(ib.get());
  d.DrawIndexedPrimitive(gfx::Primitive::TriangleStrip, 0, 0, int(spiral.size()) - 2);
  std::vector<uint32_t> want;
  d.ReadPixels(&want);

  auto difference = [](uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int(a >> shift & 255) - int(b >> shift & 255)));
    return worst;
  };
  // At the vertices (the outermost ones lie on the plane's edge, which either may leave out).
  int offAtVertices = 0, checked = 0;
  for (size_t r = 1; r + 1 < rule.rows; ++r)
    for (size_t c = 1; c + 1 < rule.columns; ++c, ++checked) {
      const size_t i = (4 + 8 * r) * 256 + 4 + 8 * c;
      if (difference(gpu[i], want[i]) > 3) ++offAtVertices;
    }
  EXPECT_EQ(offAtVertices, 0) << "of " << checked << " vertices";
  double total = 0;
  int highlighted = 0, bent = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    total += difference(gpu[i], want[i]);
    if ((want[i] & 0xFF) > 0x80) ++highlighted;  // blue is 0x40 in the picture: only highlights lift it
  }
  EXPECT_LT(total / double(want.size()), 2.5);
  // The rings are there to compare: the picture is bent away from its calm place.
  for (size_t y = 0; y < 192; y += 4)
    for (size_t x = 0; x < 256; x += 4) {
      uint32_t calmRed = uint32_t(std::min<size_t>(x * 64 / 256, 63) * 4);
      if (std::abs(int(gpu[y * 256 + x] >> 16 & 255) - int(calmRed)) > 12) ++bent;
    }
  EXPECT_GT(highlighted, 50);
  EXPECT_GT(bent, 50);
}

TEST_F(WaterGpu, SteadyFramesAllocateNothing) {
  surface_.Size(0.5625f, 1, 1, device_.get());
  auto picture = device_->CreateTexture({4, 4, 1, gfx::Format::A8R8G8B8, gfx::Usage::Static});
  for (int i = 0; i < 5; ++i) surface_.Simulate(), surface_.Draw(*device_, picture.get(), DS_WaterRingLight::kEye);
  test::AllocationScope scope;
  for (int i = 0; i < 20; ++i) {
    if (i % 7 == 0) surface_.Drop();
    surface_.Simulate();
    surface_.Draw(*device_, picture.get(), DS_WaterRingLight::kEye);
  }
  EXPECT_EQ(scope.Count(), 0u);
}

TEST_F(WaterGpu, WithoutItsProgramTheWaterWaitsCalm) {
  surface_.program = nullptr;
  surface_.Size(1, 0.1f, 0.1f, device_.get());
  EXPECT_FALSE(surface_.Simulate());
  surface_.Draw(*device_, nullptr, DS_WaterRingLight::kEye);  // draws nothing, does not crash
  EXPECT_EQ(surface_.DropCount(), 1u);
}

}  // namespace
}  // namespace mirevale
