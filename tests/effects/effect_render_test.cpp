// Effects drawn on EGL over pictures made for the test. The picture encodes each
// texel's position in its colour (red = 4 x, green = 8 y), so reading a pixel
// back tells where its colour was looked up, to a fraction of a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "effects/background_copy.h"
#include "effects/brush_obj.h"
#include "effects/central.h"
#include "effects/direction.h"
#include "effects/fire.h"
#include "effects/pattern_brush.h"
#include "effects/every_effect.h"
#include "effects/recording_effect.h"
#include "effects/water.h"
#include "gfx/device.h"
#include "gfx/effect.h"
#include "scene/layer.h"
#include "scene/object.h"
#include "scene/scene_context.h"
#include "scene/view_info.h"
#include "store/module_resources.h"
#include "support/alloc_counter.h"
#include "support/gl_scene.h"

namespace mirevale {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Draws a texture over a rectangle of the picture: a stand-in for a particle system.
class QuadObject : public DS_ABObj {
 public:
  QuadObject(std::shared_ptr<gfx::Texture> t, float l, float top, float r, float b) : DS_ABObj(nullptr) {
    static const float kUv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    quad_.SetTexCoords(kUv);
    quad_.SetRect(l, top, r, b);
    quad_.texture = std::move(t);
  }
  void Render(DS_2D_Light& layer) override {
    layer.SetTransforms(quad_.world);
    quad_.Draw(SceneDevice());
  }
  void FrameMove(float) override {}

 private:
  DS_ScreenQuad quad_;
};

struct Decoded {
  float x, y;
};

class EffectRender : public test::GlSceneTest {
 protected:
  void SetUp() override { Start(64, 32); }

  // A device of w x h with a layer whose picture has the same size.
  void Start(int w, int h, ModuleLookup modules = nullptr) {
    ASSERT_NO_FATAL_FAILURE(GlSceneTest::Start(w, h, std::move(modules)));
    kx_ = 256 / w;
    ky_ = 256 / h;
    SetPicture(MakeTexture(w, h, [&](int x, int y) { return 0xFF000080u | uint32_t(x * kx_) << 16 | uint32_t(y * ky_) << 8; }));
  }

  template <class F>
  std::shared_ptr<gfx::Texture> MakeTexture(int w, int h, F texel) {
    std::vector<uint32_t> argb(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) argb[size_t(y) * w + x] = texel(x, y);
    return Texture(w, h, argb);
  }

  // Makes the run-time object of `fx` and puts it on the slide.
  template <class Fx>
  Fx& Add(const Fx& fx) {
    auto obj = fx.CreateObject();
    objects_.push_back(obj);
    return static_cast<Fx&>(static_cast<DS_BrushObj&>(*obj).effect());
  }

  Decoded Decode(int x, int y) const {
    uint32_t c = At(x, y);
    return {float(c >> 16 & 255) / float(kx_), float(c >> 8 & 255) / float(ky_)};
  }

  // The decoded positions of a frame without effects, for comparison.
  std::vector<Decoded> Reference() {
    auto saved = std::move(objects_);
    objects_.clear();
    Render();
    std::vector<Decoded> ref;
    for (int y = 0; y < device_->BackBufferHeight(); ++y)
      for (int x = 0; x < device_->BackBufferWidth(); ++x) ref.push_back(Decode(x, y));
    objects_ = std::move(saved);
    return ref;
  }

