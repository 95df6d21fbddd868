// One frame of a 1920x1080 picture slide with camera motion and a fade (two
// slides, so the fade quad draws), through the render host; against a raw
// OpenGL program drawing the one textured full-screen quad. "ratio" = host / raw.
#include <benchmark/benchmark.h>

#include "bench/scene_bench.h"
#include "scene/scene_context.h"

namespace mirevale {
namespace {

using bench::kFullH;
using bench::kFullW;

std::vector<uint8_t> SlideDocument() {
  Document doc;
  for (int i = 0; i < 2; ++i) {
    auto slide = std::make_shared<DS_SlideContainer>();
    slide->layer = std::make_shared<DS_2D_Light>();
    slide->layer->picture.key = {u"picture.png", 1};
    slide->layer->camera.motion.value = 1;
    doc.root->slides.push_back(slide);
  }
  bench::AddPicture(doc, u"picture.png", 1, kFullW, kFullH);
  return WriteDocument(doc);
}

void BM_PictureSlideFrame(benchmark::State& state) {
  // Arg 1: within the fade-out, so the fade quad draws with a non-zero alpha;
  // arg 0: between the fades.
  bench::SceneRun run;
  const bool fading = state.range(0) != 0;
  run.start = run.loopFrom = fading ? 110.5 : 102.0;
  run.loopTo = fading ? 111.9 : 109.0;
  StandaloneScene documents;  // the document is made here; the host plays it in its own
  bench::RunSceneFrames(state, SlideDocument(), run);
}
BENCHMARK(BM_PictureSlideFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawTexturedQuad(benchmark::State& state) { bench::RunRawFullScreenPass(state, true); }
BENCHMARK(BM_RawTexturedQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mirevale

BENCHMARK_MAIN();
