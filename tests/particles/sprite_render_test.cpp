// Sprite arrays drawn on EGL through the layer: one sprite placed by hand over
// a picture of one colour, its pixels read back.
#include <gtest/gtest.h>

#include "particles/fish.h"
#include "particles/sprite_array.h"
#include "support/gl_scene.h"

namespace mirevale {
namespace {

constexpr int kSize = 32;

uint32_t Channel(uint32_t argb, int shift) { return argb >> shift & 0xFF; }

class SpriteRender : public test::GlSceneTest {
 protected:
  void SetUp() override { Start(kSize, kSize); }

  // As large as the target: picture pixels are screen pixels.
  void Background(uint32_t argb) { SetPicture(Solid(kSize, kSize, argb)); }

  // One sprite of the given picture centred at (16, 16), 16 x 8 pixels.
  DS_SpriteArrayObj& Sprite(const DS_FishConstructor& c, std::shared_ptr<gfx::Texture> picture) {
    auto obj = std::static_pointer_cast<DS_SpriteArrayObj>(c.CreateObject());
    objects_.push_back(obj);
    obj->frames.textures = {std::move(picture)};
    SpriteParticle& p = obj->particles[0];
    p.center = {16, 16, 0};
    p.halfWidth = 8, p.halfHeight = 4;
    p.axisU = {1, 0, 0}, p.axisV = {0, 1, 0};
    p.fade = 1;
    obj->owner->Colour(p);
    obj->BuildQuads();
    return *obj;
  }
};

TEST_F(SpriteRender, ASpriteCoversItsRectangleInItsColour) {
  Background(0xFF000000);
  DS_FishConstructor c;
  c.color.Set(0x0000FFu);  // red is the lowest byte
  Sprite(c, Texture(1, 1, {0xFFFFFFFF}));
  Render();
  // x 8..23, y 12..19.
  for (auto [x, y] : {std::pair{8, 12}, {23, 12}, {8, 19}, {23, 19}, {16, 16}})
    EXPECT_EQ(At(x, y), 0xFF0000u) << x << "," << y;
  for (auto [x, y] : {std::pair{7, 16}, {24, 16}, {16, 11}, {16, 20}}) EXPECT_EQ(At(x, y), 0u) << x << "," << y;
}

TEST_F(SpriteRender, AdditiveAddsWhereAlphaBlendingMixes) {
  const struct {
    int blendMode;
    bool overlay;
    uint32_t want;  // grey level over a 0x40 picture of a half-transparent 0x80 sprite
  } cases[] = {
      {0, false, 0x60},  // 0x80 x 127/255 + 0x40 x 128/255
      {1, false, 0x80},  // 0x80 x 127/255 + 0x40
      {2, false, 0x80},  // any mode but 0 adds
      {-1, false, 0x80},
  };
  for (const auto& k : cases) {
    objects_.clear();
    Background(0xFF404040);
    DS_FishConstructor c;
    c.color.Set(0x808080u);
    c.transparency.Set(50);
    c.blendMode.Set(k.blendMode);
    Sprite(c, Texture(1, 1, {0xFFFFFFFF}));
    Render();
    EXPECT_NEAR(int(Channel(At(16, 16), 8)), int(k.want), 2) << k.blendMode;
  }
}

TEST_F(SpriteRender, FlipsExchangeTheTextureEdges) {
  // Left texel red, right texel green; top row of the 1 x 2 picture blue, bottom white.
  const struct {
    int flipH, flipV;
    uint32_t left, top;
  } cases[] = {{0, 0, 0xFF0000, 0x0000FF}, {1, 0, 0x00FF00, 0x0000FF}, {0, 1, 0xFF0000, 0xFFFFFF}};
  for (const auto& k : cases) {
    objects_.clear();
    Background(0xFF000000);
    DS_FishConstructor c;
    c.flipHorizontal.Set(k.flipH);
    c.flipVertical.Set(k.flipV);
    auto& h = Sprite(c, Texture(2, 1, {0xFFFF0000, 0xFF00FF00}));
    auto& v = Sprite(c, Texture(1, 2, {0xFF0000FF, 0xFFFFFFFF}));
    h.particles[0].center.y = 6;
    h.BuildQuads();
    v.particles[0].center.y = 26;
    v.BuildQuads();
    device_->Sampler(0).minFilter = device_->Sampler(0).magFilter = gfx::Filter::Point;
    Render();
    EXPECT_EQ(At(10, 6), k.left) << k.flipH << k.flipV;   // the left half of the top sprite
    EXPECT_EQ(At(16, 23), k.top) << k.flipH << k.flipV;   // the top half of the bottom sprite
  }
}

TEST_F(SpriteRender, TheOverlayIsLaidOverTheBasePicture) {
  Background(0xFF000000);
  DS_FishConstructor c;
  c.blendMode.Set(1);  // with an overlay the first pass still blends by alpha
  auto& s = Sprite(c, Texture(1, 1, {0xFFFF0000}));
  // Blue and opaque on the left, transparent on the right.
  s.overlayTexture = Texture(2, 1, {0xFF0000FF, 0x000000FF});
  device_->Sampler(0).minFilter = device_->Sampler(0).magFilter = gfx::Filter::Point;
  Render();
  EXPECT_EQ(At(10, 16), 0xFF00FFu);  // red, then blue added by the additive overlay
  EXPECT_EQ(At(21, 16), 0xFF0000u);  // the overlay adds nothing where it is transparent
  // Alpha-blended overlay: blue replaces red on the left.
  c.blendMode.Set(0);
  objects_.clear();
  auto& t = Sprite(c, Texture(1, 1, {0xFFFF0000}));
  t.overlayTexture = Texture(2, 1, {0xFF0000FF, 0x000000FF});
  Render();
  EXPECT_EQ(At(10, 16), 0x0000FFu);
  EXPECT_EQ(At(21, 16), 0xFF0000u);
}

TEST_F(SpriteRender, QuadsBeyondSixteenBitIndicesAreDrawnWhereTheyBelong) {
  // 16,384 quads are 65,536 vertices, the last that 16-bit indices reach; one
  // more quad needs 32-bit indices, or it would wrap onto the first quads.
  const uint32_t counts[] = {16384, 16385, 20000};
  for (uint32_t n : counts) {
    objects_.clear();
    Background(0xFF000000);
    DS_FishConstructor c;
    c.count.Set(n);
    auto& s = Sprite(c, Texture(1, 1, {0xFFFFFFFF}));
    for (SpriteParticle& p : s.particles) p.halfWidth = p.halfHeight = 0;  // invisible
    auto place = [&](uint32_t i, float x, float y) {
      SpriteParticle& p = s.particles[i];
      p.center = {x, y, 0};
      p.halfWidth = p.halfHeight = 2;
      p.axisU = {1, 0, 0}, p.axisV = {0, 1, 0};
    };
    place(0, 6, 6);
    place(n - 1, 25, 25);
    s.BuildQuads();
    EXPECT_EQ(s.IndexFormat(), n > 16384 ? gfx::IndexFormat::U32 : gfx::IndexFormat::U16) << n;
    Render();
    EXPECT_EQ(At(6, 6), 0xFFFFFFu) << n;
    EXPECT_EQ(At(25, 25), 0xFFFFFFu) << n << ": the last quad is missing";
    EXPECT_EQ(At(16, 16), 0u) << n;
  }
}

}  // namespace
}  // namespace mirevale