  int kx_ = 4, ky_ = 8;  // picture colour steps per texel
};

TEST_F(EffectRender, EveryProgramBuildsAndUnknownEffectsFallBackToTheClassProgram) {
  for (const char* name : {"water", "waves", "underwater", "light", "move", "waterfall", "expand", "radial_wave",
                           "rotation", "bend", "fire", "pattern", "background_copy"})
    EXPECT_TRUE(store_->Program(name)) << name;
  // Compiled bytes a document carries cannot run here: the class's own program.
  EXPECT_EQ(store_->Effect(DS_HLSLEffectFile(u"scene.fxo", 3), "move"), store_->Program("move"));
  // An id of ours wins over the class's default.
  EXPECT_EQ(store_->Effect(DS_HLSLEffectFile(u"common_res.dll", 90), "move"), store_->Program("water"));
  // Nothing named: only a class without a program draws nothing.
  EXPECT_EQ(store_->Effect(DS_HLSLEffectFile(), ""), nullptr);
  // A named effect we cannot run is said; an object naming none just gets its class's program.
  EXPECT_TRUE(device_->GetLog().Mentions("\"scene.fxo\" 3 is not one of ours"));
  const size_t said = device_->GetLog().Problems().size();
  EXPECT_EQ(store_->Effect(DS_HLSLEffectFile(), "bend"), store_->Program("bend"));
  EXPECT_EQ(device_->GetLog().Problems().size(), said);
}

TEST_F(EffectRender, BackgroundCopyShiftsByExactlyItsOffset) {
  std::vector<Decoded> ref = Reference();
  DS_BackgroundCopy fx;
  fx.area.fifth.value = 8;
  fx.area.sixth.value = 4;
  Add(fx);
  Render();
  for (int y = 6; y < 30; ++y)
    for (int x = 10; x < 62; ++x) {
      Decoded got = Decode(x, y), want = ref[size_t(y - 4) * 64 + (x - 8)];
      ASSERT_NEAR(got.x, want.x, 0.3f) << x << "," << y;
      ASSERT_NEAR(got.y, want.y, 0.3f) << x << "," << y;
    }
}

TEST_F(EffectRender, MoveDisplacesByTheSwingAtAChosenTime) {
  std::vector<Decoded> ref = Reference();
  DS_MoveFX doc;
  doc.strength.Set(625);  // a = 0.125 square units: 4 pixels of a 32-pixel-high picture
  doc.backStrength.Set(0);
  doc.angle.value = 0;  // direction (1, 0)
  DS_MoveFX& fx = Add(doc);
  test::AtTime(fx, kPi / 2);  // c = 1: the full swing to -a
  Render();
  for (int y = 2; y < 30; ++y)
    for (int x = 2; x < 58; ++x) {
      // d = -a along (1, 0): the content moves 4 pixels left.
      Decoded got = Decode(x, y), want = ref[size_t(y) * 64 + (x + 4)];
      ASSERT_NEAR(got.x, want.x, 0.3f) << x << "," << y;
      ASSERT_NEAR(got.y, want.y, 0.3f) << x << "," << y;
    }
}

TEST_F(EffectRender, FullyMaskedRegionIsLeftUntouched) {
  std::vector<Decoded> ref = Reference();
  Guid guid{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  store_->SetGuidTexture(guid, MakeTexture(64, 32, [](int x, int) { return x < 32 ? 0xFFFFFFFFu : 0xFF000000u; }));
  DS_BackgroundCopy doc;
  doc.maskRef.guid = guid;
  doc.area.fifth.value = 8;
  DS_BackgroundCopy& fx = Add(doc);
  ASSERT_TRUE(fx.maskTexture);
  Render();
  for (int y = 1; y < 31; ++y) {
    for (int x = 34; x < 63; ++x) {  // masked: the picture as it was
      ASSERT_NEAR(Decode(x, y).x, ref[size_t(y) * 64 + x].x, 0.05f) << x << "," << y;
    }
    for (int x = 10; x < 30; ++x) {  // open: shifted
      ASSERT_NEAR(Decode(x, y).x, ref[size_t(y) * 64 + x - 8].x, 0.3f) << x << "," << y;
    }
  }
}

// A square picture, for turns.
class SquareRender : public EffectRender {
 protected:
  void SetUp() override { Start(64, 64); }
};

TEST_F(SquareRender, RotationTurnsAMarkAboutTheCentre) {
  DS_RotationFX doc;
  doc.center.value = {32, 32, 0};
  ViewInfo().pictureWidth = ViewInfo().pictureHeight = 64;
  DS_RotationFX& fx = Add(doc);
  const float theta = kPi / 6;
  test::AtTime(fx, theta);
  Render();
  // The picture quad samples at whole pixel positions, and a texel's value is
  // that of its centre, half a texel on. Content at s appears at o where
  // (o - c) * R(theta) = s - c: turned by -theta, counter-clockwise on the screen.
  for (auto [ox, oy] : {std::pair{44, 32}, {32, 20}, {40, 40}, {26, 36}, {20, 44}}) {
    const float px = float(ox) - 32, py = float(oy) - 32;
    const float sx = px * std::cos(theta) - py * std::sin(theta), sy = px * std::sin(theta) + py * std::cos(theta);
    Decoded got = Decode(ox, oy);
    EXPECT_NEAR(got.x + 0.5f - 32, sx, 0.3f) << ox << "," << oy;
    EXPECT_NEAR(got.y + 0.5f - 32, sy, 0.3f) << ox << "," << oy;
    const float turned = std::atan2(got.y + 0.5f - 32, got.x + 0.5f - 32) - std::atan2(py, px);
    EXPECT_NEAR(std::remainder(turned, 2 * kPi), theta, 0.03f) << ox << "," << oy;
  }
}

TEST_F(EffectRender, PatternTilesWithItsScaleMirroringAndTurn) {
  // An 8 x 4 pattern that encodes its own texels: red = 32 column, green = 64 row.
  DS_PatternBrush doc;
  doc.pattern = DS_ImageFileLink();
  // Zoom 2: a tile is 16 x 8 pixels, a texel 2 x 2. The picture quad samples at whole
  // pixel positions (pixel centres sit on integers), so odd pixels fall on texel centres
  // and are the ones checked; i and j count texels across and down the screen.
  const struct {
    const char* name;
    int flipH;
    int angle;
    // Pattern texel (column, row) expected at the screen texel (i, j).
    std::pair<int, int> (*want)(int i, int j);
  } kCases[] = {
      {"plain", 0, 0, [](int i, int j) { return std::pair{i % 8, j % 4}; }},
      {"mirrored", 1, 0, [](int i, int j) { return std::pair{7 - i % 8, j % 4}; }},
      // Turned a quarter: tile rows run across the screen, columns down it, rigidly.
      {"quarter turn", 0, 90, [](int i, int j) { return std::pair{7 - j % 8, i % 4}; }},
  };
  auto pattern = MakeTexture(8, 4, [](int x, int y) { return 0xFF000000u | uint32_t(x * 32 + 16) << 16 | uint32_t(y * 64 + 32) << 8; });
  for (const auto& c : kCases) {
    objects_.clear();
    DS_PatternBrush& fx = Add(doc);
    fx.frames = {pattern};
    fx.pictureWidth = 8;
    fx.pictureHeight = 4;
    fx.zoom.Set(200);
    fx.flipHorizontal.value = c.flipH;
    fx.angle.value = unsigned(c.angle);
    Render();
    SCOPED_TRACE(c.name);
    int bad = 0;
    for (int y = 1; y < 32; y += 2)
      for (int x = 1; x < 64; x += 2) {
        auto [col, row] = c.want(x / 2, y / 2);
        uint32_t px = At(x, y);
        int gotCol = int(px >> 16 & 255) / 32, gotRow = int(px >> 8 & 255) / 64;
        if (gotCol != col || gotRow != row) ++bad;
      }
    EXPECT_EQ(bad, 0);
  }
}

TEST_F(EffectRender, EffectsReadWhatWasDrawnBeforeThemAndChain) {
  // A white square (a particle system, say), then two copies each shifting by 4 pixels
  // that read the picture drawn so far: the square ends up 8 pixels to the right.
  auto white = MakeTexture(2, 2, [](int, int) { return 0xFFFFFFFFu; });
  objects_.push_back(std::make_shared<QuadObject>(white, 10, 10, 16, 16));
  DS_BackgroundCopy doc;
  doc.area.fifth.value = 4;
  doc.backgroundCopy.value = 1;
  Add(doc);
  Add(doc);
  Render();
  EXPECT_EQ(At(21, 12), 0xFFFFFFu);  // 10..16 moved to 18..24
  EXPECT_NE(At(12, 12), 0xFFFFFFu);
  EXPECT_NE(At(26, 12), 0xFFFFFFu);
}

TEST_F(EffectRender, ReadersOverThePictureAloneChainFromThePictureItself) {
  // Nothing drawn before the first reader: it reads the picture without a copy of
  // it in a target, whether it is the last reader or draws for the next one. Every
  // pass reads half a texel up and left of where it draws (pixel centres fall on
  // texel corners), and the picture alone is one pass.
  std::vector<Decoded> ref = Reference();
  for (int readers : {1, 2, 3}) {
    SCOPED_TRACE(readers);
    objects_.clear();
    DS_BackgroundCopy doc;
    doc.area.fifth.value = 4;
    doc.backgroundCopy.value = 1;
    for (int i = 0; i < readers; ++i) Add(doc);
    Render();
    const int shift = 4 * readers;
    const float extraPasses = float(readers - 1);
    for (int y = 2; y < 30; ++y)
      for (int x = shift + 2; x < 62; ++x) {
        Decoded got = Decode(x, y), want = ref[size_t(y) * 64 + size_t(x - shift)];
        ASSERT_NEAR(got.x, want.x - 0.5f * extraPasses, 0.3f) << x << "," << y;
        ASSERT_NEAR(got.y, want.y - 0.5f * extraPasses, 0.3f) << x << "," << y;
      }
  }
}

TEST_F(EffectRender, AnEffectThatDrawsNothingLeavesThePicture) {
  // The picture is not drawn for an effect that redraws all of it; one that has
  // nothing to draw (a pattern without a picture, or zoomed to nothing) must not
  // count as such.
  std::vector<Decoded> ref = Reference();
  for (bool withPicture : {false, true}) {
    SCOPED_TRACE(withPicture);
    objects_.clear();
    DS_PatternBrush& fx = Add(DS_PatternBrush());  // no pattern picture in this store
    if (withPicture) {
      fx.pictureWidth = fx.pictureHeight = 8;
      fx.zoom.output = 0;
    }
    Render();
    for (int y = 1; y < 31; y += 5)
      for (int x = 1; x < 63; x += 5) {
        Decoded got = Decode(x, y), want = ref[size_t(y) * 64 + x];
        ASSERT_NEAR(got.x, want.x, 0.3f) << x << "," << y;
        ASSERT_NEAR(got.y, want.y, 0.3f) << x << "," << y;
      }
  }
}

TEST_F(EffectRender, WithoutBackgroundCopyAnEffectRedrawsThePicture) {
  auto white = MakeTexture(2, 2, [](int, int) { return 0xFFFFFFFFu; });
  objects_.push_back(std::make_shared<QuadObject>(white, 10, 10, 16, 16));
  DS_BackgroundCopy doc;  // technique "Main": the layer's picture, not what was drawn
  Add(doc);
  Render();
  EXPECT_NE(At(12, 12), 0xFFFFFFu);
}

TEST_F(EffectRender, GridEffectsDrawOnlyOverTheirQuad) {
  std::vector<Decoded> ref = Reference();
  DS_BendFX doc;
  doc.center.value = {32, 16, 0};
  doc.forwardAngle.Set(400);  // 0.8 rad
  doc.bend.Set(50);
  const Vec3 corners[4] = {{16, 8, 0}, {48, 8, 0}, {16, 24, 0}, {48, 24, 0}};
  for (int i = 0; i < 4; ++i) doc.quad.corners[i].value = corners[i];
  ViewInfo().pictureWidth = 64;
  ViewInfo().pictureHeight = 32;
  DS_BendFX& fx = Add(doc);
  test::AtTime(fx, kPi / 2);
  Render();
  int changedInside = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      bool inside = x >= 16 && x < 48 && y >= 8 && y < 24;
      Decoded got = Decode(x, y), want = ref[size_t(y) * 64 + x];
      bool same = std::fabs(got.x - want.x) < 0.05f && std::fabs(got.y - want.y) < 0.05f;
      if (!inside) ASSERT_TRUE(same) << "outside the quad at " << x << "," << y;
      else if (!same) ++changedInside;
    }
  EXPECT_GT(changedInside, 200);
}

TEST_F(SquareRender, FireAddsLightOnlyInsideItsQuad) {
  Reference();
  std::vector<uint32_t> before = pixels_;
  DS_FireFX doc;
  const Vec3 corners[4] = {{16, 56, 0}, {48, 56, 0}, {16, 24, 0}, {48, 24, 0}};  // base at the bottom
  for (int i = 0; i < 4; ++i) doc.quad.corners[i].value = corners[i];
  doc.density.Set(200);  // dense
  DS_FireFX& fx = Add(doc);
  fx.noiseTexture = MakeTexture(8, 8, [](int x, int y) { return 0xFF000000u | uint32_t((x * 37 + y * 91) % 256) * 0x10101u; });
  fx.patternTexture = MakeTexture(4, 4, [](int, int) { return 0xFFFFFFFFu; });
  test::AtTime(fx, 1);
  Render();
  int brighter = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      bool inside = x >= 16 && x < 48 && y >= 24 && y < 56;
      uint32_t a = pixels_[size_t(y) * 64 + x], b = before[size_t(y) * 64 + x];
      if (!inside) ASSERT_EQ(a, b) << x << "," << y;
      else if ((a >> 16 & 255) > (b >> 16 & 255) + 20) ++brighter;
    }
  EXPECT_GT(brighter, 32 * 32 / 2);
}

