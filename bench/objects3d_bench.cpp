// One frame of 200 butterflies (body and two wings each) and 1,000 falling
// leaves (each drawn twice) at 1920x1080: moved and drawn through the layer's
// mesh services, against plain OpenGL drawing the same meshes at the same
// places, sizes and culling (the matrices of one frame of the same scene):
//   BM_RawMeshesPerNode    one matrix upload and draw call per node and pass;
//   BM_RawMeshesInstanced  one instanced draw per mesh and pass, the matrices
//                          and culling uploaded per frame: the floor;
//   BM_ObjectsAgainstFloor the scene and the floor timed in turn ("ratio").
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/raw_gl.h"
#include "bench/scene_bench.h"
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

// The scene of both benchmarks on a headless device.
struct Scene {
  // The scene's own context, installed while it lives; its device comes with Create.
  SceneContext context;
  ScopedSceneContext scope{context};
  std::unique_ptr<gfx::Device> device;
  ModuleResources modules;
  std::unique_ptr<ResourceStore> store;
  std::unique_ptr<DS_2D_Light> layer;
  std::vector<DS_SharedHandle<DS_ABObj>> objects;
  float t = 0;

  bool Create(std::string* error) {
    device = gfx::CreateHeadlessDevice(kW, kH, error, gfx::Format::X8R8G8B8);
    if (!device) return false;
    context.SetDevice(device.get());
    store = std::make_unique<ResourceStore>(
        *device, [this](std::u16string_view n, const ResourceId& t, uint32_t id) { return modules.Find(n, t, id); });
    context.SetStore(store.get());
    layer = std::make_unique<DS_2D_Light>();
    layer->CreateResources();
    layer->OnResetDevice();
    layer->Resize(kW, kH);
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
    objects = {b.CreateObject(), leaves.CreateObject()};
    return true;
  }
  void Frame() {
    for (auto& o : objects) o->FrameMove(t += 0.03f);
    device->Clear(gfx::kClearTarget, 0xFF000000, 1);
    layer->DrawObjects(objects, 0);
    glFinish();
  }
  ~Scene() {
    objects.clear();
    layer.reset();
    store.reset();
    context.SetStore(nullptr);
  }
};

void BM_ButterfliesAndLeaves(benchmark::State& state) {
  std::string error;
  Scene scene;
  if (!scene.Create(&error)) return state.SkipWithError(error.c_str());
  for (int i = 0; i < 10; ++i) scene.Frame();
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_ButterfliesAndLeaves)->Unit(benchmark::kMillisecond)->UseRealTime();

const char* kVs = R"(#version 330 core
layout(location = 0) in vec3 p;
layout(location = 2) in vec2 uv;
uniform mat4 m;
out vec2 t;
void main() {
  t = uv;
  gl_Position = vec4(p, 1.0) * m;
  gl_Position.y = -gl_Position.y;  // rows from the top, as the device draws
})";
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

// One draw of the raw floor: the node's world × view × projection (transposed
// for GL) and the face GL culls.
struct RawDraw {
  Matrix m;
  GLenum cull;
};

// The scene's draws in the layer's order, with the matrices of its last frame.
std::vector<RawDraw> SceneDraws(Scene& scene, std::vector<int>* meshOf) {
  const DS_ViewState& vs = ViewState();
  std::vector<RawDraw> draws;
  auto add = [&](const DS_Frame* node, bool ccw, int mesh) {
    Matrix m = Transpose(vs.WorldFor(node->world) * vs.view * vs.projection);
    draws.push_back({m, GLenum(ccw ? GL_BACK : GL_FRONT)});
    meshOf->push_back(mesh);
  };
  auto* butterflies = static_cast<DS_3DObjArray*>(scene.objects[0].get());
  const DS_MeshParts& parts = butterflies->parts();
  for (const DS_Frame* n : parts[0]->nodes) add(n, n->cullCounterClockwise, 0);
  for (const DS_Frame* n : parts[1]->nodes) add(n, n->cullCounterClockwise, 1);
  for (const DS_Frame* n : parts[1]->nodes) add(n, !n->cullCounterClockwise, 1);
  auto* leaves = static_cast<DS_3D_in_2D_array*>(scene.objects[1].get());
  for (const DS_Frame* n : leaves->part().nodes) {
    add(n, true, 2);
    add(n, false, 2);
  }
  return draws;
}

