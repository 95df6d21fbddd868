// Frame times across slide changes. A show of 1920x1080 slides, each its own
// 1920x1080 picture (1 s fade in, 4 s shown, 1 s fade out), drawn through the
// render host frame by frame on the player's 30 ms steps, over three slide
// changes. The next slide's picture is decoded on the store's thread while the
// current one plays and uploaded a band of rows a frame, so the frame of a
// change only swaps pictures.
//
// Counters: median_ms (every frame), slowest_ms, change_ms (the slowest of each
// change's frame and the two after it), fade_ms (the slowest frame with the
// fade quad drawn, which every fade costs), and slowest_over_median (goal: at
// most 1.5). On a shared machine wall time mostly measures waiting for a core,
// so the same is given in CPU time of the whole process (every thread: the
// rasteriser's and the decoder's too): median_cpu_ms, slowest_cpu_ms and
// slowest_cpu_over_median.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "bench/scene_bench.h"
#include "gfx/gl_device.h"
#include "render/render_host.h"
#include "scene/scene_context.h"
#include "scene/slide_show.h"

namespace mirevale {
namespace {

using bench::kFullH;
using bench::kFullW;

constexpr int kSlides = 4;
constexpr int kChanges = 3;

std::vector<uint8_t> ShowDocument() {
  Document doc;
  for (int i = 0; i < kSlides; ++i) {
    auto slide = std::make_shared<DS_SlideContainer>();
    slide->fadeInTime.value = slide->fadeOutTime.value = 1;
    slide->displayTime.value = 4;
    slide->layer = std::make_shared<DS_2D_Light>();
    slide->layer->picture.key = {u"slide.png", i + 1};
    doc.root->slides.push_back(slide);
    bench::AddPicture(doc, u"slide.png", i + 1, kFullW, kFullH);
  }
  return WriteDocument(doc);
}

double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_FramesAcrossSlideChanges(benchmark::State& state) {
  StandaloneScene documents;  // the document is made here; the host plays it in its own
  const std::vector<uint8_t> doc = ShowDocument();
  std::string error;
  auto device = gfx::CreateHeadlessDevice(kFullW, kFullH, &error, gfx::Format::X8R8G8B8);
  if (!device) return state.SkipWithError(error.c_str());
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    RenderHost host(*device);
    host.Load(doc, nullptr);
    std::vector<double> all, fades, cpu;
    double change = 0;
    int changes = 0, sinceChange = 99;
    const DS_SlideContainer* last = nullptr;
    for (int frame = 0; changes < kChanges || sinceChange < 3; ++frame) {
      const auto t0 = Clock::now();
      const double cpu0 = ProcessCpuMs();
      host.FrameMove(frame * 0.030);
      host.Render();
      glFinish();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      const double cpuMs = ProcessCpuMs() - cpu0;
      const DS_SlideContainer* current = host.slideShow()->CurrentSlide();
      if (last && current != last) {
        ++changes;
        sinceChange = 0;
      }
      last = current;
      if (frame < 10) continue;  // programs built, caches filled
      all.push_back(ms);
      cpu.push_back(cpuMs);
      if (sinceChange < 3) change = std::max(change, ms);
      ++sinceChange;
      if (!host.slideShow()->fadeQuad()->Transparent()) fades.push_back(ms);
    }
    const double median = Median(all);
    const double slowest = *std::max_element(all.begin(), all.end());
    state.counters["frames"] = double(all.size());
    state.counters["median_ms"] = median;
    state.counters["slowest_ms"] = slowest;
    state.counters["change_ms"] = change;
    state.counters["fade_ms"] = fades.empty() ? 0 : *std::max_element(fades.begin(), fades.end());
    state.counters["slowest_over_median"] = slowest / median;
    const double medianCpu = Median(cpu);
    const double slowestCpu = *std::max_element(cpu.begin(), cpu.end());
    state.counters["median_cpu_ms"] = medianCpu;
    state.counters["slowest_cpu_ms"] = slowestCpu;
    state.counters["slowest_cpu_over_median"] = slowestCpu / medianCpu;
  }
}
BENCHMARK(BM_FramesAcrossSlideChanges)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mirevale

BENCHMARK_MAIN();