TEST_F(EffectRender, WaterfallFadesOutTowardsItsGridsSides) {
  std::vector<Decoded> ref = Reference();
  DS_WaterfallFX doc;
  doc.layerCount.value = 3;
  doc.strength.Set(40);
  doc.angle.value = 270;
  const Vec3 corners[4] = {{16, 2, 0}, {48, 2, 0}, {16, 30, 0}, {48, 30, 0}};
  for (int i = 0; i < 4; ++i) doc.quad.corners[i].value = corners[i];
  ViewInfo().pictureWidth = 64;
  ViewInfo().pictureHeight = 32;
  DS_WaterfallFX& fx = Add(doc);
  test::AtTime(fx, 0.4f);
  Render();
  // How far each column's colours moved, summed over the rows.
  std::vector<float> moved(64, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      Decoded got = Decode(x, y), want = ref[size_t(y) * 64 + x];
      moved[x] += std::fabs(got.x - want.x) + std::fabs(got.y - want.y);
    }
  // The strands make single columns uneven: compare with the middle's mean.
  float middle = 0;
  for (int x = 24; x < 40; ++x) middle += moved[x] / 16;
  ASSERT_GT(middle, 1.0f);
  EXPECT_LT(moved[16], 0.15f * middle);  // the outermost columns: a hard edge moves them as much
  EXPECT_LT(moved[47], 0.15f * middle);
  EXPECT_EQ(moved[10], 0.0f);
}

