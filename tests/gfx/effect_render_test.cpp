// Effects on the device: parameters by name, passes with their states, built-in programs.
#include <functional>

#include "gfx/builtin_effects.h"
#include "gfx/effect.h"
#include "gfx/math.h"
#include "gl_fixture.h"

namespace mirevale::gfx::testing {
namespace {

class EffectRender : public GlTest {
 protected:
  std::shared_ptr<Effect> Make(const std::string& text, std::string* error = nullptr) {
    std::string e;
    auto fx = device_->CreateEffect({reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                                    error ? error : &e);
    if (!error) {
      EXPECT_TRUE(fx) << e;
    }
    return fx;
  }
  void DrawAllPasses(Effect& fx) {
    int passes = fx.Begin();
    for (int p = 0; p < passes; ++p) {
      fx.BeginPass(p);
      DrawScreenQuad(0, 0, 16, 16, 0xFFFFFFFF);
      fx.EndPass();
    }
    fx.End();
  }
};

const char* kParams =
    "technique Main\n"
    "  pass\n"
    "    fragment fs\n"
    "technique Flat\n"
    "  pass\n"
    "    fragment flat\n"
    "glsl fs\n"
    "uniform sampler2D Tex;\n"
    "uniform float Gain;\n"
    "uniform vec2 Offset;\n"
    "uniform vec4 Color;\n"
    "uniform mat4 Mix;\n"
    "uniform float Weights[2];\n"
    "void main() {\n"
    "  vec4 c = texture(Tex, v_texcoord0.xy + Offset) * Color * Gain * (Weights[0] + Weights[1]);\n"
    "  o_color = Mix * vec4(c.rgb, 1.0);\n"
    "}\n"
    "end\n"
    "glsl flat\n"
    "void main() { o_color = vec4(0.0, 0.0, 1.0, 1.0); }\n"
    "end\n";

TEST_F(EffectRender, ParametersBySetterAndName) {
  auto fx = Make(kParams);
  ASSERT_TRUE(fx);
  // Texture: left half 0x404040, right half 0x808080; Offset moves the lookup to the right half.
  auto tex = MakeTexture(2, 1, {0xFF404040, 0xFF808080});
  EXPECT_TRUE(fx->SetTexture("Tex", tex.get()));
  EXPECT_TRUE(fx->SetFloat("Gain", 0.5f));
  EXPECT_TRUE(fx->SetVector("Color", {1, 0.5f, 0.25f, 1}));
  const float offset[2] = {0.5f, 0};
  EXPECT_TRUE(fx->SetFloatArray("Offset", offset));
  const float weights[2] = {1.5f, 0.5f};
  EXPECT_TRUE(fx->SetFloatArray("Weights", weights));
  // Row-vector product: (r, g, b, 1) x Translation(0.25, 0, 0) adds 0.25 to red.
  EXPECT_TRUE(fx->SetMatrix("Mix", Translation(0.25f, 0, 0)));
  EXPECT_FALSE(fx->SetFloat("NoSuchName", 1));
  EXPECT_FALSE(fx->SetTexture("Gain", tex.get()));  // not a texture
  DrawAllPasses(*fx);
  // The texel at u = 0.25 + 0.5 is 0x80 = 0.502: times colour, 0.5 and 2.0 ->
  // red 0.502 + 0.25 = 0.752 (192), green 0.251 (64), blue 0.1255 (32).
  EXPECT_TRUE(ColorNear(Pixel(2, 2), 0xFFC04020, 1));
  EXPECT_TRUE(fx->SetTechnique("Flat"));
  EXPECT_FALSE(fx->SetTechnique("Missing"));
  DrawAllPasses(*fx);
  EXPECT_EQ(Pixel(2, 2), 0xFF0000FFu);
}

TEST_F(EffectRender, PassesApplyTheirStatesAndEndRestores) {
  auto fx = Make(
      "technique Two\n"
      "  pass\n"
      "    blend off\n"
      "    fragment quarter\n"
      "  pass\n"
      "    blend one one\n"
      "    fragment quarter\n"
      "glsl quarter\n"
      "void main() { o_color = vec4(0.25, 0.0, 0.0, 1.0); }\n"
      "end\n");
  ASSERT_TRUE(fx);
  device_->States().alphaBlend = true;
  device_->States().srcBlend = Blend::SrcAlpha;
  ASSERT_EQ(fx->Begin(), 2);
  fx->End();
  DrawAllPasses(*fx);
  EXPECT_TRUE(ColorNear(Pixel(8, 8), 0xFF800000));  // 0x40 written, then 0x40 added
  EXPECT_TRUE(device_->States().alphaBlend);         // restored by End
  EXPECT_EQ(device_->States().srcBlend, Blend::SrcAlpha);
  EXPECT_EQ(device_->States().destBlend, Blend::Zero);
}

TEST_F(EffectRender, OwnVertexCodeAndTransformedVertices) {
  auto fx = Make(
      "technique T\n"
      "  pass\n"
      "    vertex vs\n"
      "    fragment fs\n"
      "glsl vs\n"
      "void main() {\n"
      "  gl_Position = vec4(a_position.xy, 0.0, 1.0);\n"
      "  v_diffuse = vec4(0.0, 1.0, 0.0, 1.0);\n"
      "}\n"
      "end\n"
      "glsl fs\n"
      "void main() { o_color = v_diffuse; }\n"
      "end\n");
  ASSERT_TRUE(fx);
  struct V {
    float x, y, z;
  };
  const V v[4] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
  device_->SetFvf(kFvfXyz);
  fx->Begin();
  fx->BeginPass(0);
  device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, v, sizeof(V));
  fx->EndPass();
  fx->End();
  EXPECT_EQ(Pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(Pixel(15, 15), 0xFF00FF00u);
}

TEST_F(EffectRender, FixedTransformCarriesBothCoordinateSets) {
  auto fx = Make(
      "technique T\n pass\n  fragment fs\n"
      "glsl fs\nvoid main() { o_color = vec4(v_texcoord0.x, v_texcoord1.y, 0.0, 1.0); }\nend\n");
  ASSERT_TRUE(fx);
  struct V {
    float x, y, z, rhw, u0, v0, u1, v1;
  };
  const V v[4] = {{-0.5f, -0.5f, 0, 1, 1, 0, 0, 1}, {15.5f, -0.5f, 0, 1, 1, 0, 0, 1},
                  {-0.5f, 15.5f, 0, 1, 1, 0, 0, 1}, {15.5f, 15.5f, 0, 1, 1, 0, 0, 1}};
  device_->SetFvf(kFvfXyzRhw | kFvfTex2);
  fx->Begin();
  fx->BeginPass(0);
  device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, v, sizeof(V));
  fx->EndPass();
  fx->End();
  EXPECT_EQ(Pixel(4, 4), 0xFFFFFF00u);
}

TEST_F(EffectRender, BadCodeIsAClearErrorAndNoEffect) {
  std::string error;
  auto fx = Make("technique T\n pass\n  fragment fs\nglsl fs\nvoid main() { o_color = nope; }\nend\n",
                 &error);
  EXPECT_FALSE(fx);
  EXPECT_NE(error.find("fragment shader"), std::string::npos) << error;
  auto unparsed = Make("technique\n", &error);
  EXPECT_FALSE(unparsed);
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

// A program links at creation and is let go until drawn; should the driver then
// refuse to link it again, the log says which technique, and the pass draws nothing.
TEST_F(EffectRender, AFailedLinkAtTheFirstDrawIsReported) {
  auto fx = Make(kParams);
  ASSERT_TRUE(fx);
  ASSERT_TRUE(fx->SetTechnique("Flat"));
  device_->Clear(kClearTarget, 0xFF00FF00, 1.0f);
  FailNextLinksForTesting(*device_, 2);
  DrawAllPasses(*fx);
  EXPECT_TRUE(device_->GetLog().Mentions("effect technique 'Flat': cannot link its pass again"))
      << ::testing::PrintToString(device_->GetLog().Problems());
  EXPECT_EQ(Pixel(4, 4), 0xFF00FF00u) << "the pass drew without a program";
}

// Sampler units and stages outside the device's are refused and logged in
// every build, not written past the device's arrays.
TEST_F(EffectRender, UnitsAndStagesOutsideTheDeviceAreLoggedErrors) {
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"Device::Sampler: unit 8 is outside 0..7", [&] { device_->Sampler(kMaxSamplers).addressU = Address::Clamp; }},
      {"Device::Sampler: unit -1 is outside 0..7", [&] { device_->Sampler(-1).minFilter = Filter::Point; }},
      {"Device::Stage: stage 2 is outside 0..1", [&] { device_->Stage(kMaxStages).colorOp = TextureOp::Disable; }},
      {"Device::SetTexture: texture unit 9 is outside 0..7", [&] { device_->SetTexture(9, nullptr); }},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_TRUE(device_->GetLog().Mentions(c.what)) << c.what;
  }
  for (int unit = 0; unit < kMaxSamplers; ++unit) EXPECT_EQ(device_->Sampler(unit).addressU, SamplerState{}.addressU);
  EXPECT_EQ(device_->Stage(0).colorOp, TextureOp::Modulate) << "the spare stage is not stage 0";
}

TEST_F(EffectRender, BuiltinProgramsCompile) {
  auto names = BuiltinEffectNames();
  ASSERT_FALSE(names.empty());
  for (std::string_view name : names) {
    std::string error;
    EXPECT_TRUE(device_->CreateEffect(BuiltinEffectSource(name), &error)) << name << ": " << error;
  }
  EXPECT_TRUE(BuiltinEffectSource("no-such-effect").empty());
}

TEST_F(EffectRender, HazeDistortsTheSceneLookup) {
  auto fx = device_->CreateEffect(BuiltinEffectSource("haze"), nullptr);
  ASSERT_TRUE(fx);
  ASSERT_TRUE(fx->SetTechnique("BumpmapDistortLow2"));
  // A flat bump map (0x80 = 0.502 in both channels) leaves the scene where it is.
  auto scene = MakeTexture(2, 1, {0xFFFF0000, 0xFF0000FF});
  auto bump = MakeTexture(1, 1, {0xFF808080});
  fx->SetTexture("SceneTex", scene.get());
  fx->SetTexture("Bumpmap", bump.get());
  fx->SetFloat("stenght", 0.1f);
  const float scale[2] = {1, 1};
  fx->SetFloatArray("bump_scale", scale);
  DrawAllPasses(*fx);
  EXPECT_TRUE(ColorNear(Pixel(2, 8), 0xFFFF0000, 2));
  EXPECT_TRUE(ColorNear(Pixel(13, 8), 0xFF0000FF, 2));
  // A full-strength bump pushes the lookup half a picture to the right: pixel 6 (u = 0.41)
  // reads u = 0.91, inside the right texel's clamped half.
  auto strong = MakeTexture(1, 1, {0xFFFFFFFF});
  fx->SetTexture("Bumpmap", strong.get());
  fx->SetFloat("stenght", 0.5f);
  DrawAllPasses(*fx);
  EXPECT_TRUE(ColorNear(Pixel(6, 8), 0xFF0000FF, 2));
}

// An emptied sampler reads opaque black (it is drawn through a point filter, which must not
// stay on its unit): the same texture set again is filtered as its sampler line says.
TEST_F(EffectRender, EmptiedSamplerReadsBlackAndItsFilterComesBack) {
  auto fx = Make(
      "sampler Tex linear clamp\n"
      "technique Main\n  pass\n    fragment fs\n"
      "glsl fs\nuniform sampler2D Tex;\nvoid main() { o_color = vec4(texture(Tex, v_texcoord0.xy).rgb, 1.0); }\nend\n");
  ASSERT_TRUE(fx);
  auto tex = MakeTexture(2, 1, {0xFF000000, 0xFFFFFFFF});
  // Pixel 7 of 16 looks up u = 0.47, between the two texel centres: about a third grey.
  auto drawn = [&](Texture* t) {
    fx->SetTexture("Tex", t);
    DrawAllPasses(*fx);
    return Pixel(7, 8) & 0xFF;
  };
  const uint32_t filtered = drawn(tex.get());
  EXPECT_GT(filtered, 0x30u);
  EXPECT_LT(filtered, 0xD0u);
  EXPECT_EQ(drawn(nullptr), 0u);
  EXPECT_EQ(Pixel(7, 8), 0xFF000000u);
  EXPECT_EQ(drawn(tex.get()), filtered);
}

}  // namespace
}  // namespace mirevale::gfx::testing
