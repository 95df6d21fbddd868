#include "layers/water_surface.h"

#include <algorithm>
#include <cmath>

#include "gfx/device.h"
#include "gfx/effect.h"
#include "gfx/math.h"
#include "layers/target_pass.h"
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
  pendingCount_ = 0;
  pending_.fill(0);
  ReleaseBuffers();
  if (device) MakeBuffers(*device);
  Drop();
}

void WaterSurface::MakeBuffers(gfx::Device& device) {
  auto target = [&](int width, int height, gfx::Format format = gfx::Format::G32R32F) {
    return device.CreateTexture({width, height, 1, format, gfx::Usage::RenderTarget});
  };
  field_[0] = target(int(columns_), int(rows_));
  field_[1] = target(int(columns_), int(rows_));
  sums_ = target(int(columns_), 1);
  total_ = target(1, 1);
  surface_ = target(int(columns_), int(rows_), gfx::Format::A32B32G32R32F);
  table_ = device.CreateTexture({256, 1, 1, gfx::Format::G32R32F, gfx::Usage::Static});
  if (!field_[0] || !field_[1] || !sums_ || !total_ || !surface_ || !table_) return ReleaseBuffers();

  float ab[2 * 256];
  const RefractionEntry* t = RefractionTable();
  for (int i = 0; i < 256; ++i) ab[2 * i] = t[i].a, ab[2 * i + 1] = t[i].b;
  if (!table_->Update(0, {0, 0, 256, 1}, ab, int(sizeof ab))) return ReleaseBuffers();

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
  surface_.reset();
}

bool WaterSurface::IsReady() const {
  return program && field_[0] && !field_[0]->IsLost() && !field_[1]->IsLost() && !sums_->IsLost() &&
         !total_->IsLost() && !surface_->IsLost();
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
    DrawTargetPass(device, e, "Relax", field_[1].get());
    e.SetTexture("Field", field_[1].get());
    DrawTargetPass(device, e, "ColumnSums", sums_.get());
    e.SetTexture("Sums", sums_.get());
    DrawTargetPass(device, e, "Mean", total_.get());
    e.SetTexture("Total", total_.get());
    DrawTargetPass(device, e, "Heights", field_[0].get());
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
  gfx::Texture* previous = device.GetRenderTarget();
  e.SetTexture("Field", field_[0].get());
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