// The fire with the pack's own flame shape and noise over a wide picture: the flames stand on
// the grid's first row and rise from it, and neither the grid's sides nor its top show.
class FireRender : public EffectRender {
 protected:
  void SetUp() override {
    Start(96, 64, [this](std::u16string_view m, const ResourceId& t, uint32_t id) { return modules_.Find(m, t, id); });
  }
  void TearDown() override { Stop(); }  // before modules_ goes: the store looks resources up in it
  ModuleResources modules_;
};

// Every effect class in steady state, alone on its slide, with and without a copy
// of the background: moving and drawing it allocates nothing (techniques are
// chosen every frame, their names put together in place).
TEST_F(FireRender, FramesOfEveryEffectAllocateNothingOnceRunning) {
  for (const auto& [name, make] : test::EveryEffectClass())
    for (int copy : {0, 1}) {
      objects_.clear();
      std::unique_ptr<DS_FX_Constructor> doc = make();
      doc->backgroundCopy.value = copy;
      if (auto* waterfall = dynamic_cast<DS_WaterfallFX*>(doc.get()))
        waterfall->layerCount.value = 4;  // colour waves as well as the noise
      objects_.push_back(doc->CreateObject());
      float t = 0;
      for (int i = 0; i < 5; ++i) Draw(t += 0.03f);
      test::AllocationScope scope;
      for (int i = 0; i < 10; ++i) Draw(t += 0.03f);
      EXPECT_EQ(scope.Count(), 0u) << name << (copy ? " over a copy" : "");
    }
}

