// The water ring's update rule and vertex rule worked on the processor, cell by
// cell in row order exactly as written: the reference the GPU simulation and the
// drawing program are checked against (itself checked by hand in water_ring_test).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx/math.h"
#include "layers/water_surface.h"
#include "scene/random.h"

namespace mirevale::test {

// Position, normal, diffuse, one texture coordinate pair: the fixed-function water vertex.
struct WaterVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(WaterVertex) == 36);

struct WaterRule {
  struct Cell {
    float height = 0, velocity = 0;
  };

  WaterRule(uint32_t w, uint32_t h) : columns(w), rows(h), cells(size_t(w) * h) {}
  // A still grid of the surface's size and settings.
  static WaterRule Like(const WaterSurface& s) {
    WaterRule r(s.Columns(), s.Rows());
    r.sizeX = s.sizeX, r.sizeY = s.sizeY, r.gain = s.gain, r.damping = s.damping, r.depth = s.depth;
    return r;
  }

  Cell& At(uint32_t r, uint32_t c) { return cells[size_t(r) * columns + c]; }
  const Cell& At(uint32_t r, uint32_t c) const { return cells[size_t(r) * columns + c]; }
  float Height(int r, int c) const {
    int h = int(rows), w = int(columns);
    return At(uint32_t((r % h + h) % h), uint32_t((c % w + w) % w)).height;
  }

  void DropAt(uint32_t row, uint32_t column, float strength) {
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        int ring = std::abs(dr) + std::abs(dc);
        float share = ring == 0 ? 0.25f : ring == 1 ? 0.125f : 0.0625f;
        At(uint32_t(int(row) + dr), uint32_t(int(column) + dc)).velocity -= strength * share;
      }
  }
  // Draws its cell from the shared generator as the surface does (column first).
  void Drop(float strength) {
    uint32_t column = uint32_t(Rand()) % (columns - 2) + 1;
    uint32_t row = uint32_t(Rand()) % (rows - 2) + 1;
    DropAt(row, column, strength);
  }

  void Step() {
    float sum = 0;
    const int h = int(rows), w = int(columns);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        Cell& cell = At(uint32_t(r), uint32_t(c));
        float m = 0;
        if (r == 0 || r == h - 1 || c == 0) {
          cell.height = cell.velocity = 0;
        } else {
          m = (Height(r - 1, c - 1) + Height(r - 1, c + 1) + Height(r + 1, c - 1) + Height(r + 1, c + 1)) *
                  0.083333336f +
              (Height(r - 1, c) + Height(r + 1, c) + Height(r, c - 1) + Height(r, c + 1)) * 0.16666667f;
        }
        cell.velocity = (m - cell.height) * 0.25f + cell.velocity * damping;
        sum += cell.height + cell.velocity;
      }
    mean = sum / float(cells.size());
    for (Cell& cell : cells) cell.height = cell.height + cell.velocity * gain - mean;
  }
  void Simulate() {
    for (int i = 0; i < 4; ++i) Step();
  }

  void FillVertices(const Vec3& eye, WaterVertex* out) const {
    const RefractionEntry* table = RefractionTable();
    const int h = int(rows), w = int(columns);
    const float stepX = sizeX / float(w - 1), stepZ = sizeY / float(h - 1);
    const float shrink = 1 - 0.05f * depth;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        float x = -sizeX / 2 + float(c) * stepX, z = -sizeY / 2 + float(r) * stepZ;
        float ht = Height(r, c);
        float left = Height(r - 1, c - 1) + Height(r, c - 1) + Height(r + 1, c - 1);
        float right = Height(r - 1, c + 1) + Height(r, c + 1) + Height(r + 1, c + 1);
        float before = Height(r - 1, c - 1) + Height(r - 1, c) + Height(r - 1, c + 1);
        float after = Height(r + 1, c - 1) + Height(r + 1, c) + Height(r + 1, c + 1);
        Vec3 n = Normalize(Vec3{left - right, 1, before - after});
        Vec3 p{x, ht, z};
        Vec3 e = Normalize(eye - p);
        const RefractionEntry& t = table[std::clamp(int(std::lround(Dot(e, n) * 255)), 0, 255)];
        Vec3 dir = (n * t.a + e) * t.b;
        Vec3 q{x, ht - 20, z};
        float b = 2 * Dot(dir, q);
        float disc = std::max(b * b - 4 * (Dot(q, q) - 1225), 0.0f);
        float dist = depth * (std::sqrt(disc) - b) * 0.5f;
        out[size_t(r) * columns + size_t(c)] = {x, ht, z, n.x, n.y, n.z, t.color,
                                                 shrink * (x + dist * dir.x) * (1 / sizeX) + 0.5f,
                                                 shrink * (z + dist * dir.z) * (1 / sizeY) + 0.5f};
      }
  }

  uint32_t columns, rows;
  std::vector<Cell> cells;
  float sizeX = 40, sizeY = 30;
  float gain = 1, damping = 0.99f, depth = 0.2f;
  float mean = 0;
};

// The strip the rule's vertices are drawn as: one spiral triangle strip over a
// W x H grid (W, H even), 2 W H indices, ring by ring inwards.
inline std::vector<uint16_t> SpiralIndices(uint32_t columns, uint32_t rows) {
  const int64_t n = int64_t(columns) * rows;
  std::vector<uint16_t> out;
  out.reserve(size_t(2 * n));
  auto emit = [&](int64_t y, int64_t x) { out.push_back(uint16_t((int64_t(columns) * y + x) & 0xFFFF)); };
  int64_t x = 0, y = 0, w = columns, h = rows;
  // Ring by ring inwards: along the top, down the right, back along the
  // bottom, up the left. Even sides make the last ring close exactly.
  while (int64_t(out.size()) < 2 * n && (w > 0 || h > 0)) {
    if (w > 0) {
      for (int64_t i = 0; i < w; ++i, ++x) emit(y, x), emit(y + 1, x);
      --x, ++y;
    }
    if (h > 1) {
      for (int64_t i = 0; i < h - 1; ++i, ++y) emit(y, x), emit(y, x - 1);
      --y, --x;
    }
    if (w > 1) {
      for (int64_t i = 0; i < w - 1; ++i, --x) emit(y, x), emit(y - 1, x);
      ++x, --y;
    }
    if (h > 2)
      for (int64_t i = 0; i < h - 2; ++i, --y) emit(y, x), emit(y, x + 1);
    w -= 2, h -= 2, ++x, ++y;
  }
  out.resize(size_t(2 * n), 0);
  for (uint16_t& i : out)
    if (i >= n) i = 0;
  return out;
}

}  // namespace mirevale::test
