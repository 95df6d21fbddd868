// The layer variants on real frames, headless: pixels where they are fixed by
// hand, every variant at awkward and extreme sizes, device loss and reset.
#include <gtest/gtest.h>

#include <functional>

#include "document/document.h"
#include "gfx/gl_device.h"
#include "effects/fire.h"
#include "layers/flame.h"
#include "layers/glass_ball.h"
#include "layers/lake.h"
#include "layers/matrix_code.h"
#include "layers/underwater.h"
#include "layers/water_ring.h"
#include "render/render_host.h"
#include "store/module_resources.h"
#include "support/host_frames.h"
#include "support/png.h"

namespace mirevale {
namespace {

// A PNG of w x h whose texel (x, y) is argb(x, y), opaque.
std::vector<uint8_t> Png(int w, int h, const std::function<uint32_t(int, int)>& argb) {
  std::vector<uint32_t> rgba(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = argb(x, y);
      rgba[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
  return test::EncodePng(w, h, rgba);
}

// A marked picture: red grows with x, green with y, so a pixel tells where
// in the picture it was looked up.
std::vector<uint8_t> RampPicture() {
  return Png(256, 192, [](int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y * 255 / 191) << 8; });
}

std::optional<std::span<const uint8_t>> NoModules(std::u16string_view, const ResourceId&, uint32_t) { return std::nullopt; }

class LayerRender : public test::HostFramesTest {
 protected:
  // One slide of `layer` over `picture` (stored in the document as "marked.png").
  void Start(int w, int h, std::shared_ptr<DS_2D_Light> layer, std::vector<uint8_t> picture, int mode = kFit,
             ModuleLookup modules = NoModules, std::shared_ptr<DS_ABObj_Constructor> object = nullptr) {
    Document doc;
    auto slide = std::make_shared<DS_SlideContainer>();
    slide->displayTime.value = 100;
    layer->picture.key = {u"marked.png", 1};
    slide->layer = layer;
    if (object) slide->constructors.push_back(object);
    doc.root->slides.push_back(slide);
    DS_DocResManager::Records pic;
    pic.key = {u"marked.png", 1};
    DS_ResData rec;
    rec.data.name = u"marked.png";
    rec.data.bytes = std::move(picture);
    pic.records.push_back(rec);
    doc.store.pictureSources.push_back(pic);
    HostFramesTest::Start(w, h, mode, WriteDocument(doc), std::move(modules));
  }
};

int Red(uint32_t c) { return int(c >> 16 & 255); }
int Green(uint32_t c) { return int(c >> 8 & 255); }

// The flame layer draws its band in two steps on our fire program (into a
// half-size target, then one lookup over the quad): the flames must still burn
// over the lower part of the picture, and above the band the picture stays.
TEST_F(LayerRender, FlamesBurnOverTheLowerPartOfThePicture) {
  ModuleResources pack;  // the fire's noise and flame pattern
  auto modules = [&](std::u16string_view m, const ResourceId& type, uint32_t id) { return pack.Find(m, type, id); };
  double lowerRed[2] = {};
  for (int fire : {0, 1}) {
    auto flame = std::make_shared<DS_FlameLight>();
    flame->hazeEnabled.value = 0;
    flame->fireEnabled.value = fire;
    Start(320, 200, flame, Png(32, 20, [](int, int) { return 0xFF404040u; }), kStretch, modules);
    Frame(2);
    if (fire) Save("flame_band");
    for (int y = 150; y < 200; ++y)
      for (int x = 0; x < 320; ++x) lowerRed[fire] += Red(Pixel(x, y)) / (50.0 * 320);
    // The band starts at 35 % of the height (row 70).
    for (int x = 0; x < 320; x += 7) EXPECT_EQ(Pixel(x, 40), 0xFF404040u) << "fire " << fire << " x " << x;
  }
  EXPECT_NEAR(lowerRed[0], 0x40, 1);
  EXPECT_GT(lowerRed[1], lowerRed[0] + 20);
}

// With nothing drawn over its picture, the flame layer's haze reads the picture
// and lays the fire band itself instead of drawing both into a target first. The
// slide must look as when an object on it (a fire of no size, which draws
// nothing) has the picture and band drawn first: the band in the same place.
TEST_F(LayerRender, HazeOverTheUntouchedPictureLooksAsOverTheDrawnSlide) {
  ModuleResources pack;
  auto modules = [&](std::u16string_view m, const ResourceId& type, uint32_t id) { return pack.Find(m, type, id); };
  std::vector<uint32_t> frames[2];
  for (int drawnFirst : {0, 1}) {
    std::shared_ptr<DS_FireFX> nothing;
    if (drawnFirst) {
      nothing = std::make_shared<DS_FireFX>();
      for (auto& corner : nothing->quad.corners) corner.value = {0, 0, 0};
    }
    Start(320, 200, std::make_shared<DS_FlameLight>(), RampPicture(), kStretch, modules, nothing);
    Frame(2);
    Save(drawnFirst ? "flame_haze_over_target" : "flame_haze_over_picture");
    frames[drawnFirst] = pixels_;
  }
  double sum = 0;
  int far = 0, burning = 0;
  for (size_t i = 0; i < frames[0].size(); ++i) {
    int worst = 0;
    for (int shift : {0, 8, 16}) {
      const int d = std::abs(int(frames[0][i] >> shift & 255) - int(frames[1][i] >> shift & 255));
      worst = std::max(worst, d);
      sum += d;
    }
    far += worst > 24 ? 1 : 0;
    burning += i >= frames[0].size() / 2 && Red(frames[0][i]) > 250 && Green(frames[0][i]) > 150 ? 1 : 0;
  }
  EXPECT_GT(burning, 500);  // the band is there at all
  EXPECT_LT(sum / (3.0 * double(frames[0].size())), 1.5);
  EXPECT_LT(far, int(frames[0].size() / 100));
}

// Any non-zero `hazeEnabled` draws the haze over the slide drawn off-screen, and a
// haze effect we have no program for gets our own (said in the log): both look
// as the built-in haze switched on with 1. An object drawn over the picture first
// makes the haze read the off-screen target.
TEST_F(LayerRender, EveryHazeSwitchedOnDrawsTheSameHaze) {
  ModuleResources pack;
  auto modules = [&](std::u16string_view m, const ResourceId& type, uint32_t id) { return pack.Find(m, type, id); };
  const struct {
    int enabled;
    DS_ResKey effect;
  } cases[] = {{1, {u"common_res.dll", 63}}, {2, {u"common_res.dll", 63}}, {1, {u"heat.fxo", 4}}, {-1, {u"heat.fxo", 4}}};
  std::vector<uint32_t> want, without;
  for (int haze : {0, 1}) {
    auto flame = std::make_shared<DS_FlameLight>();
    flame->hazeEnabled.value = haze;
    flame->fireEnabled.value = 0;
    auto nothing = std::make_shared<DS_FireFX>();
    for (auto& corner : nothing->quad.corners) corner.value = {0, 0, 0};
    Start(320, 200, flame, RampPicture(), kStretch, modules, nothing);
    Frame(2);
    (haze ? want : without) = pixels_;
  }
  ASSERT_NE(want, without) << "the haze moves the picture about";
  for (const auto& c : cases) {
    auto flame = std::make_shared<DS_FlameLight>();
    flame->hazeEnabled.value = c.enabled;
    flame->fireEnabled.value = 0;
    flame->haze.hazeEffectFile.key = c.effect;
    auto nothing = std::make_shared<DS_FireFX>();
    for (auto& corner : nothing->quad.corners) corner.value = {0, 0, 0};
    Start(320, 200, flame, RampPicture(), kStretch, modules, nothing);
    Frame(2);
    if (c.enabled == 2) Save("flame_haze_enabled_2");
    auto& played = static_cast<DS_FlameLight&>(*host_->slideShow()->slides[0]->layer);
    EXPECT_EQ(played.hazeEnabled.value, c.enabled);
    EXPECT_TRUE(pixels_ == want) << "hazeEnabled " << c.enabled << " " << ToUtf8(c.effect.path);
    EXPECT_EQ(device_->GetLog().Mentions("effect \"heat.fxo\" 4 is not one of ours"), c.effect.path == u"heat.fxo");
  }
}

// With no refraction depth and no highlights the water shows the picture
// exactly where the plain layer would: same layout for every picture position.
TEST_F(LayerRender, CalmWaterWithoutDepthLiesWhereThePictureLies) {
  for (int mode : {kStretch, kFit, kFill}) {
    auto plain = std::make_shared<DS_2D_Light>();
    Start(320, 200, plain, RampPicture(), mode);
    Frame(0.5);
    std::vector<uint32_t> want = pixels_;
    auto water = std::make_shared<DS_WaterRingLight>();
    water->refractionDepth.value = 0;
    water->specularLevel.Set(0);
    Start(320, 200, water, RampPicture(), mode);
    Frame(0.5);
    Save("water_ring_depth0_mode" + std::to_string(mode));
    int off = 0;
    for (int y = 2; y < 198; y += 3)
      for (int x = 2; x < 318; x += 3) {
        uint32_t a = pixels_[size_t(y) * 320 + x], b = want[size_t(y) * 320 + x];
        if (std::abs(Red(a) - Red(b)) > 6 || std::abs(Green(a) - Green(b)) > 6) ++off;
      }
    EXPECT_EQ(off, 0) << "mode " << mode;
  }
}

TEST_F(LayerRender, RingsRefractThePicture) {
  auto water = std::make_shared<DS_WaterRingLight>();
  water->dropRate.Set(600);  // ten drops a second
  water->dropStrength.value = 100;
  Start(320, 240, water, RampPicture());
  double t = 0;
  for (int i = 0; i < 20; ++i, t += 0.03) Frame(t);
  Save("water_ring_rings");
  // The lookup still follows the picture on the whole, but the rings move it about.
  int moved = 0;
  for (int x = 20; x < 300; x += 10) {
    int expect = (x * 255) / 320;
    if (std::abs(Red(Pixel(x, 120)) - expect) > 6) ++moved;
    EXPECT_NEAR(Red(Pixel(x, 120)), expect, 60) << x;
  }
  EXPECT_GT(moved, 0);
}

// The glass ball at the centre of the screen shows the middle of the slide
// (no sway with motion 0); near the rim the hemisphere's slope shifts the
// lookup outwards.
TEST_F(LayerRender, GlassBallRefractsTheSlide) {
  auto ball = std::make_shared<DS_GlassBallLight>();
  ball->motion.value = 0;
  ball->showHighlight1.value = 0;
  ball->showHighlight2.value = 0;
  ball->gradientTop.value = 0x00FF0000;  // blue
  ball->gradientBottom.value = 0x00FF0000;
  Start(400, 300, ball, RampPicture(), kStretch);
  Frame(0.1);
  Save("glass_ball_marked");
  uint32_t centre = Pixel(200, 150);
  EXPECT_NEAR(Red(centre), 128, 6);
  EXPECT_NEAR(Green(centre), 128, 6);
  // Outside the ball: the background.
  EXPECT_EQ(Pixel(2, 2), 0xFF0000FFu);
  // Along the middle row the lookup grows from left to right, faster than the
  // flat picture near the rim (the slope pushes it outwards).
  int last = -1;
  for (int x = 130; x <= 270; x += 20) {
    int r = Red(Pixel(x, 150));
    EXPECT_GT(r, last) << x;
    last = r;
  }
}

TEST_F(LayerRender, LakeMirrorsTheBandAboveTheWaterline) {
  // Blue sky, a red band just above the waterline (y 480 of 768 with the defaults), green below.
  std::vector<uint8_t> pic = Png(256, 192, [](int, int y) {
    return y < 100 ? 0xFF0000FFu : y < 120 ? 0xFFFF0000u : 0xFF00FF00u;
  });
  auto lake = std::make_shared<FakeLake2D>();
  lake->tintAlpha.Set(0);
  Start(256, 192, lake, pic, kStretch);
  Frame(0);
  Save("lake_marked");
  // The waterline is at 0.625 x 192 = 120: just below it the red band shows
  // upside down, lower down the blue sky; above it the picture is untouched.
  EXPECT_GT(Red(Pixel(128, 125)), 200);
  EXPECT_LT(Red(Pixel(128, 180)), 60);
  EXPECT_GT(int(Pixel(128, 180) & 255), 180);
  EXPECT_EQ(Pixel(128, 60), 0xFF0000FFu);
}

struct Variant {
  const char* name;
  std::function<std::shared_ptr<DS_2D_Light>()> make;
  bool sameAfterReset;  // the water starts calm again after a reset
};

const Variant kVariants[] = {
    {"flame", [] { return std::make_shared<DS_FlameLight>(); }, true},
    {"glass_ball", [] { return std::make_shared<DS_GlassBallLight>(); }, true},
    {"matrix_code", [] {
       auto m = std::make_shared<DS_MatrixCodeLight>();
       m->glyphColor.value = 0x0000FF00;
       return m;
     }, false},  // the simulation steps with every drawn frame
    {"underwater", [] { return std::make_shared<FakeUndervater>(); }, true},
    {"lake", [] { return std::make_shared<FakeLake2D>(); }, true},
    {"water_ring", [] { return std::make_shared<DS_WaterRingLight>(); }, false},
};

// Garbage at an edge (a row or column of a target never drawn, a lookup beyond
// the picture) breaks the picture there: every edge pixel must be close to the
// pixel two inwards, the picture running smoothly out to the screen's edge.
int EdgeBreaks(const std::vector<uint32_t>& px, int w, int h) {
  auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; };
  auto far = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 48) return true;
    return false;
  };
  int breaks = 0;
  for (int x = 0; x < w; x += std::max(1, w / 200)) breaks += far(at(x, 0), at(x, 2)) + far(at(x, h - 1), at(x, h - 3));
  for (int y = 0; y < h; y += std::max(1, h / 200)) breaks += far(at(0, y), at(2, y)) + far(at(w - 1, y), at(w - 3, y));
  return breaks;
}

