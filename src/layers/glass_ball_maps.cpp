/*
 * Builds the glass ball's three procedural textures as plain vectors, ready for upload at their
 * fixed sizes. Each builder is independent of the device and of the others.
 */
#include "layers/glass_ball_maps.h"

#include <cmath>

namespace mirevale {

namespace {

// The height of a hemisphere centred at (128, 128), zero outside it. The centre gives 128; (128,
// 228) gives sqrt(6384), about 79.9.
float HemisphereHeight(int r, int c) {
  int d2 = (r - 128) * (r - 128) + (c - 128) * (c - 128);
  return d2 <= 16384 ? std::sqrt(float(16384 - d2)) : 0.0f;
}

}  // namespace

std::vector<int16_t> MakeBallBump() {
  const int n = kBallBumpSize;
  std::vector<int16_t> out(size_t(n) * n * 2, 0);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n - 1; ++c) {
      float h = HemisphereHeight(r, c);
      int16_t* t = &out[(size_t(r) * n + size_t(c)) * 2];
      // Forward differences of height pass through atan, so the steep rim saturates; trunc rounds
      // toward zero.
      t[0] = int16_t(std::trunc(16297.4658203125f * std::atan(h - HemisphereHeight(r, c + 1))));
      t[1] = int16_t(std::trunc(16297.4658203125f * std::atan(h - HemisphereHeight(r + 1, c))));
    }
  return out;
}

std::vector<uint8_t> MakeBallRing() {
  const int n = kBallRingSize;
  std::vector<uint8_t> out(size_t(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      int dx = x - n / 2, dy = y - n / 2;
      out[size_t(y) * n + size_t(x)] = dx * dx + dy * dy > 258064 ? 255 : 0;
    }
  return out;
}

std::vector<uint32_t> MakeBallGradient(uint32_t top, uint32_t bottom) {
  const int n = kBallGradientSize;
  std::vector<uint32_t> out(size_t(n) * n);
  auto channel = [](uint32_t c, int shift) { return float((c >> shift) & 0xFF); };
  for (int u = 0; u < n; ++u) {
    // Row 0 gives top exactly and row 255 gives bottom exactly.
    float f = float(u) / 255.0f;
    uint32_t rgb = 0;
    for (int shift : {0, 8, 16}) {
      float a = channel(top, shift), b = channel(bottom, shift);
      uint32_t v = uint32_t(std::trunc(a + (b - a) * f));
      // Stored colours keep red lowest; texels are ARGB.
      rgb |= v << (16 - shift);
    }
    for (int x = 0; x < n; ++x) out[size_t(u) * n + size_t(x)] = rgb;
  }
  return out;
}

}  // namespace mirevale
