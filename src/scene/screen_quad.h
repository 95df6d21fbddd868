// DS_ScreenQuad: four vertices drawn as a triangle strip, with a texture.
// Picture and margin quads are in picture pixels (position + one texture
// coordinate); the fade quad is pre-transformed with a colour.
#pragma once

#include <array>
#include <memory>

#include "gfx/math_types.h"

namespace mirevale {

namespace gfx {
class Device;
class Texture;
}  // namespace gfx

struct PictureVertex {
  float x, y, z, u, v;
};

struct ColorVertex {
  float x, y, z, rhw;
  uint32_t argb;
};

struct DS_ScreenQuad {
  Matrix world;
  std::array<PictureVertex, 4> vertices{};
  std::shared_ptr<gfx::Texture> texture;

  // Corners (left, bottom), (left, top), (right, bottom), (right, top).
  void SetRect(float left, float top, float right, float bottom);
  void SetTexCoords(const float uv[4][2]);
  void Draw(gfx::Device& device) const;
};

// The full-screen black quad whose alpha makes the fade between slides.
struct FadeQuad {
  std::array<ColorVertex, 4> vertices{};

  FadeQuad(float width, float height);
  void SetAlpha(float alpha);  // 0 to 1
  bool Transparent() const { return (vertices[0].argb >> 24) == 0; }
  void Draw(gfx::Device& device) const;
};

}  // namespace mirevale
