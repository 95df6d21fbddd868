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
  stbi_write_png_to_func([](void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }, &png, w, h, 4, rgba, w * 4);
  return png;
}

void AddPicture(Document& doc, const char16_t* name, int64_t stamp, std::vector<uint8_t> png) {
  DS_DocResManager::Records pic;
  pic.key = {name, stamp};
  pic.records.resize(1);
  pic.records[0].data.name = name;
  pic.records[0].data.bytes = std::move(png);
  doc.store.pictureSources.push_back(std::move(pic));
}

void RunSceneFrames(benchmark::State& state, const std::vector<uint8_t>& doc, const SceneRun& run) {
  std::string error;
  auto device = gfx::CreateHeadlessDevice(run.width, run.height, &error, gfx::Format::X8R8G8B8);
  if (!device) return state.SkipWithError(error.c_str());
  RenderHost host(*device);
  host.Load(doc, nullptr);
  const bool loops = run.loopTo > run.loopFrom;
  double t = run.start;
  auto next = [&] { return loops && (t + run.step > run.loopTo || t < run.loopFrom) ? run.loopFrom : t + run.step; };
  for (int i = 0; i < run.warmFrames; ++i) host.FrameMove(t = next()), host.Render();
  glFinish();
  for (auto _ : state) {
    device->MakeCurrent();  // another context may have been made current meanwhile
    host.FrameMove(t = next());
    host.Render();
    glFinish();
  }
}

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

void RunRawFullScreenPass(benchmark::State& state, bool clearFirst) {
  std::string error;
  auto ctx = gfx::CreateEglHeadlessContext(&error);
  if (!ctx) return state.SkipWithError(error.c_str());
  std::vector<uint8_t> rgba = PatternRgba(kFullW, kFullH, 1);
  GLuint tex = RawTexture(kFullW, kFullH, rgba.data());
  RawTarget(RawTexture(kFullW, kFullH, nullptr));
  RawFullScreenPass pass;
  pass.Make();
  glBindTexture(GL_TEXTURE_2D, tex);
  glViewport(0, 0, kFullW, kFullH);
  for (auto _ : state) {
    if (clearFirst) glClear(GL_COLOR_BUFFER_BIT);
    pass.Draw();
    glFinish();
  }
}

}  // namespace mirevale::bench
