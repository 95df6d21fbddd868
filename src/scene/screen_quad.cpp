/*
 * Fills fixed four-vertex arrays and draws each as a two-triangle strip straight from memory.
 * Every draw sets the texture and vertex format first.
 */
#include "scene/screen_quad.h"

#include "gfx/device.h"

namespace mirevale {

void DS_ScreenQuad::SetRect(float l, float t, float r, float b) {
  // With this corner order the strip's triangles (0,1,2) and (1,2,3) share the left-top to
  // right-bottom diagonal.
  vertices[0].x = l, vertices[0].y = b;
  vertices[1].x = l, vertices[1].y = t;
  vertices[2].x = r, vertices[2].y = b;
  vertices[3].x = r, vertices[3].y = t;
  for (auto& v : vertices) v.z = 0;
}

void DS_ScreenQuad::SetTexCoords(const float uv[4][2]) {
  for (int i = 0; i < 4; ++i) vertices[i].u = uv[i][0], vertices[i].v = uv[i][1];
}

void DS_ScreenQuad::Draw(gfx::Device& device) const {
  device.SetTexture(0, texture.get());
  device.SetFvf(gfx::kFvfXyz | gfx::kFvfTex1);
  device.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, vertices.data(), sizeof(PictureVertex));
}

FadeQuad::FadeQuad(float w, float h) {
  const float corners[4][2] = {{0, h}, {0, 0}, {w, h}, {w, 0}};
  // The corners follow SetRect's order. rhw is 1 and argb is 0, so the quad is transparent until
  // SetAlpha.
  for (int i = 0; i < 4; ++i) vertices[i] = {corners[i][0], corners[i][1], 0, 1, 0};
}

void FadeQuad::SetAlpha(float alpha) {
  // An alpha of 0.5 gives 127. The colour bits stay zero, so the quad is always black.
  uint32_t a = uint32_t(alpha * 255.0f) & 0xFF;
  for (auto& v : vertices) v.argb = a << 24;
}

void FadeQuad::Draw(gfx::Device& device) const {
  device.SetTexture(0, nullptr);
  device.SetFvf(gfx::kFvfXyzRhw | gfx::kFvfDiffuse);
  device.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, vertices.data(), sizeof(ColorVertex));
}

}  // namespace mirevale
