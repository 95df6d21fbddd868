// WaterSurface: the height field of the water ring layer, simulated on the
// processor, and the triangle strip that draws it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/math_types.h"

namespace mirevale {

namespace gfx {
class Device;
class IndexBuffer;
class VertexBuffer;
}  // namespace gfx

// Position, normal, diffuse, one texture coordinate pair: 36 bytes.
struct WaterVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(WaterVertex) == 36);

// One entry per cos(angle of incidence) in 1/256 steps: the refraction factors
// of water (index 1.333) and a colour whose alpha grows towards grazing angles.
struct RefractionEntry {
  float a, b;
  uint32_t color;
};
// The shared table of 256 entries, built on first use.
const RefractionEntry* RefractionTable();

class WaterSurface {
 public:
  struct Cell {
    float height = 0, velocity = 0;
  };
  static constexpr uint32_t kMaxCells = 65536;  // 16-bit indices

  // Picks the grid for picture aspect g = height / width and the row and
  // column density factors c and d, and empties the water. The device
  // buffers are made again when a device is given.
  void Size(float aspect, float rowFactor, float columnFactor, gfx::Device* device);
  // One raindrop at a random inner cell (column drawn first).
  void Drop();
  // The four simulation steps of one frame.
  void Simulate();
  // One simulation step (the relaxation pass, then the heights).
  void Step();
  // The vertices as seen from `eye`: positions, normals, refracted texture
  // coordinates and the table colour. `out` holds VertexCount() vertices.
  void FillVertices(const Vec3& eye, WaterVertex* out) const;
  // Simulates and rewrites the vertex buffer; false when the buffers are missing.
  bool Update(const Vec3& eye);
  // Draws the strip with the current transforms and states.
  void Draw(gfx::Device& device) const;
  void ReleaseBuffers();
  bool HasBuffers() const { return vertices_ && indices_; }

  // One spiral triangle strip over a W x H grid (W, H even): 2 W H indices.
  static std::vector<uint16_t> SpiralIndices(uint32_t columns, uint32_t rows);

  uint32_t Columns() const { return columns_; }
  uint32_t Rows() const { return rows_; }
  uint32_t CellCount() const { return count_; }
  uint32_t VertexCount() const { return count_; }
  uint32_t IndexCount() const { return 2 * count_; }
  Cell& At(uint32_t row, uint32_t column) { return cells_[row * columns_ + column]; }
  const Cell& At(uint32_t row, uint32_t column) const { return cells_[row * columns_ + column]; }

  float sizeX = 40, sizeY = 30;
  float invSizeX = 1, invSizeY = 1;
  float mean = 0;
  float gain = 1.0f;      // k: velocity to height
  float strength = 0.5f;  // s: impulse of one drop
  float damping = 0.99f;  // q: velocity kept per step
  float depth = 0.2f;     // f: apparent depth

 private:
  float Height(int row, int column) const;  // wraps around
  void MakeBuffers(gfx::Device& device);

  uint32_t columns_ = 4, rows_ = 4, count_ = 16;
  std::vector<Cell> cells_ = std::vector<Cell>(16);
  std::shared_ptr<gfx::VertexBuffer> vertices_;
  std::shared_ptr<gfx::IndexBuffer> indices_;
};

}  // namespace mirevale
