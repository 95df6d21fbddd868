// Pictures, meshes and text on the device, and one composed picture to look at.

#include "gfx/font.h"
#include "gfx/math.h"
#include "gfx/mesh.h"
#include "gfx/picture.h"
#include "gl_fixture.h"
#include "support/png.h"

namespace mirevale::gfx::testing {
namespace {

std::vector<uint8_t> CheckerPng(int w, int h) {
  std::vector<uint32_t> rgba(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgba[size_t(y) * w + x] = ((x / 8) + (y / 8)) % 2 ? 0xFF783C28 : 0xFF5AC8E6;
  return test::EncodePng(w, h, rgba);
}

class ResourceRender : public GlTest {
 protected:
  void SetUp() override { SetUpDevice(256, 192); }
};

TEST_F(ResourceRender, PictureTextureReportsItsSourceSizeAndBadBytesGiveNone) {
  PictureSize size;
  std::string error;
  auto png = CheckerPng(40, 24);
  auto tex = CreateTextureFromPicture(*device_, png, &size, &error);
  ASSERT_TRUE(tex) << error;
  EXPECT_EQ(size.width, 40);
  EXPECT_EQ(size.height, 24);
  EXPECT_EQ(tex->Width(), 40);
  png.resize(30);
  EXPECT_FALSE(CreateTextureFromPicture(*device_, png, &size, &error));
  EXPECT_FALSE(error.empty());
  // The player goes on with the empty texture: a stage without one reads opaque black.
  device_->SetTexture(0, nullptr);
  device_->Stage(0).colorOp = TextureOp::SelectArg1;
  DrawScreenQuad(0, 0, 8, 8, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(4, 4), 0xFF000000u);
}

// A picture's texels let go and made again in the same texture object: black
// while it has none, its texels again after an update. The unit it stayed bound
// to must not keep the freed GL name for bound: a new texture may get that name.
TEST_F(ResourceRender, EvictedTexturesDrawBlackAndComeBackInTheSameObject) {
  device_->Stage(0).colorOp = TextureOp::SelectArg1;
  TextureDesc desc;
  desc.width = desc.height = 4;
  desc.resident = false;
  auto picture = device_->CreateTexture(desc);
  ASSERT_TRUE(picture);
  EXPECT_FALSE(picture->Resident());
  device_->SetTexture(0, picture.get());
  DrawScreenQuad(0, 0, 8, 8, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(4, 4), 0xFF000000u) << "no texels yet: opaque black";

  const std::vector<uint32_t> red(16, 0xFFFF0000u), green(16, 0xFF00FF00u);
  ASSERT_TRUE(picture->Update(0, {0, 0, 4, 4}, red.data(), 16));
  EXPECT_TRUE(picture->Resident());
  DrawScreenQuad(0, 0, 8, 8, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);

  picture->Evict();  // still bound to unit 0
  EXPECT_FALSE(picture->Resident());
  EXPECT_FALSE(picture->IsLost());
  DrawScreenQuad(0, 0, 8, 8, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(4, 4), 0xFF000000u);

  auto other = MakeTexture(4, 4, green);  // may take the freed name
  device_->SetTexture(0, other.get());
  DrawScreenQuad(0, 0, 8, 8, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(4, 4), 0xFF00FF00u);

  // Back in two bands of rows, as uploads spread over frames come.
  ASSERT_TRUE(picture->Update(0, {0, 0, 4, 2}, red.data(), 16));
  ASSERT_TRUE(picture->Update(0, {0, 2, 4, 4}, red.data(), 16));
  device_->SetTexture(0, picture.get());
  DrawScreenQuad(0, 0, 8, 8, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(4, 1), 0xFFFF0000u);
  EXPECT_EQ(Pixel(4, 6), 0xFFFF0000u);
}

// One picture following another takes its storage instead of making new: the
// one that gave it draws black and can be made again, the one that took it
// draws what is written into it; pictures of another size or still holding
// texels cannot take it.
TEST_F(ResourceRender, AnEvictedTextureTakesTheStorageOfOneOfItsSize) {
  device_->Stage(0).colorOp = TextureOp::SelectArg1;
  TextureDesc desc;
  desc.width = desc.height = 4;
  desc.resident = false;
  auto first = device_->CreateTexture(desc);
  auto second = device_->CreateTexture(desc);
  desc.width = 8;
  auto wider = device_->CreateTexture(desc);
  const std::vector<uint32_t> red(16, 0xFFFF0000u), green(16, 0xFF00FF00u);
  ASSERT_TRUE(first->Update(0, {0, 0, 4, 4}, red.data(), 16));
  device_->SetTexture(0, first.get());
  DrawScreenQuad(0, 0, 8, 8, 0xFFFFFFFF);  // bound and drawn before it changes hands

  EXPECT_FALSE(second->TakeStorage(*second)) << "from itself";
  EXPECT_FALSE(wider->TakeStorage(*first)) << "another size";
  ASSERT_TRUE(second->TakeStorage(*first));
  EXPECT_TRUE(second->Resident());
  EXPECT_FALSE(first->Resident());
  EXPECT_FALSE(second->TakeStorage(*first)) << "the taker holds texels now, the giver none";

  DrawScreenQuad(0, 0, 8, 8, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(4, 4), 0xFF000000u) << "the giver, still bound, has no texels";
  ASSERT_TRUE(second->Update(0, {0, 0, 4, 4}, green.data(), 16));
  device_->SetTexture(0, second.get());
  DrawScreenQuad(0, 0, 8, 8, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(4, 4), 0xFF00FF00u);

  ASSERT_TRUE(first->Update(0, {0, 0, 4, 4}, red.data(), 16));
  device_->SetTexture(0, first.get());
  DrawScreenQuad(0, 0, 8, 8, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u) << "the giver made again, in storage of its own";
  device_->SetTexture(0, second.get());
  DrawScreenQuad(0, 0, 8, 8, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(4, 4), 0xFF00FF00u);
}

TEST_F(ResourceRender, ComposedScene) {
  device_->Clear(kClearTarget | kClearDepth, 0xFF101828, 1);
  // Background picture over the whole target.
  std::string error;
  auto bg = CreateTextureFromPicture(*device_, CheckerPng(64, 48), nullptr, &error);
  ASSERT_TRUE(bg) << error;
  device_->SetTexture(0, bg.get());
  device_->Stage(0).colorOp = TextureOp::Modulate;
  device_->Sampler(0).minFilter = device_->Sampler(0).magFilter = Filter::Linear;
  DrawScreenQuad(0, 0, 256, 192, 0xFF909090);

  // A lit pyramid from a .x file, seen from the front, with a specular highlight.
  const std::string x =
      "xof 0303txt 0032\nMesh {\n 5;\n"
      " -1.0;-1.0;-1.0;, 1.0;-1.0;-1.0;, 1.0;-1.0;1.0;, -1.0;-1.0;1.0;, 0.0;1.2;0.0;;\n"
      " 4;\n 3;0,4,1;, 3;1,4,2;, 3;2,4,3;, 3;3,4,0;;\n}\n";
  auto data = ReadMesh({reinterpret_cast<const uint8_t*>(x.data()), x.size()}, &error);
  ASSERT_TRUE(data) << error;
  auto mesh = CreateMesh(*device_, *data);
  ASSERT_TRUE(mesh);
  device_->SetTransform(TransformKind::World, RotationY(0.5f) * Translation(0, -0.2f, 0));
  device_->SetTransform(TransformKind::View, LookAtLH({0, 0.5f, -4}, {0, 0, 0}, {0, 1, 0}));
  device_->SetTransform(TransformKind::Projection, PerspectiveFovLH(kPi / 4, 256.0f / 192, 1, 100));
  DirectionalLight light;
  light.diffuse = {1, 0.9f, 0.7f, 1};
  light.specular = {1, 1, 1, 1};
  light.direction = Normalize({0.6f, -0.4f, 1});
  device_->SetLight(light);
  device_->LightEnable(true);
  Material m;
  m.diffuse = {0.3f, 0.5f, 0.9f, 1};
  m.ambient = {1, 1, 1, 1};
  m.specular = {0.8f, 0.8f, 0.8f, 1};
  m.power = 12;
  device_->SetMaterial(m);
  RenderStates& rs = device_->States();
  rs.lighting = rs.specular = rs.depthTest = true;
  rs.ambient = 0xFF202020;
  rs.cull = Cull::CounterClockwise;
  device_->Stage(0).colorOp = TextureOp::SelectArg1;
  device_->Stage(0).colorArg1 = TextureArg::Diffuse;
  mesh->Draw(*device_);
  rs.lighting = rs.specular = rs.depthTest = false;
  rs.cull = Cull::None;

  // Text through a font texture, alpha blended.
  auto font = Font::Create({"DejaVu Sans", 28, 700, false}, &error);
  ASSERT_TRUE(font) << error;
  TextExtent e;
  auto text = font->RenderToTexture(*device_, u"Mirevale", 0xFFFFF0C0, &e);
  ASSERT_TRUE(text);
  device_->SetTexture(0, text.get());
  device_->Stage(0).colorOp = TextureOp::SelectArg1;
  device_->Stage(0).colorArg1 = TextureArg::Texture;
  device_->Stage(0).alphaOp = TextureOp::SelectArg1;
  device_->Stage(0).alphaArg1 = TextureArg::Texture;
  rs.alphaBlend = true;
  rs.srcBlend = Blend::SrcAlpha;
  rs.destBlend = Blend::InvSrcAlpha;
  DrawScreenQuad(8, 150, 8 + float(e.width), 150 + float(e.height), 0xFFFFFFFF);
  rs.alphaBlend = false;
  SavePng("composed_scene");

  // The pyramid's front covers the centre and is brighter blue than red.
  Rgba centre = Split(Pixel(128, 100));
  EXPECT_GT(centre.b, centre.r + 40);
  // Somewhere in the text's box is the text colour.
  bool ink = false;
  for (int y = 150; y < 150 + e.height && !ink; ++y)
    for (int x = 8; x < 8 + e.width && !ink; ++x) ink = ColorNear(Pixel(x, y), 0xFFFFF0C0, 2);
  EXPECT_TRUE(ink);
}

}  // namespace
}  // namespace mirevale::gfx::testing
