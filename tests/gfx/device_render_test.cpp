// Render tests of the fixed-function paths. Every expected value is worked out from the
// Direct3D 9 rules in the comments beside it.
#include <cmath>

#include "gfx/math.h"
#include "gl_fixture.h"

namespace mirevale::gfx::testing {
namespace {

class DeviceRender : public GlTest {};

TEST_F(DeviceRender, PretransformedQuadMapsEachTexelOntoOnePixel) {
  // An 8x4 texture drawn from (-0.5, -0.5) to (7.5, 3.5): texel (x, y) lands on pixel (x, y)
  // exactly, so even linear filtering reproduces every texel.
  std::vector<uint32_t> texels;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) texels.push_back(0xFF000055u | (x * 32) << 16 | (y * 64) << 8);
  auto tex = MakeTexture(8, 4, texels);
  device_->Sampler(0).minFilter = device_->Sampler(0).magFilter = Filter::Linear;
  device_->Stage(0).colorOp = TextureOp::SelectArg1;
  device_->SetTexture(0, tex.get());
  device_->Clear(kClearTarget, 0xFF000000, 1);
  DrawScreenQuad(0, 0, 8, 4, 0xFFFFFFFF);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(ColorNear(Pixel(x, y), texels[y * 8 + x], 0)) << x << "," << y;
  EXPECT_EQ(Pixel(8, 0), 0xFF000000u);  // nothing spills over the edge
  EXPECT_EQ(Pixel(0, 4), 0xFF000000u);
}

struct StageCase {
  const char* name;
  StageState s0, s1;
  uint32_t expect;
};

StageState Stage(TextureOp cop, TextureArg c1, TextureArg c2, TextureOp aop, TextureArg a1,
                 TextureArg a2) {
  StageState s;
  s.colorOp = cop, s.colorArg1 = c1, s.colorArg2 = c2;
  s.alphaOp = aop, s.alphaArg1 = a1, s.alphaArg2 = a2;
  return s;
}

constexpr auto T = TextureArg::Texture, D = TextureArg::Diffuse, C = TextureArg::Current,
               F = TextureArg::TFactor;
constexpr auto Sel1 = TextureOp::SelectArg1, Sel2 = TextureOp::SelectArg2,
               Mod = TextureOp::Modulate, Off = TextureOp::Disable;

// Texture 0xC0804020, diffuse 0x80FF8040, texture factor 0x40204080. Modulate multiplies the
// channels as fractions of 255: 0x40 x 0x80 = 64 x 128 / 255 = 32.1 -> 0x20.
const StageCase kStageCases[] = {
    {"ModulateTextureDiffuse", Stage(Mod, T, D, Sel1, T, D), {}, 0xC0802008},
    {"SelectTextureColourDiffuseAlpha", Stage(Sel1, T, D, Sel2, T, D), {}, 0x80804020},
    {"SelectDiffuseColourModulateAlpha", Stage(Sel2, T, D, Mod, T, D), {}, 0x60FF8040},  // C0x80=96
    {"TextureFactor", Stage(Mod, T, F, Sel1, F, D), {}, 0x40101010},  // 0x80x0x20=16 ...
    {"StageOneModulatesCurrent", Stage(Sel1, T, D, Sel1, T, D), Stage(Mod, C, F, Sel1, C, D),
     0xC0101010},
    {"StageZeroDisabledGivesDiffuse", Stage(Off, T, D, Off, T, D), Stage(Sel1, T, D, Sel1, T, D),
     0x80FF8040},
};

class StageOps : public DeviceRender, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageOps, CombineAsDirect3DDoes) {
  const StageCase& c = GetParam();
  auto tex = MakeTexture(1, 1, {0xC0804020});
  device_->SetTexture(0, tex.get());
  device_->SetTexture(1, tex.get());
  device_->Stage(0) = c.s0;
  device_->Stage(1) = c.s1;
  device_->Stage(1).texCoordIndex = 0;
  device_->States().textureFactor = 0x40204080;
  DrawScreenQuad(0, 0, 16, 16, 0x80FF8040);
  EXPECT_TRUE(ColorNear(Pixel(5, 5), c.expect));
}

