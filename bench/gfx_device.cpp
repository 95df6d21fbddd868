// Device overhead: one frame = 200 textured, alpha-blended sprite quads written into one dynamic
// vertex buffer and drawn with one indexed draw into render target A, a full-screen pass A -> B
// and a full-screen pass B -> back buffer, then glFinish. The same frame is drawn by the device
// and by a minimal program on raw OpenGL in its own context; "ratio" is device time / raw time
// (goal: at most 1.10).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/raw_gl.h"
#include "bench/scene_bench.h"
#include "gfx/device.h"
#include "gfx/gl_context.h"
#include "gfx/gl_device.h"

namespace {

using namespace mirevale::gfx;

// 200 sprites drawn from a 64 x 64 texel picture into targets the size of the screen.
constexpr int kW = 1920, kH = 1080, kSprites = 200, kTex = 64;

// The layout is 28 bytes: position at offset 0, packed colour at 16 and texture coordinates at 20.
// RawFrame::Layout hard-codes these offsets, and the device reads the same struct through
// kFvfXyzRhw | kFvfDiffuse | kFvfTex1, so any field change must update both.
struct Vertex {  // pre-transformed, diffuse, one texture set
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};

// Writes four vertices per sprite (top-left, top-right, bottom-left, bottom-right), so `v` must
// hold kSprites * 4 entries. Each sprite is a 96 x 96 square moving on a sine/cosine path with t =
// frame * 0.01 + i. For example, frame 0 and sprite 0 give a centre at (960, 990). The colour
// carries alpha 0xC0 in its top byte.
void WriteSprites(Vertex* v, int frame) {
  for (int i = 0; i < kSprites; ++i) {
    float t = float(frame) * 0.01f + float(i);
    float x = 960 + 800 * std::sin(t * 0.37f), y = 540 + 450 * std::cos(t * 0.23f);
    float s = 48;
    uint32_t c = 0xC0FFFFFF;
    v[i * 4 + 0] = {x - s, y - s, 0, 1, c, 0, 0};
    v[i * 4 + 1] = {x + s, y - s, 0, 1, c, 1, 0};
    v[i * 4 + 2] = {x - s, y + s, 0, 1, c, 0, 1};
    v[i * 4 + 3] = {x + s, y + s, 0, 1, c, 1, 1};
  }
}

// Builds two triangles per sprite, (b, b+1, b+2) and (b+2, b+1, b+3); sprite 1 gives 4,5,6,6,5,7.
// With 200 sprites that makes 1200 indices, and the largest is 799, which fits in 16 bits.
std::vector<uint16_t> SpriteIndices() {
  std::vector<uint16_t> idx;
  for (int i = 0; i < kSprites; ++i) {
    uint16_t b = uint16_t(i * 4);
    idx.insert(idx.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                           uint16_t(b + 3)});
  }
  return idx;
}

std::vector<uint32_t> SpriteTexels() {
  std::vector<uint32_t> t(kTex * kTex);
  for (int y = 0; y < kTex; ++y)
    for (int x = 0; x < kTex; ++x) {
      float dx = x - 31.5f, dy = y - 31.5f;
      int a = std::max(0, 255 - int(std::sqrt(dx * dx + dy * dy) * 8));
      t[y * kTex + x] = uint32_t(a) << 24 | 0xFFC080;
    }
  return t;
}

// [SECTION] The frame on the device

struct DeviceFrame {
  std::unique_ptr<Device> device;
  std::shared_ptr<Texture> sprite, a, b;
  std::shared_ptr<VertexBuffer> vb;
  std::shared_ptr<IndexBuffer> ib;
  int frame = 0;

  // Creates every resource once: the sprite picture, targets A and B, a dynamic vertex buffer of
  // 200 * 4 * 28 = 22400 bytes, and a static index buffer. It also sets the states that no pass
  // changes.
  bool Init() {
    std::string error;
    device = CreateHeadlessDevice(kW, kH, &error);
    if (!device) return false;
    sprite = device->CreateTexture({kTex, kTex, 1, Format::A8R8G8B8, Usage::Static});
    auto texels = SpriteTexels();
    sprite->Update(0, {0, 0, kTex, kTex}, texels.data(), kTex * 4);
    a = device->CreateTexture({kW, kH, 1, Format::A8R8G8B8, Usage::RenderTarget});
    b = device->CreateTexture({kW, kH, 1, Format::A8R8G8B8, Usage::RenderTarget});
    vb = device->CreateVertexBuffer(kSprites * 4 * sizeof(Vertex), Usage::Dynamic);
    auto idx = SpriteIndices();
    // Two bytes per index, matching IndexFormat::U16.
    ib = device->CreateIndexBuffer(idx.size() * 2, IndexFormat::U16, Usage::Static);
    std::memcpy(ib->Lock(0, 0, true), idx.data(), idx.size() * 2);
    ib->Unlock();
    RenderStates& rs = device->States();
    rs.lighting = false;
    rs.depthTest = false;
    rs.cull = Cull::None;
    device->Sampler(0).minFilter = device->Sampler(0).magFilter = Filter::Linear;
    device->Sampler(0).addressU = device->Sampler(0).addressV = Address::Clamp;
    return true;
  }

