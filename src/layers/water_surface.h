// WaterSurface: the height field of the water ring layer, simulated on the
// processor (a few thousand cells: far cheaper than the passes a GPU step needs
// on a software rasteriser) and uploaded once a frame, and the water drawn from
// it (resources/effects/water_ring.fx): per cell, the refracted picture position
// and the highlight a vertex of the lit strip would carry, then the plane as one
// quad interpolating them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/math_types.h"

namespace mirevale {

namespace gfx {
class Device;
class Effect;
class Texture;
}  // namespace gfx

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
  static constexpr uint32_t kMaxCells = 65536;  // 16-bit indices
  struct Cell {
    float height = 0, velocity = 0;
  };

  // Picks the grid for picture aspect g = height / width and the row and
  // column density factors c and d, empties the water and drops once. The
  // targets and buffers are made again when a device is given.
  void Size(float aspect, float rowFactor, float columnFactor, gfx::Device* device);
  // One raindrop at a random inner cell (column drawn first), subtracted from the velocities.
  void Drop();
  // The four simulation steps of one frame and the field's upload; false (the
  // water waits) without the program, targets or buffers.
  bool Simulate();
  // One step of the update rule on the cells.
  void Step();
  // Draws the water with the current transforms (and the device's light and
  // material for the highlights), seen from `eye`, showing `picture`.
  void Draw(gfx::Device& device, gfx::Texture* picture, const Vec3& eye);
  void ReleaseBuffers();
  bool IsReady() const;

  uint32_t Columns() const { return columns_; }
  uint32_t Rows() const { return rows_; }
  uint32_t CellCount() const { return count_; }
  // The height field, row by row.
  const std::vector<Cell>& Cells() const { return cells_; }
  // The field as uploaded by the last simulation: (height, velocity) per cell at
  // texel (column, row); null until sized on a device.
  gfx::Texture* Field() const { return field_.get(); }
  // Drops since the last sizing (that one included).
  uint64_t DropCount() const { return drops_; }

  // Our program, set by the layer; without it the water stays calm.
  std::shared_ptr<gfx::Effect> program;
  float sizeX = 40, sizeY = 30;
  float invSizeX = 1, invSizeY = 1;
  float gain = 1.0f;      // k: velocity to height
  float strength = 0.5f;  // s: impulse of one drop
  float damping = 0.99f;  // q: velocity kept per step
  float depth = 0.2f;     // f: apparent depth

 private:
  void MakeBuffers(gfx::Device& device);
  bool Upload();

  uint32_t columns_ = 4, rows_ = 4, count_ = 16;
  uint64_t drops_ = 0;
  std::vector<Cell> cells_;
  std::shared_ptr<gfx::Texture> field_, table_;
  // Per cell: picture position (u, v) and highlight, as the strip's vertices would carry them.
  std::shared_ptr<gfx::Texture> surface_;
};

}  // namespace mirevale
