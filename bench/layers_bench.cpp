// Each layer variant at 1920x1080: one frame of a slide with that layer (frame
// move, render, finish) through the render host, timed side by side with raw
// OpenGL drawing one full-screen pass sampling a 1920x1080 texture, so machine
// load hits both alike. "passes" is the number of full-screen passes the layer's
// look needs (parts of the screen count by their area): goal_ratio = frame /
// (raw pass x passes), goal <= 1.2. The water ring drawing its picture is timed
// against raw OpenGL doing the same reads as well (BM_WaterRingAgainstItsLookups).
// The water ring's simulation alone is timed too: four steps of the default 16:9
// grid and of the largest, with the upload.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/raw_gl.h"
#include "bench/scene_bench.h"
#include "gfx/builtin_effects.h"
#include "gfx/effect.h"
#include "gfx/gl_context.h"
#include "gfx/gl_device.h"
#include "layers/flame.h"
#include "layers/glass_ball.h"
#include "layers/lake.h"
#include "layers/matrix_code.h"
#include "layers/underwater.h"
#include "layers/water_ring.h"
#include "scene/scene_context.h"
#include "store/module_resources.h"

namespace mirevale {
namespace {

using bench::kFullH;
using bench::kFullW;

std::vector<uint8_t> SlideDocument(std::shared_ptr<DS_2D_Light> layer) {
  Document doc;
  auto slide = std::make_shared<DS_SlideContainer>();
  slide->displayTime.value = 1000;
  layer->picture.key = {u"picture.png", 1};
  slide->layer = std::move(layer);
  doc.root->slides.push_back(slide);
  bench::AddPicture(doc, u"picture.png", 1, kFullW, kFullH);
  return WriteDocument(doc);
}

struct Kind {
  const char* name;
  double passes;
  std::function<std::shared_ptr<DS_2D_Light>()> make;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      // The water over the screen (its simulation and surface targets are a few thousand texels).
      {"water ring (picture)", 1, [] { return std::make_shared<DS_WaterRingLight>(); }},
      // The slide off-screen, then the strip showing it.
      {"water ring (whole slide)", 2, [] {
         auto l = std::make_shared<DS_WaterRingLight>();
         l->refractScene.value = 1;
         return l;
       }},
      // The picture, then the glyph cells blended over all of it.
      {"falling code", 2, [] { return std::make_shared<DS_MatrixCodeLight>(); }},
      // The slide off-screen, the background, and the ball's four layers
      // (refraction, two highlights, ring) over about a third of the screen.
      {"glass ball", 2 + 4.0 / 3, [] { return std::make_shared<DS_GlassBallLight>(); }},
      // The picture, the mirror, tint and haze over the lower part.
      {"lake", 2, [] { return std::make_shared<FakeLake2D>(); }},
      // The slide off-screen, then the distortion over all of it.
      {"underwater", 2, [] { return std::make_shared<FakeUndervater>(); }},
      // The slide off-screen with the fire over its lower 65 %, then the haze.
      {"flame", 2.65, [] { return std::make_shared<DS_FlameLight>(); }},
  };
  return kinds;
}

// The layer's slide with the built-in pack answering "common_res.dll" (the
// layers draw its fire noise, glyph strip, highlights and bump maps), beside the raw pass.
void BM_LayerFrame(benchmark::State& state) {
  const Kind& kind = Kinds()[size_t(state.range(0))];
  state.SetLabel(kind.name);
  std::string error;
  bench::RawPassFrames raw;
  if (!raw.Init(false, &error)) return state.SkipWithError(error.c_str());
  ModuleResources pack;
  bench::SceneRun run;
  run.modules = [&](std::u16string_view module, const ResourceId& type, uint32_t id) {
    return pack.Find(module, type, id);
  };
  bench::SceneFrames slide;
  StandaloneScene documents;  // the document is made here; the host plays it in its own
  if (!slide.Init(SlideDocument(kind.make()), run, &error)) return state.SkipWithError(error.c_str());
  bench::TimeSideBySide(state, "layer", [&] { slide.Frame(); }, "raw", [&] { raw.Frame(); });
  state.counters["passes"] = kind.passes;
  state.counters["goal_ratio"] = state.counters["ratio"] / kind.passes;
}
BENCHMARK(BM_LayerFrame)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

// Raw OpenGL doing per pixel what the water over the picture must: read the water's
// surface (four floats a cell of the default 128 x 72 grid, filtered) and the
// picture where it points, with the highlight added; one full-screen pass.
struct RawRefractionFrames {
  std::unique_ptr<gfx::GlContext> ctx;
  GLuint vao = 0, program = 0, surface = 0, picture = 0;