  // Draws a pre-transformed quad covering the current target, straight from client memory as a
  // two-triangle strip. The -0.5 offset lines texel centres up with pixel centres.
  void FullScreen(Texture* source) {
    static const Vertex q[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                {kW - 0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                {-0.5f, kH - 0.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                                {kW - 0.5f, kH - 0.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
    device->SetTexture(0, source);
    device->DrawPrimitiveUP(Primitive::TriangleStrip, 2, q, sizeof(Vertex));
  }

  // Rewrites the sprites, blends them into A over a cleared background, copies A to B, then copies
  // B to the back buffer (the nullptr target). The `frame` counter moves the animation by one step
  // per call.
  void Frame() {
    device->MakeCurrent();
    RenderStates& rs = device->States();
    WriteSprites(static_cast<Vertex*>(vb->Lock(0, 0, true)), frame++);
    vb->Unlock();
    device->SetRenderTarget(a.get());
    device->Clear(kClearTarget, 0xFF102030, 1);
    rs.alphaBlend = true;
    rs.srcBlend = Blend::SrcAlpha;
    rs.destBlend = Blend::InvSrcAlpha;
    device->Stage(0).colorOp = TextureOp::Modulate;
    device->Stage(0).alphaOp = TextureOp::Modulate;
    // With Modulate, the output alpha is the texture alpha times the vertex alpha.
    device->Stage(0).alphaArg2 = TextureArg::Diffuse;
    device->SetTexture(0, sprite.get());
    device->SetFvf(kFvfXyzRhw | kFvfDiffuse | kFvfTex1);
    device->SetStreamSource(vb.get(), 0, sizeof(Vertex));
    device->SetIndices(ib.get());
    // 200 sprites times 2 gives 400 triangles, taken from the index buffer.
    device->DrawIndexedPrimitive(Primitive::TriangleList, 0, 0, kSprites * 2);
    rs.alphaBlend = false;
    // Before the copies, blending is switched off and the stage is set to take the texture alone,
    // so the copies are not tinted by the white diffuse or blended with what the target already
    // holds.
    device->Stage(0).colorOp = TextureOp::SelectArg1;
    device->Stage(0).alphaOp = TextureOp::SelectArg1;
    device->SetRenderTarget(b.get());
    FullScreen(a.get());
    device->SetRenderTarget(nullptr);
    FullScreen(b.get());
    // Waits for the GPU, so each timed frame includes its drawing and not only its submission.
    glFinish();
  }
};

// [SECTION] The same frame on raw OpenGL

const char* kVs = R"(#version 330 core
layout(location = 0) in vec4 p;
layout(location = 1) in vec4 c;
layout(location = 2) in vec2 t;
uniform vec2 size;
out vec4 vc;
out vec2 vt;
void main() {
  gl_Position = vec4((p.xy + 0.5) / size * 2.0 - 1.0, 0.0, 1.0);
  vc = c.bgra;
  vt = t;
})";
// The sprite shader multiplies the texture by the vertex colour; kVs maps pixel coordinates to
// clip space, so x = -0.5 becomes -1 and x = 1919.5 becomes 1.
const char* kFsSprite = R"(#version 330 core
in vec4 vc; in vec2 vt; uniform sampler2D tex; out vec4 o;
void main() { o = texture(tex, vt) * vc; })";
const char* kFsCopy = R"(#version 330 core
in vec4 vc; in vec2 vt; uniform sampler2D tex; out vec4 o;
void main() { o = texture(tex, vt); })";

// The size uniform is set once per program, since every target is kW x kH.
GLuint Program(const char* fs) {
  GLuint p = mirevale::bench::LinkProgram(kVs, fs);
  glUniform2f(glGetUniformLocation(p, "size"), kW, kH);
  return p;
}

struct RawFrame {
  std::unique_ptr<GlContext> ctx;
  GLuint sprite = 0, tex[3] = {}, fbo[3] = {}, vao = 0, vb = 0, ib = 0, quad = 0, quadVao = 0;
  GLuint spriteProg = 0, copyProg = 0;
  std::vector<Vertex> cpu = std::vector<Vertex>(kSprites * 4);
  int frame = 0;

