/*
 * Draws columns of glyph quads over the picture, driven by a CodeRain grid whose cells advance
 * only as they are drawn. CreateResources loads the glyph strip and counts its rows. Rebuild then
 * sizes the rain grid to the picture, and EnsureMeshes makes one shared 16-bit index buffer plus
 * dynamic vertex buffers of up to kQuadsPerMesh quads each. Each DrawBackground steps the rain and
 * rewrites the vertices of every non-empty cell through WriteQuads. It then draws the picture or
 * black, depending on drawMode, and finally the written quads mesh by mesh with the glyph texture
 * modulated by vertex colour.
 */
#include "layers/matrix_code.h"

#include <algorithm>

#include "gfx/device.h"
#include "gfx/math.h"
#include "layers/texture_copy.h"
#include "params/param_io.h"
#include "scene/scene_context.h"
#include "scene/view_info.h"
#include "scene/view_state.h"
#include "store/resource_store.h"

namespace mirevale {

// Only archives of version 2 or later hold the glyph picture; the base section always comes last.
void DS_MatrixCodeLight::Visit(Archive& ar, uint32_t v) {
  Store(ar, "cellSize", cellSize);
  Store(ar, "density", density);
  Store(ar, "spinners", spinners);
  Store(ar, "flicker", flicker);
  Store(ar, "drawMode", drawMode);
  Store(ar, "insertMode", insertMode);
  Store(ar, "glyphColor", glyphColor);
  Store(ar, "brightColor", brightColor);
  StoreNotify(ar, "brightness", brightness);
  if (v >= 2) glyphPicture.Visit(ar, "glyphPicture");
  VisitBase<DS_2D_Light>(ar, this);
}

void DS_MatrixCodeLight::CreateResources() {
  DS_2D_Light::CreateResources();
  Resize(1, 1);
  glyphs_.reset();
  glyphCount_ = 1;
  // Without a store, or with an empty texture array, glyphs_ stays null and glyphCount_ stays 1; a
  // strip 32 wide and 320 high gives 320 / 32 + 2 = 12.
  if (ResourceStore* store = SceneStore()) {
    const TextureArray& g = store->Textures(glyphPicture);
    glyphs_ = g.textures.empty() ? nullptr : g.textures[0];
    // The strip's glyph rows: height / width plus two.
    if (glyphs_ && g.width) glyphCount_ = g.height / g.width + 2;
  }
  // Rebuild must follow the glyph count, which it copies into the rain configuration.
  Rebuild();
  BuildLuminance();
}

void DS_MatrixCodeLight::Rebuild() {
  CodeRainConfig c;
  c.cell = cellSize.value ? cellSize.value : 1;
  // A density of 0 is used as 1, and 250 as 100.
  c.density = std::clamp(density.value, 1u, 100u);
  c.spinners = spinners.value;
  c.flicker = flicker.value != 0;
  c.insertMode = insertMode.value;
  c.glyphCount = glyphCount_;
  const DS_ViewInfo& info = ViewInfo();
  rain_.Make(c, info.pictureWidth, info.pictureHeight);
  // One quad per cell at most, so this bounds the quads any frame can write.
  capacity_ = rain_.rows * rain_.columns;
  visible_ = 0;
  // Clearing forces EnsureMeshes to make every vertex buffer again at the new capacity.
  meshes_.clear();
  EnsureMeshes();
}

bool DS_MatrixCodeLight::EnsureMeshes() {
  gfx::Device& d = SceneDevice();
  // Ceiling division: a capacity of 40000 gives 3 meshes, the last holding 40000 - 2 * 16383 =
  // 7234 quads.
  size_t count = (capacity_ + kQuadsPerMesh - 1) / kQuadsPerMesh;
  bool ok = meshes_.size() == count && indices_ && !indices_->IsLost();
  for (const Mesh& m : meshes_) ok = ok && m.vertices && !m.vertices->IsLost();
  // When the count matches and nothing is lost, the per-frame call costs only these checks.
  if (ok) return true;
  if (!indices_ || indices_->IsLost()) {
    // Two triangles per quad, the same for every mesh.
    indices_ = d.CreateIndexBuffer(size_t(kQuadsPerMesh) * 6 * 2, gfx::IndexFormat::U16, gfx::Usage::Static);
    // Six 16-bit indices per quad, so 12 bytes per quad.
    auto* p = indices_ ? static_cast<uint16_t*>(indices_->Lock(0, size_t(kQuadsPerMesh) * 12, true)) : nullptr;
    // On a failed lock the buffer is dropped so the next call tries again.
    if (!p) return indices_.reset(), false;
    for (uint32_t q = 0; q < kQuadsPerMesh; ++q) {
      uint16_t v = uint16_t(q * 4);
      // Quad q uses vertices 4q to 4q + 3 in WriteQuads' order (top-left, top-right, bottom-left,
      // bottom-right); the largest index, 4 * 16382 + 3 = 65531, fits 16 bits.
      const uint16_t tri[6] = {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 3)};
      std::copy(tri, tri + 6, p + size_t(q) * 6);
    }
    indices_->Unlock();
  }
  meshes_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    Mesh& m = meshes_[i];
    m.quads = std::min<uint32_t>(kQuadsPerMesh, capacity_ - uint32_t(i) * kQuadsPerMesh);
    if (!m.vertices || m.vertices->IsLost())
      m.vertices = d.CreateVertexBuffer(size_t(m.quads) * 4 * sizeof(GlyphVertex), gfx::Usage::Dynamic);
    // A failed creation leaves the slot null, so the next call retries it.
    if (!m.vertices) return false;
  }
  return true;
}

