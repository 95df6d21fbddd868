/*
 * Implements the frame hierarchy and the buffer wrappers that meshes draw from. UpdateWorld walks
 * a frame tree depth-first, making each world from the frame's own transform times its parent's
 * world. DS_SimpleMesh owns a vertex buffer with a cached lock pointer, and DS_IndexedMesh adds an
 * index buffer whose width is chosen from the vertex count, so vertices must be created before
 * indices for the format to match. FillQuadIndices writes the two-triangle pattern for quad lists,
 * and the explicit instantiations fix the vertex types the templates can be used with.
 */
#include "scene/mesh_blocks.h"

#include "gfx/device.h"
#include <type_traits>

#include "gfx/math.h"

namespace mirevale {

void DS_Frame::UpdateWorld(const Matrix* parent) {
  if (transformSource)
    transformSource->Animate(*this);
  else
    world = local;
  // The local transform times the parent's, so the frame's own transform applies before its
  // parent's placement.
  if (parent) world = world * *parent;
  // Children are updated after this frame, so each one receives its parent's new world.
  for (DS_Frame* child : children) child->UpdateWorld(&world);
}

// [SECTION] DS_SimpleMesh

template <class V>
bool DS_SimpleMesh<V>::CreateVertices(gfx::Device& device, uint32_t n) {
  ReleaseVertices();
  // Zero vertices leaves the mesh with no buffer and returns false.
  if (n == 0) return false;
  vertexBuffer = device.CreateVertexBuffer(size_t(n) * sizeof(V), gfx::Usage::Static);
  // A failed creation leaves vertexCount at 0, so it always matches the buffer.
  vertexCount = vertexBuffer ? n : 0;
  return vertexBuffer != nullptr;
}

template <class V>
V* DS_SimpleMesh<V>::LockVertices() {
  // A second lock returns the pointer already held, so locks do not nest and one Unlock ends them
  // all.
  if (!vertexBuffer || lockedVertices) return lockedVertices;
  lockedVertices = static_cast<V*>(vertexBuffer->Lock(0, 0, false));
  return lockedVertices;
}

template <class V>
void DS_SimpleMesh<V>::UnlockVertices() {
  if (!lockedVertices) return;
  vertexBuffer->Unlock();
  lockedVertices = nullptr;
}

template <class V>
void DS_SimpleMesh<V>::ReleaseVertices() {
  // Unlocking first clears lockedVertices, so no pointer into the released buffer survives.
  UnlockVertices();
  vertexBuffer.reset();
  vertexCount = 0;
}

template <class V>
void DS_SimpleMesh<V>::Draw(gfx::Device& device) const {
  // primitiveCount, not vertexCount, limits the draw, so 0 primitives draws nothing.
  if (!vertexBuffer || primitiveCount == 0) return;
  device.SetFvf(V::kFvf);
  device.SetStreamSource(vertexBuffer.get(), 0, int(sizeof(V)));
  device.DrawPrimitive(primitiveType, 0, int(primitiveCount));
}

// [SECTION] DS_IndexedMesh

template <class V>
bool DS_IndexedMesh<V>::CreateIndices(gfx::Device& device, uint32_t n) {
  UnlockIndices();
  indexBuffer.reset();
  if (n == 0) return false;
  // 16-bit indices reach vertices 0..65535, so up to 65536 vertices use them. With 70000 vertices,
  // the 32-bit format applies and n indices take 4n bytes.
  indexFormat = this->vertexCount <= 65536 ? gfx::IndexFormat::U16 : gfx::IndexFormat::U32;
  size_t width = indexFormat == gfx::IndexFormat::U16 ? 2 : 4;
  indexBuffer = device.CreateIndexBuffer(size_t(n) * width, indexFormat, gfx::Usage::Static);
  return indexBuffer != nullptr;
}

template <class V>
void* DS_IndexedMesh<V>::LockIndices() {
  if (!indexBuffer || lockedIndices) return lockedIndices;
  lockedIndices = indexBuffer->Lock(0, 0, false);
  return lockedIndices;
}

template <class V>
void DS_IndexedMesh<V>::UnlockIndices() {
  if (!lockedIndices) return;
  indexBuffer->Unlock();
  lockedIndices = nullptr;
}

template <class V>
void DS_IndexedMesh<V>::DrawIndexed(gfx::Device& device) const {
  DrawIndexed(device, triangleCount);
}

template <class V>
void DS_IndexedMesh<V>::DrawIndexed(gfx::Device& device, uint32_t triangles) const {
  if (!this->vertexBuffer || !indexBuffer || triangles == 0) return;
  device.SetFvf(V::kFvf);
  device.SetStreamSource(this->vertexBuffer.get(), 0, int(sizeof(V)));
  device.SetIndices(indexBuffer.get());
  device.DrawIndexedPrimitive(gfx::Primitive::TriangleList, 0, 0, int(triangles));
}

namespace {

template <class I>
void FillQuads(I* out, uint32_t quads) {
  for (uint32_t q = 0; q < quads; ++q) {
    // Quad q uses vertices 4q..4q+3 through triangles (b, b+1, b+2) and (b+2, b+1, b+3). For
    // example, q = 1 gives 4, 5, 6 and 6, 5, 7.
    I b = I(4 * q);
    I* p = out + 6 * size_t(q);
    p[0] = b, p[1] = I(b + 1), p[2] = I(b + 2);
    p[3] = I(b + 2), p[4] = I(b + 1), p[5] = I(b + 3);
  }
}

}  // namespace

// The caller provides room for 6 indices per quad, written from the start of the array.
void FillQuadIndices(uint16_t* indices, uint32_t quads) { FillQuads(indices, quads); }
void FillQuadIndices(uint32_t* indices, uint32_t quads) { FillQuads(indices, quads); }

// Only these vertex types get the template members compiled here; using any other type fails at
// link time.
template class DS_SimpleMesh<DX_V::PCT>;
template class DS_SimpleMesh<DX_V::PC>;
template class DS_SimpleMesh<DX_V::TPC>;
template class DS_SimpleMesh<DX_V::TPCT>;
template class DS_SimpleMesh<DX_V::PT>;
template class DS_IndexedMesh<DX_V::PCT>;
template class DS_IndexedMesh<DX_V::PT>;

}  // namespace mirevale
