// The tessellated quad an effect draws over its own region: (columns + 1) x
// (rows + 1) vertices of position and one texture coordinate, two triangles a
// cell, 16-bit indices.
#pragma once

#include <memory>

#include "scene/layer.h"
#include "scene/screen_quad.h"

namespace mirevale {

namespace gfx {
class Device;
class IndexBuffer;
class VertexBuffer;
}  // namespace gfx

class EffectGrid {
 public:
  EffectGrid() = default;
  // Buffers belong to one object: a copy starts empty and builds its own.
  EffectGrid(const EffectGrid&) {}
  EffectGrid& operator=(const EffectGrid&) { return *this; }

  // Makes the buffers for a grid of this size (the indices are written here,
  // once); false when the device refuses them or the grid is too large for
  // 16-bit indices.
  bool Create(gfx::Device& device, int columns, int rows);
  // Fills the vertices bilinearly from four corners: 0 and 1 end the first
  // row, 2 and 3 the last; every component (position and texture coordinate)
  // is interpolated.
  void Fill(const PictureVertex corners[4]);
  bool Empty() const { return !vertices_; }

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int VertexCount() const { return (columns_ + 1) * (rows_ + 1); }
  int TriangleCount() const { return 2 * columns_ * rows_; }
  gfx::VertexBuffer* vertices() const { return vertices_.get(); }
  gfx::IndexBuffer* indices() const { return indices_.get(); }
  // The grid as the layer's indexed draws take it.
  IndexedMeshRef Ref() const;

 private:
  std::shared_ptr<gfx::VertexBuffer> vertices_;
  std::shared_ptr<gfx::IndexBuffer> indices_;
  int columns_ = 0, rows_ = 0;
};

// The vertex (column i, row j) of the bilinear fill, for tests and callers
// that need one point of the grid without the buffer.
PictureVertex GridPoint(const PictureVertex corners[4], int columns, int rows, int i, int j);

}  // namespace mirevale