void DS_MatrixCodeLight::BuildLuminance() {
  luminance_.clear();
  // Only draw mode 1 reads the map; other modes leave it empty.
  if (drawMode.value != 1) return;
  std::vector<uint32_t> texels = ResampleTexture(SceneDevice(), pictureQuad_.texture.get(), 256, 256);
  if (texels.empty()) return;
  luminance_.resize(texels.size());
  for (size_t i = 0; i < texels.size(); ++i) {
    uint32_t c = texels[i];
    // Rec. 601 weights on the red, green and blue bytes give 0 for black and 1 for white.
    luminance_[i] = (0.299f * float(c >> 16 & 255) + 0.587f * float(c >> 8 & 255) + 0.114f * float(c & 255)) / 255.0f;
  }
}

void DS_MatrixCodeLight::SetPicturePosition(int mode) {
  DS_2D_Light::SetPicturePosition(mode);
  // A new picture position can change the picture size the grid is fitted to.
  Rebuild();
}

void DS_MatrixCodeLight::OnResetDevice() {
  DS_2D_Light::OnResetDevice();
  gfx::StageState& s = SceneDevice().Stage(0);
  s.colorOp = s.alphaOp = gfx::TextureOp::Modulate;
  // Recreates the vertex buffers that OnLostDevice released.
  EnsureMeshes();
}

void DS_MatrixCodeLight::OnLostDevice() {
  DS_2D_Light::OnLostDevice();
  // The index buffer is kept here; EnsureMeshes remakes it only if it reports being lost.
  for (Mesh& m : meshes_) m.vertices.reset();
}

// Only stored: the base's FrameMove runs from DrawBackground with this time.
void DS_MatrixCodeLight::FrameMove(float t) { time_ = t; }

