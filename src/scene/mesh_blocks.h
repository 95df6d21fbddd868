// Mesh building blocks shared by particle systems, effects and 3D objects: the
// vertex formats, the transform node, vertex-buffer and indexed meshes, and the
// four-corner quads of the other formats.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/math_types.h"
#include "gfx/types.h"

namespace mirevale {

namespace gfx {
class Device;
class VertexBuffer;
class IndexBuffer;
}  // namespace gfx

// [SECTION] Vertex formats (flexible-vertex-format bits as the device knows them)
namespace DX_V {

// Position, A8R8G8B8 colour, one texture coordinate: 24 bytes.
struct PCT {
  float x, y, z;
  uint32_t color;
  float u, v;
  static constexpr uint32_t kFvf = 0x142;
};

// Position and colour: 16 bytes.
struct PC {
  float x, y, z;
  uint32_t color;
  static constexpr uint32_t kFvf = 0x42;
};

// Position and one texture coordinate: 20 bytes (effect grids).
struct PT {
  float x, y, z;
  float u, v;
  static constexpr uint32_t kFvf = 0x102;
};

// Pre-transformed position and colour: 20 bytes.
struct TPC {
  float x, y, z, rhw;
  uint32_t color;
  static constexpr uint32_t kFvf = 0x44;
};

// Pre-transformed position, colour and one texture coordinate: 28 bytes.
struct TPCT {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
  static constexpr uint32_t kFvf = 0x144;
};

static_assert(sizeof(PCT) == 24 && sizeof(PC) == 16 && sizeof(PT) == 20 && sizeof(TPC) == 20 && sizeof(TPCT) == 28);

}  // namespace DX_V

class DS_Frame;

// Computes a frame's world matrix every frame (the 3D objects' controllers).
class DS_AnimationBase {
 public:
  virtual ~DS_AnimationBase() = default;
  virtual void Animate(DS_Frame& frame) = 0;
  virtual void SetValue(float x) { value = x; }
  float value = 0;
};

// [SECTION] Transform node
class DS_Frame {
 public:
  DS_Frame() = default;
  DS_Frame(const DS_Frame&) = delete;
  DS_Frame& operator=(const DS_Frame&) = delete;
  virtual ~DS_Frame() = default;

  // world = the source's result (or `local`), times `parent` when given; then
  // the children in list order with the new world.
  void UpdateWorld(const Matrix* parent);

  uint32_t frameHeader[4] = {};  // the drifting 3D objects keep a bounding sphere here
  Matrix world;
  Matrix local;
  std::unique_ptr<DS_AnimationBase> transformSource;
  bool cullCounterClockwise = true;
  std::vector<DS_Frame*> children;  // not owned
};

// [SECTION] Vertex-buffer mesh
// Buffers are write-only in the managed pool: they survive device loss.
template <class V>
class DS_SimpleMesh : public DS_Frame {
 public:
  // A buffer for n vertices; the old one is released first. False when the
  // device gives none (locks then fail and nothing is drawn).
  bool CreateVertices(gfx::Device& device, uint32_t n);
  // The whole buffer, or null (no buffer, or the lock failed).
  V* LockVertices();
  void UnlockVertices();
  void ReleaseVertices();
  // Non-indexed draw of `primitiveCount` primitives; sets format and stream.
  void Draw(gfx::Device& device) const;

  std::shared_ptr<gfx::VertexBuffer> vertexBuffer;
  V* lockedVertices = nullptr;
  uint32_t vertexCount = 0;
  gfx::Primitive primitiveType = gfx::Primitive::TriangleStrip;
  uint32_t primitiveCount = 0;
};

// [SECTION] Indexed mesh
template <class V>
class DS_IndexedMesh : public DS_SimpleMesh<V> {
 public:
  // A buffer for n indices: 16-bit while every vertex of the mesh can be
  // addressed with 16 bits, else 32-bit (large particle counts).
  bool CreateIndices(gfx::Device& device, uint32_t n);
  // The whole buffer, or null. Index width is `IndexFormat()`.
  void* LockIndices();
  void UnlockIndices();
  gfx::IndexFormat IndexFormat() const { return indexFormat; }
  // Indexed triangle list of `triangleCount` triangles; sets format, stream and indices.
  void DrawIndexed(gfx::Device& device) const;
  // The same with a given triangle count (meshes that draw only part).
  void DrawIndexed(gfx::Device& device, uint32_t triangles) const;

  std::shared_ptr<gfx::IndexBuffer> indexBuffer;
  uint32_t triangleCount = 0;
  void* lockedIndices = nullptr;
  gfx::IndexFormat indexFormat = gfx::IndexFormat::U16;
};

// Fills `indices` for n quads: quad i uses vertices 4i..4i+3 as the triangles
// (4i, 4i+1, 4i+2) and (4i+2, 4i+1, 4i+3).
void FillQuadIndices(uint16_t* indices, uint32_t quads);
void FillQuadIndices(uint32_t* indices, uint32_t quads);

extern template class DS_SimpleMesh<DX_V::PCT>;
extern template class DS_SimpleMesh<DX_V::PC>;
extern template class DS_SimpleMesh<DX_V::TPC>;
extern template class DS_SimpleMesh<DX_V::TPCT>;
extern template class DS_SimpleMesh<DX_V::PT>;
extern template class DS_IndexedMesh<DX_V::PCT>;
extern template class DS_IndexedMesh<DX_V::PT>;

}  // namespace mirevale