INSTANTIATE_TEST_SUITE_P(, StageOps, ::testing::ValuesIn(kStageCases),
                         [](const auto& i) { return std::string(i.param.name); });

struct AddressCase {
  const char* name;
  Address mode;
  const char* expect;  // A or B per pixel
};
// A 2x1 texture (A, B) over 8 pixels with u from -1 to 3: pixel i reads u = -0.75 + 0.5 i.
const AddressCase kAddressCases[] = {
    {"Wrap", Address::Wrap, "ABABABAB"},    // frac(u) < 0.5 reads A
    {"Clamp", Address::Clamp, "AAABBBBB"},  // u < 0 is the first texel, u > 1 the last
    {"Mirror", Address::Mirror, "BAABBAAB"},  // [1, 2) runs backwards, [-1, 0) too
};

class Addressing : public DeviceRender, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(Addressing, FollowsTheMode) {
  const uint32_t A = 0xFFFF0000, B = 0xFF0000FF;
  auto tex = MakeTexture(2, 1, {A, B});
  device_->SetTexture(0, tex.get());
  device_->Stage(0).colorOp = Sel1;
  device_->Sampler(0).addressU = device_->Sampler(0).addressV = GetParam().mode;
  DrawScreenQuad(0, 0, 8, 1, 0xFFFFFFFF, -1, 0, 3, 1);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(Pixel(i, 0), GetParam().expect[i] == 'A' ? A : B) << "pixel " << i;
}

INSTANTIATE_TEST_SUITE_P(, Addressing, ::testing::ValuesIn(kAddressCases),
                         [](const auto& i) { return std::string(i.param.name); });

struct BumpCase {
  const char* name;
  int8_t du, dv;
  float m00, m01, m10, m11;
  TextureOp op;
  float luminanceScale;
  int shift;  // texels the lookup moves right
  int scale;  // 1: full colour, 2: halved by the luminance term
};
// A V8U8 texel of 64 is 64/127 = 0.504 (Direct3D: 64/128 = 0.5); times 0.5 it moves the
// lookup of the 4-texel stage-1 texture by a quarter: one texel. u' = u + 00 du + 10 dv.
const BumpCase kBumpCases[] = {
    {"DuThroughM00", 64, 0, 0.5f, 0, 0, 0, TextureOp::BumpEnvMap, 0, 1, 1},
    {"DvThroughM10", 0, 64, 0, 0, 0.5f, 0, TextureOp::BumpEnvMap, 0, 1, 1},
    {"NegativeDu", -64, 0, 0.5f, 0, 0, 0, TextureOp::BumpEnvMap, 0, -1, 1},
    {"DuThroughM01MovesOnlyV", 64, 0, 0, 0.5f, 0, 0, TextureOp::BumpEnvMap, 0, 0, 1},
    // No luminance channel in V8U8: it reads 1, times scale 0.5 halves the stage-1 colour.
    {"LuminanceHalves", 64, 0, 0.5f, 0, 0, 0, TextureOp::BumpEnvMapLuminance, 0.5f, 1, 2},
};

class BumpEnv : public DeviceRender, public ::testing::WithParamInterface<BumpCase> {};