// A bird drawn before a masked effect over the picture alone (no copy of the
// background; here a white square in the right half, where the mask shuts the
// effect out) stays as it was: outside its mask an effect changes nothing. The
// grid effects get a grid over the whole picture.
TEST_F(FireRender, OutsideItsMaskAnEffectChangesNothingDrawnBeforeIt) {
  const Guid guid{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
  store_->SetGuidTexture(guid, MakeTexture(96, 64, [](int x, int) { return x < 48 ? 0xFFFFFFFFu : 0xFF000000u; }));
  ViewInfo().pictureWidth = 96;
  ViewInfo().pictureHeight = 64;
  auto bird = std::make_shared<QuadObject>(MakeTexture(2, 2, [](int, int) { return 0xFFFFFFFFu; }), 64, 20, 84, 40);
  objects_ = {bird};
  Render();
  const std::vector<uint32_t> before = pixels_;
  for (const auto& [name, make] : test::EveryEffectClass()) {
    std::unique_ptr<DS_FX_Constructor> doc = make();
    doc->maskRef.guid = guid;
    const Vec3 corners[4] = {{0, 0, 0}, {96, 0, 0}, {0, 64, 0}, {96, 64, 0}};
    for (int i = 0; i < 4; ++i) doc->quad.corners[i].value = corners[i];
    auto obj = doc->CreateObject();
    if (auto* pattern = dynamic_cast<DS_PatternBrush*>(&static_cast<DS_BrushObj&>(*obj).effect())) {
      pattern->frames = {MakeTexture(2, 2, [](int, int) { return 0xFFFF0000u; })};  // opaque red tiles
      pattern->pictureWidth = pattern->pictureHeight = 2;
    }
    objects_ = {bird, obj};
    Draw(0.5f);
    Frame(1.0f);
    if (std::string(name) == "light") SavePng("masked_light_over_a_bird.png");
    int changed = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 52; x < 96; ++x) {  // clear of the mask's edge, where lookups blend
        const uint32_t a = pixels_[size_t(y) * 96 + x], b = before[size_t(y) * 96 + x];
        for (int shift : {0, 8, 16}) changed += std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 2 ? 1 : 0;
      }
    EXPECT_EQ(changed, 0) << name;
  }
}