TEST_F(LayerRender, EveryVariantDrawsAtAwkwardSizesWithoutGarbageAtTheEdges) {
  for (const Variant& v : kVariants)
    for (auto [w, h] : {std::pair{1, 1}, {333, 187}, {7680, 4320}}) {
      // The one pixel of a 1 x 1 screen shows the picture's top-left corner, the
      // ramp's black: a picture of one colour tells garbage from the picture there.
      Start(w, h, v.make(), w == 1 ? Png(8, 6, [](int, int) { return 0xFF4080C0u; }) : RampPicture(), kFill);
      Frame(0.2);
      Frame(0.4);
      const std::string what = std::string(v.name) + " " + std::to_string(w) + "x" + std::to_string(h);
      if (w == 333) Save(std::string("edges_") + v.name);
      const bool picture = std::string(v.name) != "matrix_code" && std::string(v.name) != "glass_ball";
      if (w == 1) {
        // The falling code draws its own glyphs; the glass ball its background
        // there; the lake's tint and the rings' highlights may tinge the picture.
        if (!picture) continue;
        for (int shift : {0, 8, 16})
          EXPECT_NEAR(int(Pixel(0, 0) >> shift & 255), int(0xFF4080C0u >> shift & 255), 16) << what;
        continue;
      }
      EXPECT_EQ(EdgeBreaks(pixels_, w, h), 0) << what;
      if (!picture) continue;
      // Fill covers the screen: no pixel of the edges is left black.
      int black = 0;
      for (int x = 0; x < w; x += std::max(1, w / 50)) black += (Pixel(x, 0) & 0xFFFFFF) == 0 ? 1 : 0;
      for (int y = 0; y < h; y += std::max(1, h / 50)) black += (Pixel(w - 1, y) & 0xFFFFFF) == 0 ? 1 : 0;
      EXPECT_EQ(black, 0) << what;
    }
}

