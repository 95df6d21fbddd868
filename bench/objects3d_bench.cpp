// One frame of 200 butterflies (body and two wings each) and 1,000 falling
// leaves (each drawn twice) at 1920x1080: moved and drawn through the layer's
// mesh services, against a raw OpenGL program drawing the same meshes with one
// matrix upload and draw per node. "ratio" = objects / raw.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "bench/raw_gl.h"
#include "gfx/device.h"
#include "gfx/gl_context.h"
#include "gfx/gl_device.h"
#include "gfx/math.h"
#include "gfx/mesh.h"
#include "objects3d/butterfly.h"
#include "objects3d/leaf_array.h"
#include "scene/layer.h"
#include "scene/random.h"
#include "scene/scene_context.h"
#include "scene/view_info.h"
#include "store/module_resources.h"
#include "store/resource_store.h"

namespace mirevale {
namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int kButterflies = 200, kLeaves = 1000;

void BM_ButterfliesAndLeaves(benchmark::State& state) {
  std::string error;
  auto device = gfx::CreateHeadlessDevice(kW, kH, &error, gfx::Format::X8R8G8B8);
  if (!device) return state.SkipWithError(error.c_str());
  SetSceneDevice(device.get());
  ModuleResources modules;
  ResourceStore store(*device, [&](std::u16string_view n, const ResourceId& t, uint32_t id) { return modules.Find(n, t, id); });
  SetCurrentStore(&store);
  DS_2D_Light layer;
  layer.CreateResources();
  layer.OnResetDevice();
  layer.Resize(kW, kH);
  ViewInfo().pictureWidth = kW;
  ViewInfo().pictureHeight = kH;
  SeedRand(1);
  DS_ButterflyConstructor b;
  b.count.value = kButterflies;
  b.image.Assign(DS_FileLink3(u"common_res.dll", 801));
  DS_3D_in_2D_array_Constructor leaves;
  leaves.count.value = kLeaves;
  leaves.meshData.module = leaves.pictureData.module = u"common_res.dll";
  leaves.meshData.id = 802;
  leaves.pictureData.id = 803;
  leaves.stream.size.value = 40;
  std::vector<DS_SharedHandle<DS_ABObj>> objects{b.CreateObject(), leaves.CreateObject()};
  float t = 0;
  auto frame = [&] {
    for (auto& o : objects) o->FrameMove(t += 0.03f);
    device->Clear(gfx::kClearTarget, 0xFF000000, 1);
    layer.DrawObjects(objects, 0);
    glFinish();
  };
  for (int i = 0; i < 10; ++i) frame();
  for (auto _ : state) frame();
  objects.clear();
  SetCurrentStore(nullptr);
  SetSceneDevice(nullptr);
}
BENCHMARK(BM_ButterfliesAndLeaves)->Unit(benchmark::kMillisecond)->UseRealTime();

const char* kVs = R"(#version 330 core
layout(location = 0) in vec3 p;
layout(location = 2) in vec2 uv;
uniform mat4 m;
out vec2 t;
void main() { t = uv; gl_Position = vec4(p, 1.0) * m; })";
const char* kFs = R"(#version 330 core
in vec2 t; uniform sampler2D tex; out vec4 o;
void main() { o = texture(tex, t); })";

struct RawMesh {
  GLuint vao = 0;
  GLsizei count = 0;
};

RawMesh Upload(const gfx::MeshData& m) {
  RawMesh r;
  GLuint vb, ib;
  glGenVertexArrays(1, &r.vao);
  glBindVertexArray(r.vao);
  glGenBuffers(1, &vb);
  glBindBuffer(GL_ARRAY_BUFFER, vb);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(gfx::MeshVertex)), m.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &ib);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(gfx::MeshVertex), nullptr);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(gfx::MeshVertex), reinterpret_cast<void*>(24));
  r.count = GLsizei(m.indices.size());
  return r;
}

// The same node count and mesh sizes, with the matrices computed once: only the
// drawing is measured.
void BM_RawMeshes(benchmark::State& state) {
  std::string error;
  auto ctx = gfx::CreateEglHeadlessContext(&error);
  if (!ctx) return state.SkipWithError(error.c_str());
  ModuleResources modules;
  auto read = [&](uint32_t id) {
    auto bytes = modules.Find(u"common_res.dll", ResourceId(std::u16string(u"DDS")), id);
    return bytes ? gfx::ReadMesh(*bytes, &error) : std::nullopt;
  };
  auto body = read(68), wing = read(69), leaf = read(802);
  if (!body || !wing || !leaf) return state.SkipWithError("pack meshes missing");
  GLuint target, fbo, tex;
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  std::vector<uint32_t> white(64 * 64, 0xFFFFFFFFu);
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  GLuint program = bench::LinkProgram(kVs, kFs);
  GLint m = glGetUniformLocation(program, "m");
  RawMesh meshes[3] = {Upload(*body), Upload(*wing), Upload(*leaf)};
  glViewport(0, 0, kW, kH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_CULL_FACE);
  Matrix ortho = Transpose(OrthoOffCenterLH(0, kW, kH, 0, -5000, 5000));
  std::vector<Matrix> at(kButterflies + kLeaves);
  for (size_t i = 0; i < at.size(); ++i)
    at[i] = Transpose(Scaling(1, 1, 1) * Translation(float(i * 37 % kW), float(i * 53 % kH), 0)) * ortho;
  auto draw = [&](const RawMesh& mesh, const Matrix& mat, GLenum face) {
    glCullFace(face);
    glUniformMatrix4fv(m, 1, GL_FALSE, &mat.m[0][0]);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
  };
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    for (int i = 0; i < kButterflies; ++i) draw(meshes[0], at[size_t(i)], GL_BACK);
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < kButterflies; ++i)
        for (int w = 0; w < 2; ++w) draw(meshes[1], at[size_t(i)], pass ? GL_FRONT : GL_BACK);
    for (int i = 0; i < kLeaves; ++i) {
      draw(meshes[2], at[size_t(kButterflies + i)], GL_BACK);
      draw(meshes[2], at[size_t(kButterflies + i)], GL_FRONT);
    }
    glFinish();
  }
}
BENCHMARK(BM_RawMeshes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mirevale

BENCHMARK_MAIN();
