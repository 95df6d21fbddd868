// One frame of a 1920x1080 slide with a 1,000-sprite flowing system through
// the render host, against raw OpenGL drawing the picture and the same 1,000
// textured quads from a ready vertex buffer ("ratio" = host / raw); and the
// scene-side work of that system's frame (update and quad build, on the null
// device so no GL call is timed). Under callgrind, BM_FlowSceneWork with
// --benchmark_min_time=1x gives instructions per frame (see the note below).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <stb/stb_image_write.h>

#include <vector>

#include "bench/raw_gl.h"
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

std::vector<uint8_t> Png(int w, int h, uint32_t seed) {
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(x + seed), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y), p[3] = uint8_t(128 + (x & 127));
    }
  std::vector<uint8_t> png;
  stbi_write_png_to_func([](void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }, &png, w, h, 4, rgba.data(), w * 4);
  return png;
}

void AddPicture(Document& doc, const char16_t* name, int64_t stamp, int w, int h) {
  DS_DocResManager::Records pic;
  pic.key = {name, stamp};
  pic.records.resize(1);
  pic.records[0].data.name = name;
  pic.records[0].data.bytes = Png(w, h, uint32_t(stamp));
  doc.store.pictureSources.push_back(std::move(pic));
}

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
  AddPicture(doc, u"picture.png", 1, kW, kH);
  AddPicture(doc, u"sprite.png", 2, 32, 32);
  return WriteDocument(doc);
}

void BM_FlowSlideFrame(benchmark::State& state) {
  std::string error;
  auto device = gfx::CreateHeadlessDevice(kW, kH, &error, gfx::Format::X8R8G8B8);
  if (!device) return state.SkipWithError(error.c_str());
  RenderHost host(*device);
  std::vector<uint8_t> doc = FlowDocument();
  host.Load(doc, nullptr);
  double t = 1;
  for (int i = 0; i < 10; ++i) host.FrameMove(t += 0.03), host.Render();  // warm the shader cache
  for (auto _ : state) {
    device->MakeCurrent();
    host.FrameMove(t += 0.03);
    host.Render();
    glFinish();
  }
}
BENCHMARK(BM_FlowSlideFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 p;
layout(location = 1) in vec2 uv;
out vec2 t;
void main() { t = uv; gl_Position = vec4(p, 0.0, 1.0); })";
const char* kFs = R"(#version 330 core
in vec2 t; uniform sampler2D tex; out vec4 o;
void main() { o = texture(tex, t); })";

GLuint Texture(int w, int h, const void* texels) {
  GLuint tex;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return tex;
}

// A buffer of quads (x, y, u, v in clip space) with their indices.
GLuint Quads(const std::vector<float>& v, int quads) {
  GLuint vao, vb, ib;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vb);
  glBindBuffer(GL_ARRAY_BUFFER, vb);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  std::vector<GLuint> idx;
  for (int i = 0; i < quads; ++i)
    for (GLuint k : {0u, 1u, 2u, 2u, 1u, 3u}) idx.push_back(GLuint(4 * i) + k);
  glGenBuffers(1, &ib);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(GLuint)), idx.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
  return vao;
}

void BM_RawSpriteQuads(benchmark::State& state) {
  std::string error;
  auto ctx = gfx::CreateEglHeadlessContext(&error);
  if (!ctx) return state.SkipWithError(error.c_str());
  std::vector<uint8_t> rgba(size_t(kW) * kH * 4, 128);
  GLuint picture = Texture(kW, kH, rgba.data()), sprite = Texture(32, 32, rgba.data());
  GLuint frameTex = Texture(kW, kH, nullptr), frame;
  glGenFramebuffers(1, &frame);
  glBindFramebuffer(GL_FRAMEBUFFER, frame);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTex, 0);
  glViewport(0, 0, kW, kH);
  GLuint full = Quads({-1, 1, 0, 1, -1, -1, 0, 0, 1, 1, 1, 1, 1, -1, 1, 0}, 1);
  std::vector<float> v;
  const float sx = 32.0f / kW * 2, sy = 32.0f / kH * 2;
  for (int i = 0; i < kSprites; ++i) {
    float x = -1 + 2.0f * float(i % 40) / 40, y = -1 + 2.0f * float(i / 40) / 25;
    const float q[16] = {x, y + sy, 0, 1, x, y, 0, 0, x + sx, y + sy, 1, 1, x + sx, y, 1, 0};
    v.insert(v.end(), q, q + 16);
  }
  GLuint sprites = Quads(v, kSprites);
  bench::LinkProgram(kVs, kFs);
  glEnable(GL_BLEND);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_ONE, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, picture);
    glBindVertexArray(full);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, sprite);
    glBindVertexArray(sprites);
    glDrawElements(GL_TRIANGLES, kSprites * 6, GL_UNSIGNED_INT, nullptr);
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
