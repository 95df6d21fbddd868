/*
 * Implements a generator's run-time object and the quad helpers that generators use. The object
 * forwards frame moves and rendering to its clone. It keeps one indexed mesh and one quad count
 * per slot; the clone sizes each mesh with Reserve, fills it between Lock and Unlock, and draws it
 * with Mesh and QuadCount.
 */
#include "generators/particles_obj.h"

#include <cstring>

#include "generators/particle_generator.h"
#include "gfx/device.h"
#include "gfx/math.h"
#include "scene/scene_context.h"

namespace mirevale {

// The base takes ownership of the clone, and generator_ keeps a typed pointer to the same object.
// SetUp runs last, once the object is built.
DS_ParticlesObj::DS_ParticlesObj(std::unique_ptr<DS_TexParticleGenerator> clone)
    : DS_ABObj(std::unique_ptr<DS_ABObj_Constructor>(clone.get())), generator_(clone.release()) {
  generator_->SetUp(*this);
}

void DS_ParticlesObj::Render(DS_2D_Light& layer) { generator_->Draw(layer, *this); }
void DS_ParticlesObj::FrameMove(float t) { generator_->Update(t, *this); }
// One background pass when the blend mode needs the layer's picture.
int DS_ParticlesObj::BackgroundPasses() const { return generator_->UsesLayerPicture() ? 1 : 0; }

void DS_ParticlesObj::SetMeshCount(size_t n) {
  meshes_.resize(n);
  // Existing meshes are kept; only new slots get a fresh mesh and a zero quad count.
  for (auto& m : meshes_)
    if (!m) m = std::make_unique<DS_IndexedMesh<DX_V::PCT>>();
  quadCounts_.resize(n, 0);
}

void DS_ParticlesObj::Reserve(size_t i, uint32_t quads) {
  DS_IndexedMesh<DX_V::PCT>& m = *meshes_[i];
  quadCounts_[i] = quads;
  // Buffers only grow: a mesh that already holds 2 * quads triangles is reused, so 20 triangles
  // serve any request up to 10 quads. A request for zero quads always returns here.
  if (m.triangleCount >= 2 * quads) return;
  gfx::Device& device = SceneDevice();
  // Reset first, so that a failed creation or lock leaves the mesh empty and the next call tries
  // again.
  m.triangleCount = 0;
  // Each quad takes 4 vertices and 6 indices: 10 quads take 40 vertices and 60 indices.
  if (!m.CreateVertices(device, 4 * quads) || !m.CreateIndices(device, 6 * quads)) return;
  m.primitiveType = gfx::Primitive::TriangleList;
  void* indices = m.LockIndices();
  if (!indices) return;
  if (m.IndexFormat() == gfx::IndexFormat::U16)
    FillQuadIndices(static_cast<uint16_t*>(indices), quads);
  else
    FillQuadIndices(static_cast<uint32_t*>(indices), quads);
  m.UnlockIndices();
  m.triangleCount = 2 * quads;
}

DX_V::PCT* DS_ParticlesObj::Lock(size_t i) { return meshes_[i]->LockVertices(); }
void DS_ParticlesObj::Unlock(size_t i) { meshes_[i]->UnlockVertices(); }

void PointQuad(Quad& q, Vec3 c, float w, float h) {
  const float x0 = c.x - w / 2, x1 = c.x + w / 2, y0 = c.y - h / 2, y1 = c.y + h / 2;
  // Vertices 0 and 2 lie on the y1 side with v = 1; vertices 1 and 3 lie on the y0 side with v =
  // 0.
  q[0] = {x0, y1, c.z, 0xFFFFFFFFu, 0, 1};
  q[1] = {x0, y0, c.z, 0xFFFFFFFFu, 0, 0};
  q[2] = {x1, y1, c.z, 0xFFFFFFFFu, 1, 1};
  q[3] = {x1, y0, c.z, 0xFFFFFFFFu, 1, 0};
}

void SegmentQuad(Quad& q, Vec3 p, Vec3 d, float len, float a, float b) {
  Vec3 n = len > 0 ? Vec3{-d.y / len, d.x / len, 0} : Vec3{};
  Vec3 e = p + d;
  const Vec3 corners[4] = {p + n * (a / 2), p - n * (a / 2), e + n * (b / 2), e - n * (b / 2)};
  for (int i = 0; i < 4; ++i) q[i] = {corners[i].x, corners[i].y, corners[i].z, 0xFFFFFFFFu, 0, 0};
}

void SetQuadUv(Quad& q, float u0, float u1, float v0, float v1) {
  q[0].u = u0, q[0].v = v1;
  q[1].u = u0, q[1].v = v0;
  q[2].u = u1, q[2].v = v1;
  q[3].u = u1, q[3].v = v0;
}

void SetQuadColor(Quad& q, uint32_t argb) {
  for (DX_V::PCT& v : q) v.color = argb;
}

}  // namespace mirevale
