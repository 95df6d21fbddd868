// One 1920x1080 slide with one effect of each kind (the picture, then the effect
// over it, with the pack's own bump map, noise and flame pictures), against a raw
// OpenGL full-screen pass sampling one texture, timed side by side. "passes" counts
// the full-screen passes the slide needs (the picture and one per effect pass);
// "goal_ratio" = frame / (raw pass x passes), goal <= 1.15.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/scene_bench.h"
#include "effects/background_copy.h"
#include "effects/brush_obj.h"
#include "effects/central.h"
#include "effects/direction.h"
#include "effects/fire.h"
#include "effects/pattern_brush.h"
#include "effects/water.h"
#include "gfx/device.h"
#include "gfx/gl_device.h"
#include "scene/layer.h"
#include "scene/scene_context.h"
#include "scene/view_info.h"
#include "store/module_resources.h"
#include "store/resource_store.h"
#include "support/picture_layer.h"

namespace mirevale {
namespace {

constexpr int kW = 1920, kH = 1080;

std::vector<uint32_t> Texels(int w, int h) {
  std::vector<uint32_t> argb(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) argb[size_t(y) * w + x] = 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | uint32_t((x ^ y) & 255);
  return argb;
}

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
      {"picture alone (the floor every slide stands on)", 1, [] { return std::unique_ptr<DS_FX_Constructor>(); }},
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

// The slide through our device: the picture, then the effect over it.
struct EffectSlide {
  // The slide's own context, installed while it lives; its device comes with Init.
  SceneContext context;
  ScopedSceneContext scope{context};
  std::unique_ptr<gfx::Device> device;
  ModuleResources modules;  // the built-in pack: the real bump map, noise and flame
  std::unique_ptr<ResourceStore> store;
  std::unique_ptr<test::PictureLayer> layer;
  std::vector<DS_SharedHandle<DS_ABObj>> objects;
  int passes = 0;
  float t = 1;

  bool Init(const Kind& kind, std::string* error) {
    device = gfx::CreateHeadlessDevice(kW, kH, error, gfx::Format::X8R8G8B8);
    if (!device) return false;
    context.SetDevice(device.get());
    store = std::make_unique<ResourceStore>(
        *device, [this](std::u16string_view m, const ResourceId& type, uint32_t id) { return modules.Find(m, type, id); });
    context.SetStore(store.get());
    layer = std::make_unique<test::PictureLayer>();
    auto picture = device->CreateTexture({kW, kH, 1, gfx::Format::A8R8G8B8, gfx::Usage::Static});
    picture->Update(0, {0, 0, kW, kH}, Texels(kW, kH).data(), kW * 4);
    layer->SetPicture(picture);
    layer->OnResetDevice();
    layer->Resize(kW, kH);
    ViewInfo().pictureWidth = kW;
    ViewInfo().pictureHeight = kH;
    if (std::unique_ptr<DS_FX_Constructor> doc = kind.make()) {
      objects.push_back(doc->CreateObject());
      passes = objects[0]->BackgroundPasses();
    }
    for (int i = 0; i < 5; ++i) Frame();  // build the programs' variants
    return true;
  }
  void Frame() {
    device->MakeCurrent();  // the raw pass's context may be current
    for (auto& o : objects) o->FrameMove(t += 0.03f);
    if (passes > 0) layer->BeginOffscreen();
    layer->DrawBackground(0);
    layer->DrawObjects(objects, passes);
    glFinish();
  }
  ~EffectSlide() {
    if (device) device->MakeCurrent();  // free our GL objects in our own context
    objects.clear();
    layer.reset();
    context.SetStore(nullptr);
    store.reset();
  }
};

// Both interleaved in one loop, so machine load hits them alike. "ratio" is the slide
// against one raw pass; "goal_ratio" against the passes the slide needs (goal <= 1.15).
void BM_EffectSlide(benchmark::State& state) {
  const Kind& kind = Kinds()[size_t(state.range(0))];
  state.SetLabel(kind.name);
  std::string error;
  bench::RawPassFrames raw;
  if (!raw.Init(false, &error)) return state.SkipWithError(error.c_str());
  EffectSlide slide;
  if (!slide.Init(kind, &error)) return state.SkipWithError(error.c_str());
  bench::TimeSideBySide(state, "slide", [&] { slide.Frame(); }, "raw", [&] { raw.Frame(); });
  state.counters["passes"] = kind.passes;
  state.counters["goal_ratio"] = state.counters["ratio"] / kind.passes;
}
BENCHMARK(BM_EffectSlide)->DenseRange(0, 11)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace mirevale

BENCHMARK_MAIN();
