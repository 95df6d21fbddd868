#include "effects_art.h"

#include <cmath>

namespace pack {

Canvas PaintWaterBump(int size) {
  // Heights from a tiling noise; the slopes by central differences, which tile too.
  const int cells = 8;
  Noise noise(8901, cells);
  std::vector<float> h(size_t(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float fx = float(x) * cells / size, fy = float(y) * cells / size;
      // Ridged noise gives the sharp crests of small ripples.
      float v = 1.0f - std::fabs(noise.Fbm(fx, fy, 4) * 2 - 1);
      h[size_t(y) * size + x] = v * v;
    }
  auto at = [&](int x, int y) { return h[size_t((y + size) % size) * size + size_t((x + size) % size)]; };
  Canvas c(size, size);
  const float k = 3.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (at(x + 1, y) - at(x - 1, y)) * k, dy = (at(x, y + 1) - at(x, y - 1)) * k;
      c.Set(x, y, {Clamp01(0.5f + dx), Clamp01(0.5f + dy), 1.0f});
    }
  return c;
}

Canvas PaintFireNoise(int size) {
  const int cells = 8;
  Noise noise(808, cells);
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float v = noise.Fbm(float(x) * cells / size, float(y) * cells / size, 4);
      v = Clamp01((v - 0.5f) * 1.6f + 0.5f);  // more contrast: sharper tongues
      c.Set(x, y, {v, v, v});
    }
  return c;
}

Canvas PaintFirePattern(int width, int height) {
  Canvas c(width, height);
  for (int y = 0; y < height; ++y) {
    float along = (y + 0.5f) / height;  // 0 at the base
    float halfWidth = 0.42f * (1.0f - 0.75f * along);
    float strength = std::pow(1.0f - along, 0.7f);
    for (int x = 0; x < width; ++x) {
      float across = ((x + 0.5f) / width - 0.5f) / halfWidth;
      float v = strength * std::exp(-across * across * 1.6f);
      // The very base fades in so the fire has no hard lower edge.
      v *= SmoothStep(0.0f, 0.08f, along);
      c.Set(x, y, {v, v, v});
    }
  }
  return c;
}

Canvas PaintWaterMask(int width, int height, float horizon) {
  Canvas c(width, height);
  for (int y = 0; y < height; ++y) {
    float f = (y + 0.5f) / height;
    // Open a little below the horizon so the far shore does not ripple.
    float v = SmoothStep(horizon + 0.005f, horizon + 0.04f, f);
    for (int x = 0; x < width; ++x) c.Set(x, y, {v, v, v});
  }
  return c;
}

Canvas PaintRaysMask(int width, int height, float lx, float ly) {
  Canvas c(width, height);
  const float aspect = float(width) / float(height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float dx = ((x + 0.5f) / width - lx) * aspect, dy = (y + 0.5f) / height - ly;
      float r = std::sqrt(dx * dx + dy * dy);
      float a = std::atan2(dy, dx);
      // Beams of uneven width and strength, fading with distance; a glow at the light.
      float beams = 0.5f + 0.5f * std::sin(a * 9.0f + std::sin(a * 4.0f) * 1.5f);
      beams = std::pow(beams, 3.0f) * (0.6f + 0.4f * std::sin(a * 23.0f));
      float v = beams * std::exp(-r * 1.6f) + std::exp(-r * r * 40.0f);
      v = Clamp01(v);
      c.Set(x, y, {v, v, v});
    }
  return c;
}

}  // namespace pack