TEST_F(FireRender, FlamesStandOnTheFirstRowRiseAndFadeAtTheEdges) {
  Reference();
  const std::vector<uint32_t> before = pixels_;
  constexpr int kLeft = 24, kRight = 72, kBase = 58, kTop = 14;  // not symmetric: a flip shows
  DS_FireFX doc;
  const Vec3 corners[4] = {{kLeft, kBase, 0}, {kRight, kBase, 0}, {kLeft, kTop, 0}, {kRight, kTop, 0}};
  for (int i = 0; i < 4; ++i) doc.quad.corners[i].value = corners[i];
  doc.density.Set(130);  // denser than the default, as a campfire
  DS_FireFX& fx = Add(doc);
  ASSERT_TRUE(fx.patternTexture && fx.noiseTexture);
  for (float t : {1.0f, 2.7f, 6.4f}) {
    test::AtTime(fx, t);
    Render();
    std::vector<double> row(64, 0), column(96, 0);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 96; ++x) {
        uint32_t a = pixels_[size_t(y) * 96 + x], b = before[size_t(y) * 96 + x];
        int added = 0;
        for (int shift : {0, 8, 16}) added += int(a >> shift & 255) - int(b >> shift & 255);
        bool inside = x >= kLeft && x < kRight && y >= kTop && y < kBase;
        if (!inside) {
          ASSERT_EQ(a, b) << "lit outside the grid at " << x << "," << y << ", t " << t;
        }
        ASSERT_GE(added, 0) << x << "," << y;  // fire only adds light
        row[y] += added;
        column[x] += added;
      }
    // The brightest rows lie in the lower half, just above the base.
    int brightest = int(std::max_element(row.begin(), row.end()) - row.begin());
    EXPECT_GE(brightest, (kTop + kBase) / 2) << "t " << t;
    EXPECT_LT(brightest, kBase) << "t " << t;
    double lower = 0, upper = 0;
    for (int y = kTop; y < kBase; ++y) (y >= (kTop + kBase) / 2 ? lower : upper) += row[y];
    EXPECT_GT(lower, 2 * upper) << "t " << t;
    // Soft edges: the outer columns and the top rows hold a trace of the light at most.
    double centre = column[47] + column[48], top = row[kTop] + row[kTop + 1];
    ASSERT_GT(centre, 0) << "t " << t;
    EXPECT_LT(column[kLeft] + column[kLeft + 1], 0.1 * centre) << "t " << t;
    EXPECT_LT(column[kRight - 1] + column[kRight - 2], 0.1 * centre) << "t " << t;
    EXPECT_LT(top, 0.05 * row[brightest] * 2) << "t " << t;
  }
}

