/*
 * Helpers shared by the benchmarks: synthetic pictures encoded as PNG and added to a document, a
 * render host played frame by frame on its own headless device, a raw full-screen pass in its own
 * EGL context, and side-by-side timing of two frame functions. SceneFrames and RawPassFrames each
 * need Init to succeed before Frame, and each Frame makes its own context current and ends with
 * glFinish, so GPU work is timed and other contexts can be used in between.
 */
#include "bench/scene_bench.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <string>

#include "bench/raw_gl.h"
#include "gfx/gl_context.h"
#include "gfx/gl_device.h"
#include "render/render_host.h"

namespace mirevale::bench {

// Channels come from the position, e.g. (x=300, y=2, seed=1) gives red 45 (301 wrapped), green 2
// and blue 302^2 wrapped. A negative alpha makes alpha 128 + (x & 127), a ramp from 128 to 255
// that repeats every 128 columns.
std::vector<uint8_t> PatternRgba(int w, int h, uint32_t seed, int alpha) {
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(x + seed), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y);
      p[3] = alpha < 0 ? uint8_t(128 + (x & 127)) : uint8_t(alpha);
    }
  return rgba;
}

std::vector<uint8_t> EncodePng(const uint8_t* rgba, int w, int h) {
  std::vector<uint8_t> png;
  // stb calls this callback possibly several times; each call appends its chunk, so png ends up
  // holding the whole file.
  stbi_write_png_to_func([](void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }, &png, w, h, 4, rgba, w * 4);
  return png;
}

// Adds one record under the key {name, stamp}, which is the key a layer's picture.key names.
void AddPicture(Document& doc, const char16_t* name, int64_t stamp, std::vector<uint8_t> png) {
  DS_DocResManager::Records pic;
  pic.key = {name, stamp};
  pic.records.resize(1);
  pic.records[0].data.name = name;
  pic.records[0].data.bytes = std::move(png);
  doc.store.pictureSources.push_back(std::move(pic));
}

struct SceneFrames::Impl {
  std::unique_ptr<gfx::Device> device;
  std::unique_ptr<RenderHost> host;
  SceneRun run;
  double t = 0;

  // Looping applies only when loopTo > loopFrom. With loopFrom 102, loopTo 109 and a step of 0.04,
  // t = 108.98 goes back to 102, as does any t below 102; otherwise time just advances by step.
  double Next() {
    const bool loops = run.loopTo > run.loopFrom;
    return loops && (t + run.step > run.loopTo || t < run.loopFrom) ? run.loopFrom : t + run.step;
  }
};

SceneFrames::SceneFrames() : impl_(std::make_unique<Impl>()) {}

SceneFrames::~SceneFrames() {
  if (impl_->device) impl_->device->MakeCurrent();  // our GL objects die in our own context
  impl_->host.reset();
}

bool SceneFrames::Init(const std::vector<uint8_t>& doc, const SceneRun& run, std::string* error) {
  Impl& m = *impl_;
  m.device = gfx::CreateHeadlessDevice(run.width, run.height, error, gfx::Format::X8R8G8B8);
  if (!m.device) return false;
  m.run = run;
  m.t = run.start;
  m.host = std::make_unique<RenderHost>(*m.device);
  m.host->Load(doc, run.modules);
  // Warm frames step the same clock, so the first timed frame continues where they stopped.
  for (int i = 0; i < run.warmFrames; ++i) m.host->FrameMove(m.t = m.Next()), m.host->Render();
  // Waits for the warm frames' GPU work so it is not counted in the first timed frame.
  glFinish();
  return true;
}

void SceneFrames::Frame() {
  Impl& m = *impl_;
  m.device->MakeCurrent();  // another context may have been made current meanwhile
  m.host->FrameMove(m.t = m.Next());
  m.host->Render();
  glFinish();
}

void RunSceneFrames(benchmark::State& state, const std::vector<uint8_t>& doc, const SceneRun& run) {
  SceneFrames frames;
  std::string error;
  if (!frames.Init(doc, run, &error)) return state.SkipWithError(error.c_str());
  for (auto _ : state) frames.Frame();
}

// One untimed frame of each first; then each iteration times A, then B, so both see the same load.
// ratio is mean A time over mean B time, so above 1 means A is slower.
void TimeSideBySide(benchmark::State& state, const char* a, const std::function<void()>& frameA, const char* b,
                    const std::function<void()>& frameB) {
  frameA();
  frameB();
  using Clock = std::chrono::steady_clock;
  Clock::duration ta{}, tb{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    frameA();
    auto t1 = Clock::now();
    frameB();
    auto t2 = Clock::now();
    ta += t1 - t0;
    tb += t2 - t1;
  }
  const double n = double(state.iterations());
  const double ams = std::chrono::duration<double, std::milli>(ta).count() / n;
  const double bms = std::chrono::duration<double, std::milli>(tb).count() / n;
  state.counters[std::string(a) + "_ms"] = ams;
  state.counters[std::string(b) + "_ms"] = bms;
  state.counters["ratio"] = ams / bms;
}

struct RawPassFrames::Impl {
  std::unique_ptr<gfx::GlContext> ctx;
  RawFullScreenPass pass;
  GLuint texture = 0;
  bool clearFirst = false;
};

RawPassFrames::RawPassFrames() : impl_(std::make_unique<Impl>()) {}
RawPassFrames::~RawPassFrames() = default;

// Any GL context current before this call is left not current.
bool RawPassFrames::Init(bool clearFirst, std::string* error) {
  Impl& m = *impl_;
  m.ctx = gfx::CreateEglHeadlessContext(error);
  if (!m.ctx) return false;
  m.ctx->MakeCurrent();
  m.clearFirst = clearFirst;
  std::vector<uint8_t> rgba = PatternRgba(kFullW, kFullH, 1);
  m.texture = RawTexture(kFullW, kFullH, rgba.data());
  RawTarget(RawTexture(kFullW, kFullH, nullptr));
  m.pass.Make();
  glViewport(0, 0, kFullW, kFullH);
  return true;
}

void RawPassFrames::Frame() {
  Impl& m = *impl_;
  m.ctx->MakeCurrent();
  glBindTexture(GL_TEXTURE_2D, m.texture);
  // Without clearFirst the pass overwrites the whole target, as the quad covers every pixel.
  if (m.clearFirst) glClear(GL_COLOR_BUFFER_BIT);
  m.pass.Draw();
  glFinish();
}

void RunRawFullScreenPass(benchmark::State& state, bool clearFirst) {
  RawPassFrames raw;
  std::string error;
  if (!raw.Init(clearFirst, &error)) return state.SkipWithError(error.c_str());
  for (auto _ : state) raw.Frame();
}

}  // namespace mirevale::bench
