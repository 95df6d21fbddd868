#include "layers/water_surface.h"

#include <algorithm>
#include <cmath>

#include "gfx/device.h"
#include "gfx/math.h"
#include "scene/random.h"

namespace mirevale {

const RefractionEntry* RefractionTable() {
  static const auto table = [] {
    std::vector<RefractionEntry> t(256);
    for (int i = 0; i < 256; ++i) {
      float cosI = float(i) / 256.0f;
      float sinI = std::sin(std::acos(cosI));
      float sinT = sinI / 1.333f;
      float cosT = std::cos(std::asin(sinT));
      t[size_t(i)].a = (sinI / sinT) * cosT - cosI;
      t[size_t(i)].b = -sinT / sinI;
      uint32_t alpha = uint32_t((255 - i) * (255 - i) * (255 - i) / 65536);
      t[size_t(i)].color = alpha << 24;
    }
    return t;
  }();
  return table.data();
}

std::vector<uint16_t> WaterSurface::SpiralIndices(uint32_t columns, uint32_t rows) {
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

void WaterSurface::Size(float g, float c, float d, gfx::Device* device) {
  if (!(g > 0) || !std::isfinite(g)) g = 1;
  sizeX = 30 / g;
  sizeY = 30;
  invSizeX = 1 / sizeX;
  invSizeY = 1 / sizeY;
  uint32_t w0 = uint32_t(128 * d);
  uint32_t h0 = uint32_t((sizeY / sizeX) * float(w0) * c);
  uint32_t w = w0 & ~1u, h = h0 & ~1u;
  if (uint64_t(w) * h > kMaxCells) w = (kMaxCells / h) & ~1u;
  // A very tall or flat picture must still leave inner cells to drop on.
  if (h < 4) h = 4;
  if (w < 4) {
    w = 4;
    h = std::min(h, (kMaxCells / w) & ~1u);
  }
  columns_ = w;
  rows_ = h;
  count_ = w * h;
  cells_.assign(count_, Cell{});
  mean = 0;
  ReleaseBuffers();
  if (device) MakeBuffers(*device);
  Drop();
}

void WaterSurface::MakeBuffers(gfx::Device& device) {
  vertices_ = device.CreateVertexBuffer(size_t(count_) * sizeof(WaterVertex), gfx::Usage::Dynamic);
  indices_ = device.CreateIndexBuffer(size_t(IndexCount()) * 2, gfx::IndexFormat::U16, gfx::Usage::Dynamic);
  if (!vertices_ || !indices_) return ReleaseBuffers();
  std::vector<uint16_t> spiral = SpiralIndices(columns_, rows_);
  void* p = indices_->Lock(0, spiral.size() * 2, true);
  if (!p) return ReleaseBuffers();
  std::copy(spiral.begin(), spiral.end(), static_cast<uint16_t*>(p));
  indices_->Unlock();
}

void WaterSurface::ReleaseBuffers() {
  vertices_.reset();
  indices_.reset();
}

void WaterSurface::Drop() {
  if (columns_ < 3 || rows_ < 3) return;
  uint32_t column = uint32_t(Rand()) % (columns_ - 2) + 1;
  uint32_t row = uint32_t(Rand()) % (rows_ - 2) + 1;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) {
      int ring = std::abs(dr) + std::abs(dc);
      float share = ring == 0 ? 0.25f : ring == 1 ? 0.125f : 0.0625f;
      At(uint32_t(int(row) + dr), uint32_t(int(column) + dc)).velocity -= strength * share;
    }
}

float WaterSurface::Height(int r, int c) const {
  int rows = int(rows_), cols = int(columns_);
  r = (r % rows + rows) % rows;
  c = (c % cols + cols) % cols;
  return cells_[size_t(r) * columns_ + size_t(c)].height;
}

void WaterSurface::Step() {
  float sum = 0;
  const int rows = int(rows_), cols = int(columns_);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      Cell& cell = cells_[size_t(r) * columns_ + size_t(c)];
      float m = 0;
      if (r == 0 || r == rows - 1 || c == 0) {
        // The border is held still (the last column is not: it wraps onto the first).
        cell.height = cell.velocity = 0;
      } else {
        m = (Height(r - 1, c - 1) + Height(r - 1, c + 1) + Height(r + 1, c - 1) + Height(r + 1, c + 1)) * 0.083333336f +
            (Height(r - 1, c) + Height(r + 1, c) + Height(r, c - 1) + Height(r, c + 1)) * 0.16666667f;
      }
      cell.velocity = (m - cell.height) * 0.25f + cell.velocity * damping;
      sum += cell.height + cell.velocity;
    }
  mean = sum / float(count_);
  for (Cell& cell : cells_) cell.height = cell.height + cell.velocity * gain - mean;
}