  // The clamp parameters apply to whatever texture is bound to GL_TEXTURE_2D at that point.
  void Target(int i) {
    tex[i] = mirevale::bench::RawTexture(kW, kH, nullptr, GL_BGRA);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    fbo[i] = mirevale::bench::RawTarget(tex[i]);
  }

  // Records the Vertex layout in the bound vertex array, reading from the buffer bound to
  // GL_ARRAY_BUFFER. That is why Init calls it right after binding each vertex array and its
  // buffer.
  static void Layout() {
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(16));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(20));
  }

  bool Init() {
    std::string error;
    ctx = CreateEglHeadlessContext(&error);
    if (!ctx) return false;
    for (int i = 0; i < 3; ++i) Target(i);  // A, B and the back buffer
    auto texels = SpriteTexels();
    sprite = mirevale::bench::RawTexture(kTex, kTex, texels.data(), GL_BGRA);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vb);
    glBindBuffer(GL_ARRAY_BUFFER, vb);
    // Allocates storage only; Frame fills it.
    glBufferData(GL_ARRAY_BUFFER, cpu.size() * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    Layout();
    auto idx = SpriteIndices();
    glGenBuffers(1, &ib);
    // The element buffer binding is stored in `vao`, so binding `vao` in Frame brings the index
    // buffer back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 2, idx.data(), GL_STATIC_DRAW);
    // This is the same quad as DeviceFrame::FullScreen, but here it is uploaded once into a static
    // buffer rather than sent every draw.
    const Vertex q[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                         {kW - 0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                         {-0.5f, kH - 0.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                         {kW - 0.5f, kH - 0.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
    glGenVertexArrays(1, &quadVao);
    glBindVertexArray(quadVao);
    glGenBuffers(1, &quad);
    glBindBuffer(GL_ARRAY_BUFFER, quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof q, q, GL_STATIC_DRAW);
    Layout();
    spriteProg = Program(kFsSprite);
    copyProg = Program(kFsCopy);
    // One viewport serves all three targets, since they share the same size.
    glViewport(0, 0, kW, kH);
    return true;
  }

  void Frame() {
    ctx->MakeCurrent();
    WriteSprites(cpu.data(), frame++);
    glBindBuffer(GL_ARRAY_BUFFER, vb);
    // Calling glBufferData with no data before the sub-upload re-specifies the buffer's storage
    // each frame, and then the whole sprite array is written.
    glBufferData(GL_ARRAY_BUFFER, cpu.size() * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, cpu.size() * sizeof(Vertex), cpu.data());
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
    glClearColor(0.19f, 0.125f, 0.0625f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(spriteProg);
    glBindVertexArray(vao);
    glBindTexture(GL_TEXTURE_2D, sprite);
    // 200 sprites times 6 gives 1200 indices.
    glDrawElements(GL_TRIANGLES, kSprites * 6, GL_UNSIGNED_SHORT, nullptr);
    glDisable(GL_BLEND);
    glUseProgram(copyProg);
    glBindVertexArray(quadVao);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[1]);
    glBindTexture(GL_TEXTURE_2D, tex[0]);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[2]);
    glBindTexture(GL_TEXTURE_2D, tex[1]);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
  }
};

// [SECTION] Benchmarks

void BM_DeviceFrame(benchmark::State& state) {
  DeviceFrame d;
  if (!d.Init()) return state.SkipWithError("no GL device");
  // One frame is drawn outside the timed loop, so first-use work is not counted.
  d.Frame();
  for (auto _ : state) d.Frame();
}
BENCHMARK(BM_DeviceFrame)->Unit(benchmark::kMillisecond);

void BM_RawGlFrame(benchmark::State& state) {
  RawFrame r;
  if (!r.Init()) return state.SkipWithError("no GL context");
  r.Frame();
  for (auto _ : state) r.Frame();
}
BENCHMARK(BM_RawGlFrame)->Unit(benchmark::kMillisecond);

// Both in one loop, frames interleaved, so machine load hits both alike.
void BM_DeviceOverRawGl(benchmark::State& state) {
  DeviceFrame d;
  RawFrame r;
  if (!d.Init() || !r.Init()) return state.SkipWithError("no GL");
  // Both frames are timed in one loop through TimeSideBySide.
  mirevale::bench::TimeSideBySide(state, "device", [&] { d.Frame(); }, "raw", [&] { r.Frame(); });
}
// Five seconds minimum, giving the interleaved pair a long sample.
BENCHMARK(BM_DeviceOverRawGl)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