// Fills meshes in order, locking each only when its first quad is reached, and advances each
// written cell.
void DS_MatrixCodeLight::WriteQuads() {
  visible_ = 0;
  const DS_ViewState& vs = ViewState();
  const DS_ViewInfo& info = ViewInfo();
  const float cell = float(rain_.config.cell);
  // Cell centres and sizes in picture pixels, through the picture layout,
  // onto back-buffer pixels.
  const Matrix m = vs.position * vs.base;
  const float bx = info.scaleX, by = info.scaleY;
  // Half a cell on screen, from the layout's scale and the back-buffer scale: cell 16, m[0][0] 1
  // and bx 2 give hx 16.
  const float hx = 0.5f * cell * m.m[0][0] * bx, hy = 0.5f * cell * m.m[1][1] * by;
  const float brightnessValue = brightness.output;
  // A map of the wrong size falls back to unshaded opacity.
  const bool shaded = drawMode.value == 1 && luminance_.size() == 256 * 256;
  // Swaps the red and blue bytes and drops the top byte: 0xAA112233 becomes 0x332211.
  auto rgb = [](uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); };
  const uint32_t glyphRgb = rgb(glyphColor.value), brightRgb = rgb(brightColor.value);
  const float count = float(rain_.config.glyphCount);
  size_t mesh = 0;
  GlyphVertex* out = nullptr;
  uint32_t inMesh = 0;
  for (uint32_t r = 0; r < rain_.rows; ++r)
    for (uint32_t c = 0; c < rain_.columns; ++c) {
      uint32_t& word = rain_.At(r, c);
      uint8_t g = CodeRain::Glyph(word);
      if (g != 0) {
        if (!out || inMesh == meshes_[mesh].quads) {
          if (out) meshes_[mesh++].vertices->Unlock();
          inMesh = 0;
          out = static_cast<GlyphVertex*>(meshes_[mesh].vertices->Lock(0, size_t(meshes_[mesh].quads) * 4 * sizeof(GlyphVertex), true));
          // On a failed lock, visible_ counts only the quads already written; earlier meshes are
          // already unlocked.
          if (!out) return;
        }
        int counter = CodeRain::Counter(word);
        bool bright = counter > 0 || (word & CodeRain::kSpinner);
        float alpha = brightnessValue * (counter < 0 ? 0.5f : 1.0f);
        // Row r of rows maps to luminance row 256 * r / rows: 50 rows, r 25 gives row 128.
        if (shaded && !bright) alpha = luminance_[size_t(256 * r / rain_.rows) * 256 + 256 * c / rain_.columns] * brightnessValue;
        uint32_t argb = uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255) << 24 | (bright ? brightRgb : glyphRgb);
        float px = (float(c) + 0.5f) * cell, py = (float(r) + 0.5f) * cell;
        // Only the layout's scale and translation move the centre, then the back-buffer scale.
        float x = (px * m.m[0][0] + m.m[3][0]) * bx, y = (py * m.m[1][1] + m.m[3][1]) * by;
        // Glyph g picks strip row g - 1: with count 12, g 3 spans v 2/12 to 3/12.
        float v0 = float(g - 1) / count, v1 = float(g) / count;
        GlyphVertex* q = out + size_t(inMesh) * 4;
        // Pixel edges at -0.5: the glyph cells meet without gaps or overlaps.
        float l = x - hx - 0.5f, rr = x + hx - 0.5f, t = y - hy - 0.5f, b = y + hy - 0.5f;
        q[0] = {l, t, 0, 1, argb, 0, v0};
        q[1] = {rr, t, 0, 1, argb, 1, v0};
        q[2] = {l, b, 0, 1, argb, 0, v1};
        q[3] = {rr, b, 0, 1, argb, 1, v1};
        ++inMesh;
        ++visible_;
        // Advanced after writing, so the quad shows the cell as it was before this frame's
        // advance.
        rain_.Advance(word);
      }
    }
  if (out) meshes_[mesh].vertices->Unlock();
}

void DS_MatrixCodeLight::DrawBackground(int) {
  DS_2D_Light::FrameMove(time_);
  // True when the last frame wrote a quad for every cell.
  rain_.Step(capacity_ > 0 && visible_ >= capacity_);
  gfx::Device& d = SceneDevice();
  bool meshes = EnsureMeshes();
  if (meshes) {
    WriteQuads();
  } else {
    // Without meshes the cells still advance, so the rain keeps falling while undrawn.
    for (uint32_t& word : rain_.cells)
      if (CodeRain::Glyph(word) != 0) rain_.Advance(word);
  }
  if (drawMode.value == 0) {
    DrawPicture();
  } else if (drawMode.value == 1) {
    // Mode 1 starts from opaque black; the shaded glyph opacity alone carries the picture.
    d.Clear(gfx::kClearTarget, 0xFF000000, 1.0f);
  }
  if (!meshes || visible_ == 0) return;
  gfx::StageState& s = d.Stage(0);
  s.colorOp = gfx::TextureOp::Modulate;
  s.colorArg1 = gfx::TextureArg::Texture;
  s.colorArg2 = gfx::TextureArg::Diffuse;
  s.alphaOp = gfx::TextureOp::Modulate;
  s.alphaArg1 = gfx::TextureArg::Texture;
  s.alphaArg2 = gfx::TextureArg::Diffuse;
  d.States().alphaBlend = true;
  d.SetTexture(0, glyphs_.get());
  d.SetFvf(gfx::kFvfXyzRhw | gfx::kFvfDiffuse | gfx::kFvfTex1);
  d.SetIndices(indices_.get());
  // Quads fill meshes from the start in order, so each mesh draws the lesser of what is left and
  // its size.
  uint32_t left = visible_;
  for (const Mesh& m : meshes_) {
    if (left == 0) break;
    uint32_t n = std::min(left, m.quads);
    d.SetStreamSource(m.vertices.get(), 0, sizeof(GlyphVertex));
    d.DrawIndexedPrimitive(gfx::Primitive::TriangleList, 0, 0, int(n) * 2);
    left -= n;
  }
  d.States().alphaBlend = false;
}

}  // namespace mirevale