// Plain GL in the device's context, which is not used again: a target, a white
// picture and the three pack meshes.
struct RawSetup {
  GLuint target = 0, fbo = 0, tex = 0;
  RawMesh meshes[3];
  bool Create(Scene& scene, std::string* error) {
    auto read = [&](uint32_t id) {
      auto bytes = scene.modules.Find(u"common_res.dll", ResourceId(std::u16string(u"DDS")), id);
      return bytes ? gfx::ReadMesh(*bytes, error) : std::nullopt;
    };
    auto body = read(68), wing = read(69), leaf = read(802);
    if (!body || !wing || !leaf) return false;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    std::vector<uint32_t> white(64 * 64, 0xFFFFFFFFu);
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindSampler(0, 0);
    meshes[0] = Upload(*body);
    meshes[1] = Upload(*wing);
    meshes[2] = Upload(*leaf);
    glViewport(0, 0, kW, kH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    return true;
  }
};

// Blending is off for the bodies and the wings' first pass, as in the layer.
constexpr size_t kOpaqueDraws = 3 * size_t(kButterflies);

void BM_RawMeshesPerNode(benchmark::State& state) {
  std::string error;
  Scene scene;
  if (!scene.Create(&error)) return state.SkipWithError(error.c_str());
  for (int i = 0; i < 11; ++i) scene.Frame();
  std::vector<int> meshOf;
  std::vector<RawDraw> draws = SceneDraws(scene, &meshOf);
  RawSetup raw;
  if (!raw.Create(scene, &error)) return state.SkipWithError("pack meshes missing");
  GLuint program = bench::LinkProgram(kVs, kFs);
  glUseProgram(program);
  GLint m = glGetUniformLocation(program, "m");
  glEnable(GL_CULL_FACE);
  auto frame = [&] {
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    for (size_t i = 0; i < draws.size(); ++i) {
      if (i == kOpaqueDraws) glEnable(GL_BLEND);
      const RawMesh& mesh = raw.meshes[meshOf[i]];
      glCullFace(draws[i].cull);
      glUniformMatrix4fv(m, 1, GL_FALSE, &draws[i].m.m[0][0]);
      glBindVertexArray(mesh.vao);
      glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    }
    glFinish();
  };
  for (int i = 0; i < 10; ++i) frame();  // the driver compiles its shader variants on first use
  for (auto _ : state) frame();
}
BENCHMARK(BM_RawMeshesPerNode)->Unit(benchmark::kMillisecond)->UseRealTime();

// The matrix from per-instance attributes; culling per instance in the
// fragment shader (1 drops back faces, 2 front faces), so the instances keep
// their order.
const char* kInstancedVs = R"(#version 330 core
layout(location = 0) in vec3 p;
layout(location = 2) in vec2 uv;
layout(location = 6) in vec4 m0;
layout(location = 7) in vec4 m1;
layout(location = 8) in vec4 m2;
layout(location = 9) in vec4 m3;
layout(location = 10) in float cull;
out vec2 t;
flat out float c;
void main() {
  t = uv;
  c = cull;
  gl_Position = vec4(p, 1.0) * mat4(m0, m1, m2, m3);
  gl_Position.y = -gl_Position.y;
})";
const char* kInstancedFs = R"(#version 330 core
in vec2 t; flat in float c; uniform sampler2D tex; out vec4 o;
void main() {
  if ((c == 1.0 && !gl_FrontFacing) || (c == 2.0 && gl_FrontFacing)) discard;
  o = texture(tex, t);
})";

