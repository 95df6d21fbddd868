/*
 * Builds and fills a tessellated quad. Create allocates a static vertex buffer of (columns + 1) x
 * (rows + 1) vertices and a 16-bit index buffer, and writes the index pattern once. Fill later
 * rewrites only the vertices, from four corners through GridPoint. Ref bundles both buffers with
 * the vertex format and counts for indexed draws. Fill does nothing until a Create has succeeded.
 */
#include "effects/effect_grid.h"

#include <cstdint>

#include "gfx/device.h"

namespace mirevale {

namespace {

PictureVertex Lerp(const PictureVertex& a, const PictureVertex& b, float f) {
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.u + (b.u - a.u) * f,
          a.v + (b.v - a.v) * f};
}

}  // namespace

// Row fraction first: edges c[0]→c[2] and c[1]→c[3] at j / rows, then across at i / columns; in a
// 2 x 2 grid, (1, 2) is midway between c[2] and c[3]. A zero count gives fraction 0.
PictureVertex GridPoint(const PictureVertex c[4], int columns, int rows, int i, int j) {
  float fj = rows > 0 ? float(j) / float(rows) : 0.0f;
  float fi = columns > 0 ? float(i) / float(columns) : 0.0f;
  PictureVertex left = Lerp(c[0], c[2], fj);
  PictureVertex right = Lerp(c[1], c[3], fj);
  return Lerp(left, right, fi);
}

bool EffectGrid::Create(gfx::Device& device, int columns, int rows) {
  vertices_.reset();
  indices_.reset();
  columns_ = rows_ = 0;
  // The grid is cleared first, so a failed Create leaves it empty. 65536 vertices is all 16-bit
  // indices reach: 255 x 255 gives 256 x 256 and passes.
  if (columns <= 0 || rows <= 0 || (columns + 1) * (rows + 1) > 65536) return false;
  const int c = columns + 1;
  const size_t indexCount = size_t(6) * size_t(columns) * size_t(rows);
  auto vb = device.CreateVertexBuffer(sizeof(PictureVertex) * size_t(c * (rows + 1)), gfx::Usage::Static);
  auto ib = device.CreateIndexBuffer(indexCount * sizeof(uint16_t), gfx::IndexFormat::U16, gfx::Usage::Static);
  if (!vb || !ib) return false;
  auto* out = static_cast<uint16_t*>(ib->Lock(0, 0, true));
  if (!out) return false;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      // Vertices are row-major, c per row. Cell (i, j) makes triangles a-b-d and d-b-e; with
      // columns = 2, cell (0, 0) gives 0, 1, 3 and 3, 1, 4.
      const uint16_t a = uint16_t(c * j + i), b = uint16_t(c * j + i + 1);
      const uint16_t d = uint16_t(c * (j + 1) + i), e = uint16_t(c * (j + 1) + i + 1);
      *out++ = a, *out++ = b, *out++ = d;
      *out++ = d, *out++ = b, *out++ = e;
    }
  }
  ib->Unlock();
  vertices_ = std::move(vb);
  indices_ = std::move(ib);
  columns_ = columns;
  rows_ = rows;
  return true;
}

IndexedMeshRef EffectGrid::Ref() const {
  return {vertices_.get(), indices_.get(), gfx::kFvfXyz | gfx::kFvfTex1, int(sizeof(PictureVertex)), VertexCount(),
          TriangleCount()};
}

void EffectGrid::Fill(const PictureVertex corners[4]) {
  if (!vertices_) return;
  auto* out = static_cast<PictureVertex*>(vertices_->Lock(0, 0, true));
  if (!out) return;
  for (int j = 0; j <= rows_; ++j)
    for (int i = 0; i <= columns_; ++i) *out++ = GridPoint(corners, columns_, rows_, i, j);
  vertices_->Unlock();
}

}  // namespace mirevale
