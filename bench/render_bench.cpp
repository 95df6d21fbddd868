// One frame of a 1920x1080 picture slide with camera motion and a fade (two
// slides, so the fade quad draws), through the render host; against a raw
// OpenGL program drawing the one textured full-screen quad. "ratio" = host / raw.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <stb/stb_image_write.h>

#include "bench/raw_gl.h"
#include "document/document.h"
#include "gfx/gl_context.h"
#include "gfx/gl_device.h"
#include "render/render_host.h"

namespace mirevale {
namespace {

constexpr int kW = 1920, kH = 1080;

std::vector<uint8_t> PictureTexels() {
  std::vector<uint8_t> rgba(size_t(kW) * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* p = &rgba[(size_t(y) * kW + x) * 4];
      p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y), p[3] = 255;
    }
  return rgba;
}

std::vector<uint8_t> SlideDocument() {
  std::vector<uint8_t> png;
  std::vector<uint8_t> rgba = PictureTexels();
  stbi_write_png_to_func([](void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }, &png, kW, kH, 4, rgba.data(), kW * 4);
  Document doc;
  for (int i = 0; i < 2; ++i) {
    auto slide = std::make_shared<DS_SlideContainer>();
    slide->layer = std::make_shared<DS_2D_Light>();
    slide->layer->picture.key = {u"picture.png", 1};
    slide->layer->camera.motion.value = 1;
    doc.root->slides.push_back(slide);
  }
  DS_DocResManager::Records pic;
  pic.key = {u"picture.png", 1};
  pic.records.resize(1);
  pic.records[0].data.name = u"picture.png";
  pic.records[0].data.bytes = std::move(png);
  doc.store.pictureSources.push_back(std::move(pic));
  return WriteDocument(doc);
}

void BM_PictureSlideFrame(benchmark::State& state) {
  std::string error;
  auto device = gfx::CreateHeadlessDevice(kW, kH, &error, gfx::Format::X8R8G8B8);
  if (!device) return state.SkipWithError(error.c_str());
  RenderHost host(*device);
  std::vector<uint8_t> doc = SlideDocument();
  host.Load(doc, nullptr);
  double t = 100;
  for (int i = 0; i < 10; ++i) host.FrameMove(t += 0.03), host.Render();  // warm the shader cache
  // Arg 1: within the fade-out, so the fade quad draws with a non-zero alpha;
  // arg 0: between the fades.
  const bool fading = state.range(0) != 0;
  const double from = fading ? 110.5 : 102.0, to = fading ? 111.9 : 109.0;
  for (auto _ : state) {
    device->MakeCurrent();
    host.FrameMove(t = (t >= to || t < from) ? from : t + 0.03);
    host.Render();
    glFinish();
  }
}
BENCHMARK(BM_PictureSlideFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 p;
out vec2 t;
void main() { t = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5); gl_Position = vec4(p, 0.0, 1.0); })";
const char* kFs = R"(#version 330 core
in vec2 t; uniform sampler2D tex; out vec4 o;
void main() { o = texture(tex, t); })";

void BM_RawTexturedQuad(benchmark::State& state) {
  std::string error;
  auto ctx = gfx::CreateEglHeadlessContext(&error);
  if (!ctx) return state.SkipWithError(error.c_str());
  GLuint tex, target, fbo, vao, vb;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  std::vector<uint8_t> rgba = PictureTexels();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  const float quad[8] = {-1, -1, -1, 1, 1, -1, 1, 1};
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vb);
  glBindBuffer(GL_ARRAY_BUFFER, vb);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  bench::LinkProgram(kVs, kFs);
  glBindTexture(GL_TEXTURE_2D, tex);
  glViewport(0, 0, kW, kH);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
  }
}
BENCHMARK(BM_RawTexturedQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mirevale

BENCHMARK_MAIN();