TEST_P(BumpEnv, OffsetsTheNextStage) {
  const BumpCase& c = GetParam();
  auto bump = device_->CreateTexture({1, 1, 1, Format::V8U8, Usage::Static});
  const int8_t texel[2] = {c.du, c.dv};
  ASSERT_TRUE(bump->Update(0, {0, 0, 1, 1}, texel, 2));
  const std::vector<uint32_t> colors = {0xFF800000, 0xFF008000, 0xFF000080, 0xFF808080};
  auto env = MakeTexture(4, 1, colors);
  device_->SetTexture(0, bump.get());
  device_->SetTexture(1, env.get());
  StageState& s0 = device_->Stage(0);
  s0.colorOp = c.op;
  s0.alphaOp = Off;
  s0.bumpMat[0][0] = c.m00, s0.bumpMat[0][1] = c.m01, s0.bumpMat[1][0] = c.m10,
  s0.bumpMat[1][1] = c.m11;
  s0.luminanceScale = c.luminanceScale;
  StageState& s1 = device_->Stage(1);
  s1.colorOp = Sel1;
  s1.colorArg1 = T;
  s1.texCoordIndex = 0;
  DrawScreenQuad(0, 0, 4, 1, 0xFFFFFFFF);
  for (int i = 0; i < 4; ++i) {
    uint32_t want = colors[(i + c.shift + 4) % 4];
    Rgba w = Split(want);
    want = 0xFF000000u | (w.r / c.scale) << 16 | (w.g / c.scale) << 8 | (w.b / c.scale);
    EXPECT_TRUE(ColorNear(Pixel(i, 0), want)) << "pixel " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(, BumpEnv, ::testing::ValuesIn(kBumpCases),
                         [](const auto& i) { return std::string(i.param.name); });

struct BlendCase {
  const char* name;
  Blend src, dest;
  uint32_t expect;
};
// Destination 0xFF204080, source colour 0x80C06000 (alpha 128/255 = 0.502).
// The colour-write mask keeps the back buffer's alpha at FF throughout.
const BlendCase kBlendCases[] = {
    {"OneZero", Blend::One, Blend::Zero, 0xFFC06000},
    // 0xC0 x 0.502 + 0x20 x 0.498 = 112.3; 0x60 x 0.502 + 0x40 x 0.498 = 80.1; 0x80 x 0.498 = 63.7
    {"SrcAlphaInvSrcAlpha", Blend::SrcAlpha, Blend::InvSrcAlpha, 0xFF705040},
    // 96.4 + 32 = 128.4; 48.2 + 64 = 112.2; 0 + 128
    {"SrcAlphaOne", Blend::SrcAlpha, Blend::One, 0xFF807080},
    {"ZeroOne", Blend::Zero, Blend::One, 0xFF204080},
    {"OneOne", Blend::One, Blend::One, 0xFFE0A080},
};

class Blending : public DeviceRender, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(Blending, UsesTheFactors) {
  device_->Clear(kClearTarget, 0xFF204080, 1);
  RenderStates& rs = device_->States();
  rs.colorWrite = kWriteRed | kWriteGreen | kWriteBlue;
  rs.alphaBlend = true;
  rs.srcBlend = GetParam().src;
  rs.destBlend = GetParam().dest;
  device_->Stage(0) = Stage(Sel1, D, D, Sel1, D, D);
  DrawScreenQuad(0, 0, 16, 16, 0x80C06000);
  EXPECT_TRUE(ColorNear(Pixel(3, 3), GetParam().expect));
}

INSTANTIATE_TEST_SUITE_P(, Blending, ::testing::ValuesIn(kBlendCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DeviceRender, CullingFollowsScreenWinding) {
  device_->Stage(0) = Stage(Sel1, D, D, Sel1, D, D);
  device_->SetFvf(kScreenFvf);
  // On screen (y down) this runs clockwise: right, then down-left.
  const ScreenVertex cw[3] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                              {16, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                              {0, 16, 0, 1, 0xFFFFFFFF, 0, 0}};
  const ScreenVertex ccw[3] = {cw[0], cw[2], cw[1]};
  struct {
    Cull cull;
    bool cwVisible, ccwVisible;
  } cases[] = {{Cull::CounterClockwise, true, false},
               {Cull::Clockwise, false, true},
               {Cull::None, true, true}};
  for (const auto& c : cases) {
    device_->States().cull = c.cull;
    for (int which = 0; which < 2; ++which) {
      device_->Clear(kClearTarget, 0xFF000000, 1);
      device_->DrawPrimitiveUP(Primitive::TriangleList, 1, which ? ccw : cw, sizeof(ScreenVertex));
      bool visible = Pixel(2, 2) == 0xFFFFFFFF;
      EXPECT_EQ(visible, which ? c.ccwVisible : c.cwVisible) << int(c.cull) << " " << which;
    }
  }
}

TEST_F(DeviceRender, DepthTestAndDepthWrites) {
  device_->Stage(0) = Stage(Sel1, D, D, Sel1, D, D);
  device_->SetFvf(kScreenFvf);
  auto quad = [&](float z, uint32_t color) {
    const ScreenVertex v[4] = {{-0.5f, -0.5f, z, 1, color, 0, 0},
                               {15.5f, -0.5f, z, 1, color, 0, 0},
                               {-0.5f, 15.5f, z, 1, color, 0, 0},
                               {15.5f, 15.5f, z, 1, color, 0, 0}};
    device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, v, sizeof(ScreenVertex));
  };
  struct {
    const char* name;
    bool test, write;
    uint32_t expect;
  } cases[] = {{"near quad kept", true, true, 0xFFFF0000},
               {"test off: last wins", false, true, 0xFF00FF00},
               {"writes off: nothing to test against", true, false, 0xFF00FF00}};
  for (const auto& c : cases) {
    device_->Clear(kClearTarget | kClearDepth, 0xFF000000, 1);
    device_->States().depthTest = c.test;
    device_->States().depthWrite = c.write;
    quad(0.5f, 0xFFFF0000);
    device_->States().depthWrite = true;
    quad(0.7f, 0xFF00FF00);
    EXPECT_EQ(Pixel(4, 4), c.expect) << c.name;
  }
}

TEST_F(DeviceRender, TransformedQuadCoversPixelsWhoseCentresItContains) {
  // Ortho over the 16x16 target with y down; world moves the 3x4 quad to (2, 3). Direct3D's
  // pixel centres are at integers and the top-left rule applies: x 2..4, y 3..6 are covered.
  struct V {
    float x, y, z;
    uint32_t c;
  };
  const V v[4] = {{0, 0, 0, 0xFFFFFFFF}, {3, 0, 0, 0xFFFFFFFF}, {0, 4, 0, 0xFFFFFFFF},
                  {3, 4, 0, 0xFFFFFFFF}};
  device_->SetTransform(TransformKind::Projection, OrthoOffCenterLH(0, 16, 16, 0, 0, 1));
  device_->SetTransform(TransformKind::World, Translation(2, 3, 0));
  device_->Stage(0) = Stage(Sel1, D, D, Sel1, D, D);
  device_->SetFvf(kFvfXyz | kFvfDiffuse);
  device_->Clear(kClearTarget, 0xFF000000, 1);
  device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, v, sizeof(V));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 7; ++x) {
      bool inside = x >= 2 && x <= 4 && y >= 3 && y <= 6;
      EXPECT_EQ(Pixel(x, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
    }
}

TEST_F(DeviceRender, LitQuadShowsTheSpecularHighlight) {
  // A quad facing the eye at z = 10 (corners +-5), light travelling along +z, local viewer.
  // Every corner sees the same half vector, so the whole quad has the corner's colour.
  struct V {
    float x, y, z, nx, ny, nz;
  };
  const V v[4] = {{-5, 5, 10, 0, 0, -1}, {5, 5, 10, 0, 0, -1}, {-5, -5, 10, 0, 0, -1},
                  {5, -5, 10, 0, 0, -1}};
  device_->SetTransform(TransformKind::Projection, PerspectiveFovLH(kPi / 2, 1, 1, 100));
  DirectionalLight light;
  light.diffuse = {1, 1, 1, 1};
  light.specular = {1, 1, 1, 1};
  light.direction = {0, 0, 1};
  device_->SetLight(light);
  device_->LightEnable(true);
  Material m;
  m.diffuse = {0.25f, 0.25f, 0.25f, 0.5f};
  m.specular = {0.5f, 0.5f, 0.5f, 1};
  m.power = 16;
  device_->SetMaterial(m);
  RenderStates& rs = device_->States();
  rs.lighting = true;
  device_->Stage(0) = Stage(Sel1, D, D, Sel1, D, D);
  device_->SetFvf(kFvfXyz | kFvfNormal);

  // Corner (5, 5, 10): V = -(5, 5, 10)/12.247, L = (0, 0, -1), H = normalize(L + V);
  // N.H = 1.8165 / 1.9061 = 0.9530; 0.9530^16 = 0.4636; specular 0.5 x 0.4636 = 0.2318.
  double vlen = std::sqrt(150.0), hz = 1 + 10 / vlen, hxy = 5 / vlen;
  double ndh = hz / std::sqrt(hz * hz + 2 * hxy * hxy);
  double spec = 0.5 * std::pow(ndh, 16);
  // Ambient: material ambient (1, 1, 1) x global ambient 0x40 (0.251) adds 0.251.
  struct {
    bool specular;
    uint32_t ambient;
    double value;
  } cases[] = {{false, 0, 0.25}, {true, 0, 0.25 + spec}, {false, 0xFF404040, 0.25 + 64 / 255.0}};
  for (const auto& c : cases) {
    rs.specular = c.specular;
    rs.ambient = c.ambient;
    m.ambient = {1, 1, 1, 1};
    device_->SetMaterial(m);
    device_->Clear(kClearTarget, 0xFF000000, 1);
    device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, v, sizeof(V));
    int level = int(std::lround(c.value * 255));
    EXPECT_TRUE(ColorNear(Pixel(8, 8), 0x80000000u | level << 16 | level << 8 | level))
        << "specular " << c.specular;
    EXPECT_EQ(Pixel(1, 1), 0xFF000000u);  // outside: the quad spans pixels 4..11
  }
  SavePng("lit_quad");
}

TEST_F(DeviceRender, LitVerticesWithAColourTakeItAsTheirDiffuseMaterial) {
  // Direct3D's default colour-vertex rule: a lit vertex's own diffuse colour replaces the
  // material's diffuse. Light straight on: N.L = 1, so the output is the vertex colour.
  struct V {
    float x, y, z, nx, ny, nz;
    uint32_t c;
  };
  const uint32_t c = 0x80604020;
  const V v[4] = {{-5, 5, 10, 0, 0, -1, c}, {5, 5, 10, 0, 0, -1, c}, {-5, -5, 10, 0, 0, -1, c},
                  {5, -5, 10, 0, 0, -1, c}};
  device_->SetTransform(TransformKind::Projection, PerspectiveFovLH(kPi / 2, 1, 1, 100));
  DirectionalLight light;
  light.direction = {0, 0, 1};
  device_->SetLight(light);
  device_->LightEnable(true);
  Material m;
  m.diffuse = {1, 1, 1, 1};
  device_->SetMaterial(m);
  device_->States().lighting = true;
  device_->Stage(0) = Stage(Sel1, D, D, Sel1, D, D);
  device_->SetFvf(kFvfXyz | kFvfNormal | kFvfDiffuse);
  device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, v, sizeof(V));
  EXPECT_TRUE(ColorNear(Pixel(8, 8), c));
}

