#include "layers/water_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gfx/device.h"
#include "gfx/effect.h"
#include "gfx/math.h"
#include "scene/target_pass.h"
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
  drops_ = 0;
  cells_.assign(count_, Cell{});
  ReleaseBuffers();
  if (device) MakeBuffers(*device);
  Drop();
}

void WaterSurface::MakeBuffers(gfx::Device& device) {
  auto target = [&](int width, int height, gfx::Format format) {
    return device.CreateTexture({width, height, 1, format, gfx::Usage::RenderTarget});
  };
  field_ = target(int(columns_), int(rows_), gfx::Format::G32R32F);
  surface_ = target(int(columns_), int(rows_), gfx::Format::A32B32G32R32F);
  table_ = device.CreateTexture({256, 1, 1, gfx::Format::G32R32F, gfx::Usage::Static});
  if (!field_ || !surface_ || !table_) return ReleaseBuffers();

  float ab[2 * 256];
  const RefractionEntry* t = RefractionTable();
  for (int i = 0; i < 256; ++i) ab[2 * i] = t[i].a, ab[2 * i + 1] = t[i].b;
  if (!table_->Update(0, {0, 0, 256, 1}, ab, int(sizeof ab)) || !Upload()) return ReleaseBuffers();
}

bool WaterSurface::Upload() {
  static_assert(sizeof(Cell) == 2 * sizeof(float), "a cell is one G32R32F texel");
  return field_->Update(0, {0, 0, int(columns_), int(rows_)}, cells_.data(), int(columns_ * sizeof(Cell)));
}

void WaterSurface::ReleaseBuffers() {
  field_.reset();
  table_.reset();
  surface_.reset();
}

bool WaterSurface::IsReady() const {
  return program && field_ && !field_->IsLost() && !surface_->IsLost();
}

void WaterSurface::Drop() {
  if (columns_ < 3 || rows_ < 3) return;
  uint32_t column = uint32_t(Rand()) % (columns_ - 2) + 1;
  uint32_t row = uint32_t(Rand()) % (rows_ - 2) + 1;
  ++drops_;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) {
      const int ring = std::abs(dr) + std::abs(dc);
      const float share = ring == 0 ? 0.25f : ring == 1 ? 0.125f : 0.0625f;
      cells_[size_t(int(row) + dr) * columns_ + size_t(int(column) + dc)].velocity -= strength * share;
    }
}

void WaterSurface::Step() {
  const size_t w = columns_, h = rows_;
  Cell* cells = cells_.data();
  // Velocities in row order. The rule zeroes each border cell as it passes, so a
  // later neighbour on the border reads 0 (row 0, and column 0 up to this row)
  // and its stored height otherwise; zeroing them in the same order in memory
  // gives exactly that. Heights change only in the second pass.
  float sum = 0;
  std::fill(cells, cells + w, Cell{});
  for (size_t r = 1; r + 1 < h; ++r) {
    Cell* row = cells + r * w;
    const Cell* up = row - w;
    const Cell* down = row + w;
    row[0] = Cell{};
    for (size_t c = 1; c < w; ++c) {
      const size_t right = c + 1 == w ? 0 : c + 1;  // the last column's neighbour wraps to the first
      const float m = (up[c - 1].height + up[right].height + down[c - 1].height + down[right].height) * 0.083333336f +
                      (up[c].height + down[c].height + row[c - 1].height + row[right].height) * 0.16666667f;
      Cell& cell = row[c];
      cell.velocity = (m - cell.height) * 0.25f + cell.velocity * damping;
      sum += cell.height + cell.velocity;
    }
  }
  std::fill(cells + (h - 1) * w, cells + h * w, Cell{});
  const float mean = sum / float(count_);
  for (size_t i = 0; i < w * h; ++i) cells[i].height = cells[i].height + cells[i].velocity * gain - mean;
}

bool WaterSurface::Simulate() {
  if (!IsReady()) return false;
  for (int step = 0; step < 4; ++step) Step();
  return Upload();
}

void WaterSurface::Draw(gfx::Device& device, gfx::Texture* picture, const Vec3& eye) {
  if (!IsReady()) return;
  gfx::Effect& e = *program;
  gfx::Texture* previous = device.GetRenderTarget();
  e.SetTexture("Field", field_.get());
  e.SetTexture("Table", table_.get());
  e.SetVector("Eye", {eye.x, eye.y, eye.z, 0});
  e.SetFloat("Depth", depth);
  const float inverse[2] = {invSizeX, invSizeY}, size[2] = {sizeX, sizeY};
  e.SetFloatArray("InverseSize", inverse);
  e.SetFloatArray("Size", size);
  // The surface pass reads the current transforms, light and material as the strip's vertices would.
  DrawTargetPass(device, e, "Surface", surface_.get());
  device.SetRenderTarget(previous);

  // The plane's corners; texture coordinates at the corner cells' centres, so that
  // filtering interpolates between cells as the strip's triangles did between vertices.
  const float x = sizeX / 2, z = sizeY / 2;
  const float u0 = 0.5f / float(columns_), u1 = 1 - u0, v0 = 0.5f / float(rows_), v1 = 1 - v0;
  const float plane[4][5] = {{-x, 0, -z, u0, v0}, {x, 0, -z, u1, v0}, {-x, 0, z, u0, v1}, {x, 0, z, u1, v1}};
  e.SetTechnique("Water");
  e.SetTexture("Surface", surface_.get());
  e.SetTexture("Picture", picture);
  int passes = e.Begin();
  for (int i = 0; i < passes; ++i) {
    e.BeginPass(i);
    device.SetFvf(gfx::kFvfXyz | gfx::kFvfTex1);
    device.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, plane, sizeof plane[0]);
    e.EndPass();
  }
  e.End();
  for (const char* name : {"Field", "Table", "Surface", "Picture"}) e.SetTexture(name, nullptr);
}

}  // namespace mirevale