// Changing the picture position while the slide plays lays it out as a slide
// started in that position: the same frame.
TEST_F(LayerRender, APicturePositionChangeAtRunTimeRelaysTheLayer) {
  for (const Variant& v : kVariants) {
    Start(320, 200, v.make(), RampPicture(), kFill);
    Frame(0.2);
    Frame(0.4);
    const std::vector<uint32_t> want = pixels_;
    Start(320, 200, v.make(), RampPicture(), kFit);
    Frame(0.2);
    host_->SetPicturePosition(kFill);
    Frame(0.4);
    int off = 0;
    for (size_t i = 0; i < want.size(); ++i)
      for (int shift : {0, 8, 16}) off += std::abs(int(pixels_[i] >> shift & 255) - int(want[i] >> shift & 255)) > 8;
    EXPECT_EQ(off, 0) << v.name;
  }
}

// After a device loss and reset the slide draws on as a slide that never lost
// its device: exactly for all but the water rings, whose ripples lived in the
// targets the device lost (the water starts calm again): for them all but a
// few pixels.
TEST_F(LayerRender, DeviceLossAndResetKeepTheTargets) {
  for (const Variant& v : kVariants) {
    Start(320, 200, v.make(), RampPicture(), kFit);
    Frame(1);
    Frame(1);
    const std::vector<uint32_t> unbroken = pixels_;
    Start(320, 200, v.make(), RampPicture(), kFit);
    Frame(1);
    std::vector<uint32_t> before = pixels_;
    ASSERT_TRUE(device_->Reset()) << v.name;
    Frame(1);
    Save(std::string("reset_") + v.name);
    if (v.sameAfterReset) EXPECT_EQ(pixels_, before) << v.name;
    int off = 0;
    for (size_t i = 0; i < unbroken.size(); ++i)
      for (int shift : {0, 8, 16}) off += std::abs(int(pixels_[i] >> shift & 255) - int(unbroken[i] >> shift & 255)) > 8;
    if (std::string(v.name) == "water_ring") EXPECT_LT(off, int(unbroken.size()) * 3 / 50) << v.name;
    else EXPECT_EQ(off, 0) << v.name;
  }
}

}  // namespace
}  // namespace mirevale