TEST_F(DeviceRender, StagesReadTheirTextureCoordinateSet) {
  // Two coordinate sets; stage 0 reads set 1, which points at the right texel.
  struct V {
    float x, y, z, rhw;
    float u0, v0, u1, v1;
  };
  const V v[4] = {{-0.5f, -0.5f, 0, 1, 0, 0, 0.75f, 0}, {3.5f, -0.5f, 0, 1, 0, 0, 0.75f, 0},
                  {-0.5f, 3.5f, 0, 1, 0, 0, 0.75f, 1}, {3.5f, 3.5f, 0, 1, 0, 0, 0.75f, 1}};
  auto tex = MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
  device_->SetTexture(0, tex.get());
  device_->Stage(0).colorOp = Sel1;
  device_->SetFvf(kFvfXyzRhw | kFvfTex2);
  for (int set = 0; set < 2; ++set) {
    device_->Stage(0).texCoordIndex = uint8_t(set);
    device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, v, sizeof(V));
    EXPECT_EQ(Pixel(1, 1), set ? 0xFF00FF00u : 0xFFFF0000u);
  }
}

TEST_F(DeviceRender, AlphaOnlyAndSignedSixteenBitFormats) {
  // A8: colour reads 0, alpha from the texel.
  auto a8 = device_->CreateTexture({1, 1, 1, Format::A8, Usage::Static});
  const uint8_t alpha = 0x60;
  a8->Update(0, {0, 0, 1, 1}, &alpha, 1);
  device_->SetTexture(0, a8.get());
  device_->Stage(0) = Stage(Mod, T, D, Sel1, T, D);
  DrawScreenQuad(0, 0, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(1, 1), 0x60000000u);
  // V16U16: 16384 / 32767 = 0.5 through M00 = 0.5 moves a 4-texel lookup by one texel.
  auto bump = device_->CreateTexture({1, 1, 1, Format::V16U16, Usage::Static});
  const int16_t duv[2] = {16384, 0};
  bump->Update(0, {0, 0, 1, 1}, duv, 4);
  auto env = MakeTexture(4, 1, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
  device_->SetTexture(0, bump.get());
  device_->SetTexture(1, env.get());
  device_->Stage(0).colorOp = TextureOp::BumpEnvMap;
  device_->Stage(0).bumpMat[0][0] = 0.5f;
  device_->Stage(1) = Stage(Sel1, T, C, Off, T, C);
  device_->Stage(1).texCoordIndex = 0;
  DrawScreenQuad(0, 0, 4, 1, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(0, 0) & 0xFFFFFF, 0x000002u);
}

TEST_F(DeviceRender, RenderTargetReadsBackAsATexture) {
  auto rt = device_->CreateTexture({8, 8, 1, Format::A8R8G8B8, Usage::RenderTarget});
  device_->SetRenderTarget(rt.get());
  device_->Clear(kClearTarget, 0xFF0000FF, 1);
  device_->Stage(0) = Stage(Sel1, D, D, Sel1, D, D);
  DrawScreenQuad(0, 0, 8, 4, 0xFFFF0000);  // top half red
  EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(Pixel(1, 6), 0xFF0000FFu);

  device_->SetRenderTarget(nullptr);
  device_->Clear(kClearTarget, 0xFF000000, 1);
  device_->SetTexture(0, rt.get());
  device_->Stage(0) = Stage(Sel1, T, D, Sel1, T, D);
  DrawScreenQuad(4, 4, 12, 12, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(5, 5), 0xFFFF0000u);   // the target's top row is the texture's top row
  EXPECT_EQ(Pixel(5, 10), 0xFF0000FFu);
  EXPECT_EQ(Pixel(2, 2), 0xFF000000u);
  SavePng("render_target");
}

TEST_F(DeviceRender, LockedRegionReachesTheTexture) {
  auto tex = MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFF000000));
  Rect r{1, 2, 3, 4};
  LockedRect lr = tex->Lock(0, &r);
  ASSERT_TRUE(lr.bits);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      static_cast<uint32_t*>(static_cast<void*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch))[x] =
          0xFF00FF00;
  tex->Unlock();
  device_->SetTexture(0, tex.get());
  device_->Stage(0).colorOp = Sel1;
  DrawScreenQuad(0, 0, 4, 4, 0xFFFFFFFF);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      bool in = x >= 1 && x < 3 && y >= 2;
      EXPECT_EQ(Pixel(x, y), in ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
    }
  Rect outside{3, 3, 5, 4};
  EXPECT_FALSE(tex->Lock(0, &outside).bits);
}

