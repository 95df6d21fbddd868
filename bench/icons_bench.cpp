// The desktop icon overlay's cost per frame: the overlay drawn through the
// device (one alpha-blended full-screen pass) against the same pass on raw
// OpenGL, interleaved in one loop; "ratio" is overlay time / raw time. Also
// what a new icon picture costs to upload (only when the icons change).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <vector>

#include "bench/raw_gl.h"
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

  // The raw context beside it may be the current one: free our GL objects in ours.
  ~DeviceOverlay() {
    if (device) device->MakeCurrent();
  }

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

struct Vertex {
  float x, y, u, v;
};

struct RawOverlay {
  std::unique_ptr<GlContext> ctx;
  GLuint tex = 0, target = 0, fbo = 0, vao = 0, vb = 0;

  bool Init() {
    std::string error;
    ctx = CreateEglHeadlessContext(&error);
    if (!ctx) return false;
    ctx->MakeCurrent();  // the device's own context was current until now
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    std::vector<uint32_t> picture = IconPicture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, picture.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const Vertex q[4] = {{-1, -1, 0, 1}, {1, -1, 1, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vb);
    glBindBuffer(GL_ARRAY_BUFFER, vb);
    glBufferData(GL_ARRAY_BUFFER, sizeof q, q, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    mirevale::bench::LinkProgram(
        "#version 330 core\nlayout(location = 0) in vec4 p; out vec2 t;\n"
        "void main() { gl_Position = vec4(p.xy, 0.0, 1.0); t = p.zw; }",
        "#version 330 core\nin vec2 t; uniform sampler2D tex; out vec4 o;\n"
        "void main() { o = texture(tex, t); }");
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kW, kH);
    return true;
  }
  void Frame() {
    ctx->MakeCurrent();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
  }
};

void BM_OverlayOverRawGl(benchmark::State& state) {
  DeviceOverlay d;
  RawOverlay r;
  if (!d.Init() || !r.Init()) return state.SkipWithError("no GL");
  d.Frame();
  r.Frame();
  using Clock = std::chrono::steady_clock;
  Clock::duration device{}, raw{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    d.Frame();
    auto t1 = Clock::now();
    r.Frame();
    auto t2 = Clock::now();
    device += t1 - t0;
    raw += t2 - t1;
  }
  double dms = std::chrono::duration<double, std::milli>(device).count() / state.iterations();
  double rms = std::chrono::duration<double, std::milli>(raw).count() / state.iterations();
  state.counters["overlay_ms"] = dms;
  state.counters["raw_ms"] = rms;
  state.counters["ratio"] = dms / rms;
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
