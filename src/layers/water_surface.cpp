#include "layers/water_surface.h"

#include <algorithm>
#include <cmath>

#include "gfx/device.h"
#include "gfx/effect.h"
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
  drops_ = 0;
  pendingCount_ = 0;
  pending_.fill(0);
  ReleaseBuffers();
  if (device) MakeBuffers(*device);
  Drop();
}

void WaterSurface::MakeBuffers(gfx::Device& device) {
  auto target = [&](int width, int height) {
    return device.CreateTexture({width, height, 1, gfx::Format::G32R32F, gfx::Usage::RenderTarget});
  };
  field_[0] = target(int(columns_), int(rows_));
  field_[1] = target(int(columns_), int(rows_));
  sums_ = target(int(columns_), 1);
  total_ = target(1, 1);
  table_ = device.CreateTexture({256, 1, 1, gfx::Format::G32R32F, gfx::Usage::Static});
  vertices_ = device.CreateVertexBuffer(size_t(count_) * sizeof(WaterGridVertex), gfx::Usage::Static);
  indices_ = device.CreateIndexBuffer(size_t(IndexCount()) * 2, gfx::IndexFormat::U16, gfx::Usage::Static);
  if (!field_[0] || !field_[1] || !sums_ || !total_ || !table_ || !vertices_ || !indices_) return ReleaseBuffers();

  float ab[2 * 256];
  const RefractionEntry* t = RefractionTable();
  for (int i = 0; i < 256; ++i) ab[2 * i] = t[i].a, ab[2 * i + 1] = t[i].b;
  if (!table_->Update(0, {0, 0, 256, 1}, ab, int(sizeof ab))) return ReleaseBuffers();

  std::vector<uint16_t> spiral = SpiralIndices(columns_, rows_);
  void* p = indices_->Lock(0, spiral.size() * 2, true);
  if (!p) return ReleaseBuffers();
  std::copy(spiral.begin(), spiral.end(), static_cast<uint16_t*>(p));
  indices_->Unlock();

  auto* v = static_cast<WaterGridVertex*>(vertices_->Lock(0, size_t(count_) * sizeof(WaterGridVertex), true));
  if (!v) return ReleaseBuffers();
  const float stepX = sizeX / float(columns_ - 1), stepZ = sizeY / float(rows_ - 1);
  for (uint32_t r = 0; r < rows_; ++r)
    for (uint32_t col = 0; col < columns_; ++col)
      *v++ = {-sizeX / 2 + float(col) * stepX, 0, -sizeY / 2 + float(r) * stepZ, float(col), float(r)};
  vertices_->Unlock();

  // Calm water: both fields at rest.
  gfx::Texture* previous = device.GetRenderTarget();
  for (auto& f : field_) {
    device.SetRenderTarget(f.get());
    device.Clear(gfx::kClearTarget, 0, 1);
  }
  device.SetRenderTarget(previous);
}

void WaterSurface::ReleaseBuffers() {
  for (auto& f : field_) f.reset();
  sums_.reset();
  total_.reset();
  table_.reset();
  vertices_.reset();
  indices_.reset();
}

bool WaterSurface::IsReady() const {
  return program && field_[0] && !field_[0]->IsLost() && !field_[1]->IsLost() && !sums_->IsLost() &&
         !total_->IsLost() && vertices_ && indices_;
}

void WaterSurface::Drop() {
  if (columns_ < 3 || rows_ < 3) return;
  uint32_t column = uint32_t(Rand()) % (columns_ - 2) + 1;
  uint32_t row = uint32_t(Rand()) % (rows_ - 2) + 1;
  ++drops_;
  // Without a device to simulate on, drops pile up; past the few a frame makes they are lost.
  if (pendingCount_ == kMaxPendingDrops) return;
  float* d = &pending_[size_t(4 * pendingCount_++)];
  d[0] = float(column), d[1] = float(row), d[2] = strength;
}

void WaterSurface::Pass(gfx::Device& device, const char* technique, gfx::Texture* target) {
  gfx::Effect& e = *program;
  device.SetRenderTarget(target);
  const float w = float(target->Width()) - 0.5f, h = float(target->Height()) - 0.5f;
  // Pre-transformed corners covering the target exactly.
  const float quad[4][4] = {{-0.5f, -0.5f, 0, 1}, {w, -0.5f, 0, 1}, {-0.5f, h, 0, 1}, {w, h, 0, 1}};
  e.SetTechnique(technique);
  int passes = e.Begin();
  for (int i = 0; i < passes; ++i) {
    e.BeginPass(i);
    device.SetFvf(gfx::kFvfXyzRhw);
    device.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, quad, sizeof quad[0]);
    e.EndPass();
  }
  e.End();
}

bool WaterSurface::Simulate(gfx::Device& device) {
  if (!IsReady()) return false;
  gfx::Effect& e = *program;
  gfx::Texture* previous = device.GetRenderTarget();
  e.SetFloat("Damping", damping);
  e.SetFloat("Gain", gain);
  e.SetFloat("CellCount", float(count_));
  for (int step = 0; step < 4; ++step) {
    // Drops reach the velocities before the first step's relaxation, as if made at once.
    e.SetFloatArray("Drops", pending_);
    e.SetTexture("Field", field_[0].get());
    Pass(device, "Relax", field_[1].get());
    e.SetTexture("Field", field_[1].get());
    Pass(device, "ColumnSums", sums_.get());
    e.SetTexture("Sums", sums_.get());
    Pass(device, "Mean", total_.get());
    e.SetTexture("Total", total_.get());
    Pass(device, "Heights", field_[0].get());
    if (pendingCount_) {
      pending_.fill(0);
      pendingCount_ = 0;
    }
  }
  // No sampler may keep a target that a later pass draws into.
  for (const char* name : {"Field", "Sums", "Total"}) e.SetTexture(name, nullptr);
  device.SetRenderTarget(previous);
  return true;
}

void WaterSurface::Draw(gfx::Device& device, gfx::Texture* picture, const Vec3& eye) {
  if (!IsReady()) return;
  gfx::Effect& e = *program;
  e.SetTechnique("Water");
  e.SetTexture("Field", field_[0].get());
  e.SetTexture("Table", table_.get());
  e.SetTexture("Picture", picture);
  e.SetVector("Eye", {eye.x, eye.y, eye.z, 0});
  e.SetFloat("Depth", depth);
  const float inverse[2] = {invSizeX, invSizeY};
  e.SetFloatArray("InverseSize", inverse);
  int passes = e.Begin();
  for (int i = 0; i < passes; ++i) {
    e.BeginPass(i);
    device.SetFvf(gfx::kFvfXyz | gfx::kFvfTex1);
    device.SetStreamSource(vertices_.get(), 0, sizeof(WaterGridVertex));
    device.SetIndices(indices_.get());
    device.DrawIndexedPrimitive(gfx::Primitive::TriangleStrip, 0, 0, int(IndexCount()) - 2);
    e.EndPass();
  }
  e.End();
  for (const char* name : {"Field", "Picture"}) e.SetTexture(name, nullptr);
}

}  // namespace mirevale