TEST_F(DeviceRender, MipFilterPicksTheSmallerLevel) {
  auto tex = device_->CreateTexture({8, 8, 0, Format::A8R8G8B8, Usage::Static});
  ASSERT_EQ(tex->Levels(), 4);
  std::vector<uint32_t> red(64, 0xFFFF0000), green(16, 0xFF00FF00);
  tex->Update(0, {0, 0, 8, 8}, red.data(), 32);
  tex->Update(1, {0, 0, 4, 4}, green.data(), 16);
  device_->SetTexture(0, tex.get());
  device_->Stage(0).colorOp = Sel1;
  struct {
    Filter mip;
    uint32_t expect;
  } cases[] = {{Filter::None, 0xFFFF0000}, {Filter::Point, 0xFF00FF00}};
  for (const auto& c : cases) {
    device_->Sampler(0).mipFilter = c.mip;
    DrawScreenQuad(0, 0, 4, 4, 0xFFFFFFFF);  // 8 texels onto 4 pixels: level 1
    EXPECT_EQ(Pixel(1, 1), c.expect);
  }
}

TEST_F(DeviceRender, IndexedDrawFromDynamicBuffers) {
  auto vb = device_->CreateVertexBuffer(4 * sizeof(ScreenVertex), Usage::Dynamic);
  auto ib = device_->CreateIndexBuffer(6 * 2, IndexFormat::U16, Usage::Dynamic);
  auto* v = static_cast<ScreenVertex*>(vb->Lock(0, 0, true));
  ASSERT_TRUE(v);
  v[0] = {1.5f, 1.5f, 0, 1, 0xFF00FFFF, 0, 0};
  v[1] = {5.5f, 1.5f, 0, 1, 0xFF00FFFF, 0, 0};
  v[2] = {1.5f, 5.5f, 0, 1, 0xFF00FFFF, 0, 0};
  v[3] = {5.5f, 5.5f, 0, 1, 0xFF00FFFF, 0, 0};
  vb->Unlock();
  auto* idx = static_cast<uint16_t*>(ib->Lock(0, 0, true));
  const uint16_t list[6] = {0, 1, 2, 2, 1, 3};
  std::copy(list, list + 6, idx);
  ib->Unlock();
  device_->Stage(0) = Stage(Sel1, D, D, Sel1, D, D);
  device_->SetFvf(kScreenFvf);
  device_->SetStreamSource(vb.get(), 0, sizeof(ScreenVertex));
  device_->SetIndices(ib.get());
  device_->Clear(kClearTarget, 0xFF000000, 1);
  device_->DrawIndexedPrimitive(Primitive::TriangleList, 0, 0, 2);
  EXPECT_EQ(Pixel(2, 2), 0xFF00FFFFu);
  EXPECT_EQ(Pixel(5, 5), 0xFF00FFFFu);
  EXPECT_EQ(Pixel(6, 6), 0xFF000000u);
  EXPECT_EQ(Pixel(1, 1), 0xFF000000u);
}