// The scene's draws as four instanced draws in the current context.
struct RawInstanced {
  // The runs of one mesh and blending: bodies, wings, wings again, leaves.
  struct Run {
    size_t first, count;
    int mesh;
  };
  std::vector<RawDraw> draws;
  std::vector<int> meshOf;
  RawSetup raw;
  std::vector<Run> runs;
  std::vector<float> instances;
  GLuint vb = 0;

  bool Create(Scene& scene, std::string* error) {
    draws = SceneDraws(scene, &meshOf);
    if (!raw.Create(scene, error)) return false;
    GLuint program = bench::LinkProgram(kInstancedVs, kInstancedFs);
    glUseProgram(program);
    glDisable(GL_CULL_FACE);
    for (size_t i = 0; i < draws.size(); ++i) {
      if (runs.empty() || i == kOpaqueDraws || meshOf[i] != runs.back().mesh) runs.push_back({i, 0, meshOf[i]});
      ++runs.back().count;
    }
    instances.resize(draws.size() * 17);
    glGenBuffers(1, &vb);
    for (const RawMesh& mesh : raw.meshes) {
      glBindVertexArray(mesh.vao);
      glBindBuffer(GL_ARRAY_BUFFER, vb);
      for (GLuint loc = 6; loc <= 10; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
      }
    }
    return true;
  }
  void Frame() {
    // The matrices change every frame in a scene: they are written and uploaded each time.
    for (size_t i = 0; i < draws.size(); ++i) {
      std::memcpy(&instances[i * 17], &draws[i].m.m[0][0], 16 * sizeof(float));
      instances[i * 17 + 16] = draws[i].cull == GL_BACK ? 1.0f : 2.0f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vb);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(float)), instances.data(), GL_STREAM_DRAW);
    glClear(GL_COLOR_BUFFER_BIT);
    for (const Run& run : runs) {
      if (run.first == 0) glDisable(GL_BLEND);
      if (run.first == kOpaqueDraws) glEnable(GL_BLEND);
      const RawMesh& mesh = raw.meshes[run.mesh];
      glBindVertexArray(mesh.vao);
      for (GLuint row = 0; row < 5; ++row)
        glVertexAttribPointer(6 + row, row < 4 ? 4 : 1, GL_FLOAT, GL_FALSE, 17 * sizeof(float),
                              reinterpret_cast<void*>((run.first * 17 + row * 4) * sizeof(float)));
      glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, GLsizei(run.count));
    }
    glFinish();
  }
};

void BM_RawMeshesInstanced(benchmark::State& state) {
  std::string error;
  Scene scene;
  if (!scene.Create(&error)) return state.SkipWithError(error.c_str());
  for (int i = 0; i < 11; ++i) scene.Frame();
  RawInstanced raw;
  if (!raw.Create(scene, &error)) return state.SkipWithError("pack meshes missing");
  for (int i = 0; i < 10; ++i) raw.Frame();  // the driver compiles its shader variants on first use
  for (auto _ : state) raw.Frame();
}
BENCHMARK(BM_RawMeshesInstanced)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scene and the instanced floor, each in its own context, timed in turn in
// one loop so the machine's load falls on both alike: "ratio" is the goal.
void BM_ObjectsAgainstFloor(benchmark::State& state) {
  std::string error;
  Scene scene;
  if (!scene.Create(&error)) return state.SkipWithError(error.c_str());
  for (int i = 0; i < 11; ++i) scene.Frame();
  std::unique_ptr<gfx::GlContext> context = gfx::CreateEglHeadlessContext(&error);
  if (!context || !context->MakeCurrent()) return state.SkipWithError("no second GL context");
  RawInstanced raw;
  if (!raw.Create(scene, &error)) return state.SkipWithError("pack meshes missing");
  auto objects = [&] {
    scene.device->MakeCurrent();
    scene.Frame();
  };
  auto floor = [&] {
    context->MakeCurrent();
    raw.Frame();
  };
  for (int i = 0; i < 10; ++i) objects(), floor();
  bench::TimeSideBySide(state, "objects", objects, "raw", floor);
  scene.device->MakeCurrent();
}
BENCHMARK(BM_ObjectsAgainstFloor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirevale

BENCHMARK_MAIN();
