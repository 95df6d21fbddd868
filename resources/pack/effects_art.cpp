#include "effects_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pack {

Canvas PaintWaterBump(int size) {
  // A calm sea: long swells (tiling sines with whole wave numbers, crests mostly across the
  // picture) under a soft tiling noise for the small ripples. No ridges: they read as foil.
  const float kTwoPi = 6.2831853f;
  struct Swell {
    float kx, ky, amplitude, phase;
  };
  const Swell swells[] = {{1, 3, 0.30f, 0.4f}, {-2, 5, 0.20f, 2.1f}, {3, 7, 0.12f, 4.0f}, {-1, 9, 0.08f, 1.3f}};
  const int cells = 6;
  Noise noise(8901, cells);
  std::vector<float> h(size_t(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = float(x) / size, v = float(y) / size;
      float height = 0.35f * noise.Fbm(u * cells, v * cells, 3);
      for (const Swell& s : swells) height += s.amplitude * std::sin(kTwoPi * (s.kx * u + s.ky * v) + s.phase);
      h[size_t(y) * size + x] = height;
    }
  auto at = [&](int x, int y) { return h[size_t((y + size) % size) * size + size_t((x + size) % size)]; };
  // Slopes by central differences (they tile too), scaled so the steepest takes 0.45 of the
  // range around 0.5.
  std::vector<float> dx(h.size()), dy(h.size());
  float steepest = 1e-6f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      size_t i = size_t(y) * size + x;
      dx[i] = at(x + 1, y) - at(x - 1, y);
      dy[i] = at(x, y + 1) - at(x, y - 1);
      steepest = std::max({steepest, std::fabs(dx[i]), std::fabs(dy[i])});
    }
  const float k = 0.45f / steepest;
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      size_t i = size_t(y) * size + x;
      c.Set(x, y, {Clamp01(0.5f + dx[i] * k), Clamp01(0.5f + dy[i] * k), 1.0f});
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