TEST_F(DeviceRender, CameraSpaceTextureCoordinatesThroughTheTextureTransform) {
  // Stage 0 reads the camera-space position times the texture matrix: with an ortho camera
  // over x 0..4 and u = x / 4, each of 4 pixels reads its own texel of a 4x1 texture.
  const std::vector<uint32_t> colors = {0xFF110000, 0xFF220000, 0xFF330000, 0xFF440000};
  auto tex = MakeTexture(4, 1, colors);
  struct V {
    float x, y, z;
  };
  const V v[4] = {{0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {4, 1, 0}};
  device_->SetTransform(TransformKind::Projection, OrthoOffCenterLH(0, 16, 16, 0, 0, 1));
  device_->SetTransform(TransformKind::Texture0, Scaling(0.25f, 1, 1));
  StageState& s0 = device_->Stage(0);
  s0.colorOp = Sel1;
  s0.texCoordSource = TexCoordSource::CameraSpacePosition;
  s0.transformCount = 2;
  device_->SetTexture(0, tex.get());
  device_->SetFvf(kFvfXyz);
  device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, v, sizeof(V));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Pixel(i, 0), colors[i]) << i;
}

TEST_F(DeviceRender, OnlyStateThatChangesShadingBuildsAProgram) {
  auto tex = MakeTexture(1, 1, {0xFFFFFFFF});
  device_->SetTexture(0, tex.get());
  device_->Stage(0) = Stage(Sel1, T, D, Sel1, T, D);
  DrawScreenQuad(0, 0, 4, 4, 0xFFFFFFFF);
  uint64_t built = device_->Stats().programsBuilt;
  // Unused argument, blending, culling, depth, samplers, texture factor, transforms: no new program.
  device_->Stage(0).colorArg2 = F;
  device_->States().alphaBlend = true;
  device_->States().cull = Cull::Clockwise;
  device_->States().depthTest = true;
  device_->States().textureFactor = 0x12345678;
  device_->Sampler(0).addressU = Address::Mirror;
  device_->SetTransform(TransformKind::World, Translation(1, 2, 3));
  device_->States().lighting = true;  // pre-transformed vertices are never lit
  DrawScreenQuad(0, 0, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(device_->Stats().programsBuilt, built);
  device_->Stage(0).colorOp = Mod;
  DrawScreenQuad(0, 0, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(device_->Stats().programsBuilt, built + 1);
  device_->Stage(0).colorOp = Sel1;
  DrawScreenQuad(0, 0, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(device_->Stats().programsBuilt, built + 1);  // back to a cached variant
}

}  // namespace
}  // namespace mirevale::gfx::testing
