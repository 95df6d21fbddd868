// DS_ParticlesObj: the run-time object of every generator. It owns the
// generator's clone and a set of quad meshes the clone fills and draws.
#pragma once

#include <memory>
#include <vector>

#include "scene/mesh_blocks.h"
#include "scene/object.h"

namespace mirevale {

class DS_TexParticleGenerator;

class DS_ParticlesObj : public DS_ABObj {
 public:
  // Holds the clone, then lets it set itself up on this object.
  explicit DS_ParticlesObj(std::unique_ptr<DS_TexParticleGenerator> clone);

  void Render(DS_2D_Light& layer) override;
  void FrameMove(float t) override;
  int BackgroundPasses() const override;

  // [SECTION] Mesh helpers for generators
  void SetMeshCount(size_t n);
  size_t MeshCount() const { return meshes_.size(); }
  // Room for n quads in mesh i (buffers grow, never shrink); n quads in use.
  void Reserve(size_t mesh, uint32_t quads);
  // The vertices of mesh i, or null when it has no buffer.
  DX_V::PCT* Lock(size_t mesh);
  void Unlock(size_t mesh);
  uint32_t QuadCount(size_t mesh) const { return quadCounts_[mesh]; }
  const DS_IndexedMesh<DX_V::PCT>& Mesh(size_t i) const { return *meshes_[i]; }

 private:
  DS_TexParticleGenerator* generator_;  // the held clone
  std::vector<std::unique_ptr<DS_IndexedMesh<DX_V::PCT>>> meshes_;
  std::vector<uint32_t> quadCounts_;
};

// [SECTION] Quad builders: four vertices, 0 and 2 on one side, 1 and 3 on the other.
using Quad = DX_V::PCT[4];

// A w x h quad centred on c, white, the whole picture.
void PointQuad(Quad& q, Vec3 c, float w, float h);
// From p along d (length len): start width a, end width b, white.
void SegmentQuad(Quad& q, Vec3 p, Vec3 d, float len, float a, float b);
// Vertex 0 (u0, v1), 1 (u0, v0), 2 (u1, v1), 3 (u1, v0).
void SetQuadUv(Quad& q, float u0, float u1, float v0, float v1);
void SetQuadColor(Quad& q, uint32_t argb);

}  // namespace mirevale