  bool Init(std::string* error) {
    ctx = gfx::CreateEglHeadlessContext(error);
    if (!ctx) return false;
    ctx->MakeCurrent();
    constexpr int kCols = 128, kRows = 72;
    std::vector<float> cells;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const float u = (float(c) + 0.5f) / kCols, v = (float(r) + 0.5f) / kRows;
        cells.insert(cells.end(), {u + 0.01f * std::sin(v * 40), v + 0.01f * std::cos(u * 40), 0.05f, 1});
      }
    glGenTextures(1, &surface);
    glBindTexture(GL_TEXTURE_2D, surface);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kCols, kRows, 0, GL_RGBA, GL_FLOAT, cells.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    std::vector<uint8_t> rgba = bench::PatternRgba(kFullW, kFullH, 1);
    picture = bench::RawTexture(kFullW, kFullH, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
    bench::RawTarget(bench::RawTexture(kFullW, kFullH, nullptr));
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    program = bench::LinkProgram(
        "#version 330 core\nout vec2 t;\n"
        "void main() { vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0 - 1.0;\n"
        "  t = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5); gl_Position = vec4(p, 0.0, 1.0); }",
        "#version 330 core\nin vec2 t; uniform sampler2D surface; uniform sampler2D picture; out vec4 o;\n"
        "void main() { vec4 s = texture(surface, t); vec4 c = texture(picture, s.xy);\n"
        "  o = vec4(min(c.rgb + s.z, vec3(1.0)), c.a); }");
    glUniform1i(glGetUniformLocation(program, "surface"), 0);
    glUniform1i(glGetUniformLocation(program, "picture"), 1);
    glViewport(0, 0, kFullW, kFullH);
    return true;
  }
  void Frame() {
    ctx->MakeCurrent();
    glUseProgram(program);
    glBindVertexArray(vao);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, surface);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, picture);
    glActiveTexture(GL_TEXTURE0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
  }
};

// The water ring over its picture against raw OpenGL reading the same: "ratio" is
// what our frame (simulation, upload, surface pass, state) costs over the lookups
// its look needs.
void BM_WaterRingAgainstItsLookups(benchmark::State& state) {
  std::string error;
  RawRefractionFrames raw;
  if (!raw.Init(&error)) return state.SkipWithError(error.c_str());
  ModuleResources pack;
  bench::SceneRun run;
  run.modules = [&](std::u16string_view module, const ResourceId& type, uint32_t id) {
    return pack.Find(module, type, id);
  };
  bench::SceneFrames slide;
  StandaloneScene documents;
  if (!slide.Init(SlideDocument(std::make_shared<DS_WaterRingLight>()), run, &error))
    return state.SkipWithError(error.c_str());
  bench::TimeSideBySide(state, "layer", [&] { slide.Frame(); }, "raw", [&] { raw.Frame(); });
}
BENCHMARK(BM_WaterRingAgainstItsLookups)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the simulation alone: four steps on the processor and the field's upload.
void BM_WaterRingSimulation(benchmark::State& state) {
  std::string error;
  auto device = gfx::CreateHeadlessDevice(64, 64, &error, gfx::Format::X8R8G8B8);
  if (!device) return state.SkipWithError(error.c_str());
  SceneContext context(device.get());
  ScopedSceneContext scope(context);
  WaterSurface s;
  s.program = device->CreateEffect(gfx::BuiltinEffectSource("water_ring"), &error);
  if (!s.program) return state.SkipWithError(error.c_str());
  const float density = 1 + 0.01f * float(state.range(0));
  s.Size(0.5625f, density, density, device.get());  // a 16:9 picture
  for (int i = 0; i < 5; ++i) s.Simulate();
  glFinish();
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 60 == 0) s.Drop();
    s.Simulate();
    glFinish();
  }
  state.counters["cells"] = double(s.CellCount());
}
BENCHMARK(BM_WaterRingSimulation)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace mirevale

BENCHMARK_MAIN();