// The layer and the store follow the device through a loss, as the render host makes them.
class Follow : public gfx::DeviceListener {
 public:
  Follow(DS_2D_Light& l, ResourceStore& s) : layer(l), store(s) {}
  void OnLostDevice() override {
    layer.OnLostDevice();
    store.OnLostDevice();
  }
  void OnResetDevice() override {
    store.OnResetDevice();
    layer.OnResetDevice();
  }
  DS_2D_Light& layer;
  ResourceStore& store;
};

TEST_F(EffectRender, DeviceLossAndResetKeepEffectsRunning) {
  DS_BackgroundCopy copy;
  copy.area.fifth.value = 8;
  copy.backgroundCopy.value = 1;
  Add(copy);
  DS_WaterFX water;
  water.backgroundCopy.value = 1;
  Add(water).FrameMove(0.5f);
  Render();
  std::vector<uint32_t> first = pixels_;
  Follow follow(*layer_, *store_);
  device_->AddListener(&follow);
  ASSERT_TRUE(device_->Reset());
  device_->RemoveListener(&follow);
  Render();
  EXPECT_EQ(pixels_, first);
}

TEST_F(EffectRender, FadeQuadDarkensTheEffectsResult) {
  DS_BackgroundCopy copy;
  copy.area.fifth.value = 8;
  copy.backgroundCopy.value = 1;
  Add(copy);
  Render();
  std::vector<uint32_t> bright = pixels_;
  FadeQuad fade(64, 32);
  fade.SetAlpha(0.5f);
  layer_->DrawFadeQuad(&fade);
  device_->ReadPixels(&pixels_);
  for (int x : {5, 20, 40}) {
    int was = int(bright[size_t(16) * 64 + x] >> 16 & 255), now = int(At(x, 16) >> 16 & 255);
    EXPECT_NEAR(now, was / 2, 2) << x;
  }
}

}  // namespace
}  // namespace mirevale