void WaterSurface::Simulate() {
  for (int i = 0; i < 4; ++i) Step();
}

void WaterSurface::FillVertices(const Vec3& eye, WaterVertex* out) const {
  const RefractionEntry* table = RefractionTable();
  const int rows = int(rows_), cols = int(columns_);
  const float stepX = sizeX / float(cols - 1), stepZ = sizeY / float(rows - 1);
  const float shrink = 1 - 0.05f * depth;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      WaterVertex& v = out[size_t(r) * columns_ + size_t(c)];
      float x = -sizeX / 2 + float(c) * stepX;
      float z = -sizeY / 2 + float(r) * stepZ;
      float h = Height(r, c);
      float left = Height(r - 1, c - 1) + Height(r, c - 1) + Height(r + 1, c - 1);
      float right = Height(r - 1, c + 1) + Height(r, c + 1) + Height(r + 1, c + 1);
      float before = Height(r - 1, c - 1) + Height(r - 1, c) + Height(r - 1, c + 1);
      float after = Height(r + 1, c - 1) + Height(r + 1, c) + Height(r + 1, c + 1);
      Vec3 n = Normalize(Vec3{left - right, 1, before - after});
      Vec3 p{x, h, z};
      Vec3 e = Normalize(eye - p);
      // A normal facing away from the eye would index before the table.
      int i = std::clamp(int(std::lround(Dot(e, n) * 255)), 0, 255);
      const RefractionEntry& t = table[i];
      Vec3 dir = (n * t.a + e) * t.b;
      Vec3 q{x, h - 20, z};
      float b = 2 * Dot(dir, q);
      float cc = Dot(q, q) - 1225;
      // Corners of very wide planes lie outside the bowl: no depth there.
      float disc = std::max(b * b - 4 * cc, 0.0f);
      float dist = depth * (std::sqrt(disc) - b) * 0.5f;
      v = {x, h, z, n.x, n.y, n.z, t.color,
           shrink * (x + dist * dir.x) * invSizeX + 0.5f,
           shrink * (z + dist * dir.z) * invSizeY + 0.5f};
    }
}

bool WaterSurface::Update(const Vec3& eye) {
  // Without its buffers (device lost) the water waits, calm, for the reset.
  if (!HasBuffers()) return false;
  Simulate();
  void* p = vertices_->Lock(0, size_t(count_) * sizeof(WaterVertex), true);
  if (!p) return false;
  FillVertices(eye, static_cast<WaterVertex*>(p));
  vertices_->Unlock();
  return true;
}

void WaterSurface::Draw(gfx::Device& device) const {
  if (!HasBuffers()) return;
  device.SetFvf(gfx::kFvfXyz | gfx::kFvfNormal | gfx::kFvfDiffuse | gfx::kFvfTex1);
  device.SetStreamSource(vertices_.get(), 0, sizeof(WaterVertex));
  device.SetIndices(indices_.get());
  device.DrawIndexedPrimitive(gfx::Primitive::TriangleStrip, 0, 0, int(IndexCount()) - 2);
}

}  // namespace mirevale
