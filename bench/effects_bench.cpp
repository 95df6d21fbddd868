// One 1920x1080 slide with one effect of each kind (the picture, then the effect
// over it), against a raw OpenGL full-screen pass sampling one texture, in the
// same run. "passes" counts the full-screen passes the slide needs (the picture
// and one per effect pass); "ratio" = frame / (raw pass x passes), goal <= 1.15.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/raw_gl.h"
#include "effects/background_copy.h"
#include "effects/brush_obj.h"
#include "effects/central.h"
#include "effects/direction.h"
#include "effects/fire.h"
#include "effects/pattern_brush.h"
#include "effects/water.h"
#include "gfx/device.h"
#include "gfx/gl_context.h"
#include "gfx/gl_device.h"
#include "scene/layer.h"
#include "scene/scene_context.h"
#include "scene/view_info.h"
#include "store/resource_store.h"

namespace mirevale {
namespace {

constexpr int kW = 1920, kH = 1080;

std::vector<uint32_t> Texels(int w, int h) {
  std::vector<uint32_t> argb(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) argb[size_t(y) * w + x] = 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | uint32_t((x ^ y) & 255);
  return argb;
}

class BenchLayer : public DS_2D_Light {
 public:
  void SetPicture(std::shared_ptr<gfx::Texture> t) {
    static const float kUv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    pictureWidth_ = uint32_t(t->Width());
    pictureHeight_ = uint32_t(t->Height());
    pictureQuad_.SetTexCoords(kUv);
    pictureQuad_.SetRect(0, 0, float(pictureWidth_), float(pictureHeight_));
    pictureQuad_.texture = std::move(t);
  }
};

void SetQuad(DS_FX_Constructor& fx, float l, float t, float r, float b) {
  const Vec3 c[4] = {{l, t, 0}, {r, t, 0}, {l, b, 0}, {r, b, 0}};
  for (int i = 0; i < 4; ++i) fx.quad.corners[i].value = c[i];
}

struct Kind {
  const char* name;
  double passes;  // full-screen passes of the frame (region passes count by their area)
  std::function<std::unique_ptr<DS_FX_Constructor>()> make;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"water", 2, [] { return std::make_unique<DS_WaterFX>(); }},
      {"waves", 2, [] { return std::make_unique<DS_WavesFX>(); }},
      {"light", 2, [] { return std::make_unique<DS_LightFX>(); }},
      {"move", 2, [] { return std::make_unique<DS_MoveFX>(); }},
      {"expand", 2, [] { return std::make_unique<DS_ExpandFX>(); }},
      {"radial_wave", 2, [] { return std::make_unique<DS_RadialWaveFX>(); }},
      {"rotation", 2, [] { return std::make_unique<DS_RotationFX>(); }},
      {"bend", 2, [] {
         auto fx = std::make_unique<DS_BendFX>();
         fx->forwardAngle.Set(100);
         SetQuad(*fx, 0, 0, kW, kH);
         return fx;
       }},
      {"background_copy", 2, [] {
         auto fx = std::make_unique<DS_BackgroundCopy>();
         fx->backgroundCopy.value = 1;  // through the off-screen target
         return fx;
       }},
      {"fire (half the screen)", 1.5, [] {
         auto fx = std::make_unique<DS_FireFX>();
         SetQuad(*fx, kW / 4.0f, kH, kW * 3 / 4.0f, 0);
         return fx;
       }},
      {"waterfall (noise + 4 layers over a quarter)", 1 + 5 * 0.25, [] {
         auto fx = std::make_unique<DS_WaterfallFX>();
         fx->layerCount.value = 4;
         fx->noiseAmplitude.Set(50);
         fx->translucency.Set(50);
         SetQuad(*fx, kW / 4.0f, kH / 4.0f, kW * 3 / 4.0f, kH * 3 / 4.0f);
         return fx;
       }},
  };
  return kinds;
}

void BM_EffectSlide(benchmark::State& state) {
  const Kind& kind = Kinds()[size_t(state.range(0))];
  state.SetLabel(kind.name);
  std::string error;
  auto device = gfx::CreateHeadlessDevice(kW, kH, &error, gfx::Format::X8R8G8B8);
  if (!device) return state.SkipWithError(error.c_str());
  SetSceneDevice(device.get());
  {
    ResourceStore store(*device, nullptr);
    SetCurrentStore(&store);
    BenchLayer layer;
    auto picture = device->CreateTexture({kW, kH, 1, gfx::Format::A8R8G8B8, gfx::Usage::Static});
    picture->Update(0, {0, 0, kW, kH}, Texels(kW, kH).data(), kW * 4);
    layer.SetPicture(picture);
    layer.OnResetDevice();
    layer.Resize(kW, kH);
    ViewInfo().pictureWidth = kW;
    ViewInfo().pictureHeight = kH;
    std::unique_ptr<DS_FX_Constructor> doc = kind.make();
    std::vector<DS_SharedHandle<DS_ABObj>> objects{doc->CreateObject()};
    auto& fx = static_cast<DS_BrushObj&>(*objects[0]).effect();
    if (auto* water = dynamic_cast<DS_WaterFX*>(&fx)) water->bumpTexture = picture;
    if (auto* fire = dynamic_cast<DS_FireFX*>(&fx)) fire->noiseTexture = fire->patternTexture = picture;
    if (auto* fall = dynamic_cast<DS_WaterfallFX*>(&fx)) fall->noiseTexture = picture;
    const int passes = objects[0]->BackgroundPasses();
    float t = 1;
    auto frame = [&] {
      objects[0]->FrameMove(t += 0.03f);
      if (passes > 0) layer.BeginOffscreen();
      layer.DrawBackground(0);
      layer.DrawObjects(objects, passes);
    };
    for (int i = 0; i < 5; ++i) frame();  // build the programs' variants
    glFinish();
    for (auto _ : state) {
      frame();
      glFinish();
    }
    state.counters["passes"] = kind.passes;
    objects.clear();
    SetCurrentStore(nullptr);
  }
  SetSceneDevice(nullptr);
}
BENCHMARK(BM_EffectSlide)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->UseRealTime();

const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 p;
out vec2 t;
void main() { t = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5); gl_Position = vec4(p, 0.0, 1.0); })";
const char* kFs = R"(#version 330 core
in vec2 t; uniform sampler2D tex; out vec4 o;
void main() { o = texture(tex, t); })";

// One full-screen pass sampling one texture, into a target of the same size.
void BM_RawFullScreenPass(benchmark::State& state) {
  std::string error;
  auto ctx = gfx::CreateEglHeadlessContext(&error);
  if (!ctx) return state.SkipWithError(error.c_str());
  GLuint tex, target, fbo, vao, vb;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  std::vector<uint32_t> texels = Texels(kW, kH);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  const float quad[8] = {-1, -1, -1, 1, 1, -1, 1, 1};
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vb);
  glBindBuffer(GL_ARRAY_BUFFER, vb);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  bench::LinkProgram(kVs, kFs);
  glBindTexture(GL_TEXTURE_2D, tex);
  glViewport(0, 0, kW, kH);
  for (auto _ : state) {
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
  }
}
BENCHMARK(BM_RawFullScreenPass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mirevale

BENCHMARK_MAIN();
