// The water ring layer's simulation runs on the processor every frame: four
// relaxation steps over the grid and a rewrite of every vertex. Its grid does
// not depend on the output size (it follows the picture's shape and the
// densities), so this is the cost at 1920 x 1080 as at any size.
#include <benchmark/benchmark.h>

#include <vector>

#include "layers/water_ring.h"
#include "layers/water_surface.h"
#include "scene/random.h"

namespace mirevale {
namespace {

void WaterRingFrame(benchmark::State& state) {
  const float density = 1 + 0.01f * float(state.range(0));
  WaterSurface s;
  s.Size(0.5625f, density, density, nullptr);  // a 16:9 picture
  std::vector<WaterVertex> vertices(s.VertexCount());
  SeedRand(1);
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 60 == 0) s.Drop();
    s.Simulate();
    s.FillVertices(DS_WaterRingLight::kEye, vertices.data());
    benchmark::DoNotOptimize(vertices.data());
  }
  state.counters["cells"] = double(s.CellCount());
}
BENCHMARK(WaterRingFrame)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirevale
BENCHMARK_MAIN();
