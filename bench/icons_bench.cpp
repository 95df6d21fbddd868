// The desktop icon overlay's cost per frame: the overlay drawn through the
// device (one alpha-blended full-screen pass) against the same pass on raw
// OpenGL, interleaved in one loop; "ratio" is overlay time / raw time. Also
// what a new icon picture costs to upload (only when the icons change).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <vector>

#include "bench/raw_gl.h"
#include "bench/scene_bench.h"
#include "gfx/device.h"
#include "gfx/gl_context.h"
#include "gfx/gl_device.h"
#include "render/icon_overlay.h"

namespace {

using namespace mirevale::gfx;

constexpr int kW = 1920, kH = 1080;

// Icons down the left columns, transparent elsewhere, as on a desktop.
std::vector<uint32_t> IconPicture() {
  std::vector<uint32_t> p(size_t(kW) * kH, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < 400; ++x)
      if ((x % 96) < 60 && (y % 100) < 70) p[size_t(y) * kW + x] = 0xFF3070C0;
  return p;
}

struct DeviceOverlay {
  std::unique_ptr<Device> device;
  std::unique_ptr<mirevale::IconOverlay> overlay;
  std::vector<uint32_t> picture = IconPicture();

  bool Init() {
    std::string error;
    device = CreateHeadlessDevice(kW, kH, &error);
    if (!device) return false;
    overlay = std::make_unique<mirevale::IconOverlay>(*device);
    overlay->Upload(picture.data(), kW, kH, kW * 4);
    return true;
  }
  void Frame() {
    device->MakeCurrent();
    overlay->Draw(2);
    glFinish();
  }
};

struct RawOverlay {
  std::unique_ptr<GlContext> ctx;
  mirevale::bench::RawFullScreenPass pass;

  bool Init() {
    std::string error;
    ctx = CreateEglHeadlessContext(&error);
    if (!ctx) return false;
    ctx->MakeCurrent();  // the device's own context was current until now
    mirevale::bench::RawTarget(mirevale::bench::RawTexture(kW, kH, nullptr, GL_BGRA));
    std::vector<uint32_t> picture = IconPicture();
    mirevale::bench::RawTexture(kW, kH, picture.data(), GL_BGRA);
    pass.Make();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kW, kH);
    return true;
  }
  void Frame() {
    ctx->MakeCurrent();
    pass.Draw();
    glFinish();
  }
};

void BM_OverlayOverRawGl(benchmark::State& state) {
  DeviceOverlay d;
  RawOverlay r;
  if (!d.Init() || !r.Init()) return state.SkipWithError("no GL");
  mirevale::bench::TimeSideBySide(state, "overlay", [&] { d.Frame(); }, "raw", [&] { r.Frame(); });
}
BENCHMARK(BM_OverlayOverRawGl)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A new picture after the icons changed: the whole texture is replaced.
void BM_OverlayUpload(benchmark::State& state) {
  DeviceOverlay d;
  if (!d.Init()) return state.SkipWithError("no GL device");
  for (auto _ : state) {
    d.overlay->Upload(d.picture.data(), kW, kH, kW * 4);
    glFinish();
  }
}
BENCHMARK(BM_OverlayUpload)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
