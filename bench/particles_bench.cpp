// One frame of a 1920x1080 slide with a 1,000-sprite flowing system through
// the render host, against raw OpenGL drawing the picture and the same 1,000
// textured quads from a ready vertex buffer ("ratio" = host / raw); and the
// scene-side work of that system's frame (update and quad build, on the null
// device so no GL call is timed). Under callgrind, BM_FlowSceneWork with
// --benchmark_min_time=1x gives instructions per frame (see the note below).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <vector>

#include "bench/raw_gl.h"
#include "bench/scene_bench.h"
#include "document/document.h"
#include "gfx/gl_context.h"
#include "gfx/gl_device.h"
#include "gfx/null_device.h"
#include "particles/flow.h"
#include "particles/sprite_array.h"
#include "render/render_host.h"
#include "scene/scene_context.h"

namespace mirevale {
namespace {

constexpr int kW = 1920, kH = 1080, kSprites = 1000;

// Sprites of 32 pixels drifting right with a wander, coming back at the left.
void Configure(DS_FlowConstructor& f) {
  f.count.Set(kSprites);
  f.spriteSize.Set(32);
  f.flowSpeed = 200;
  f.wander.Set(5);
  f.wanderRate.Set(4);
  f.picture.key = {u"sprite.png", 2};
}

std::vector<uint8_t> FlowDocument() {
  Document doc;
  auto slide = std::make_shared<DS_SlideContainer>();
  slide->displayTime.value = 1000;
  slide->layer = std::make_shared<DS_2D_Light>();
  slide->layer->picture.key = {u"picture.png", 1};
  auto f = std::make_shared<DS_FlowConstructor>();
  Configure(*f);
  slide->constructors.push_back(f);
  doc.root->slides.push_back(slide);
  bench::AddPicture(doc, u"picture.png", 1, kW, kH, -1);
  bench::AddPicture(doc, u"sprite.png", 2, 32, 32, -1);
  return WriteDocument(doc);
}

void BM_FlowSlideFrame(benchmark::State& state) {
  StandaloneScene documents;  // the document is made here; the host plays it in its own
  bench::RunSceneFrames(state, FlowDocument());
}
BENCHMARK(BM_FlowSlideFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSpriteQuads(benchmark::State& state) {
  std::string error;
  auto ctx = gfx::CreateEglHeadlessContext(&error);
  if (!ctx) return state.SkipWithError(error.c_str());
  std::vector<uint8_t> rgba(size_t(kW) * kH * 4, 128);
  GLuint picture = bench::RawTexture(kW, kH, rgba.data()), sprite = bench::RawTexture(32, 32, rgba.data());
  bench::RawTarget(bench::RawTexture(kW, kH, nullptr));
  glViewport(0, 0, kW, kH);
  bench::RawQuads full, sprites;
  full.Make(bench::FullScreenQuad());
  std::vector<float> v;
  const float sx = 32.0f / kW * 2, sy = 32.0f / kH * 2;
  for (int i = 0; i < kSprites; ++i) {
    float x = -1 + 2.0f * float(i % 40) / 40, y = -1 + 2.0f * float(i / 40) / 25;
    const float q[16] = {x, y + sy, 0, 1, x, y, 0, 0, x + sx, y + sy, 1, 1, x + sx, y, 1, 0};
    v.insert(v.end(), q, q + 16);
  }
  sprites.Make(std::move(v));
  glEnable(GL_BLEND);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_ONE, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, picture);
    full.Draw();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, sprite);
    sprites.Draw();
    glFinish();
  }
}
BENCHMARK(BM_RawSpriteQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scene side of one frame: clock, 1,000 particle updates and the quad
// build into the buffer's memory; the null device takes the buffers.
void BM_FlowSceneWork(benchmark::State& state) {
  gfx::NullDevice device(kW, kH);
  SceneContext context(&device);
  ScopedSceneContext scope(context);
  ViewInfo().pictureWidth = kW;
  ViewInfo().pictureHeight = kH;
  DS_FlowConstructor f;
  Configure(f);
  auto obj = std::static_pointer_cast<DS_SpriteArrayObj>(f.CreateObject());
  float t = 0;
  for (auto _ : state) obj->FrameMove(t += 0.03f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlowSceneWork)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirevale

BENCHMARK_MAIN();
