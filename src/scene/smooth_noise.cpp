#include "scene/smooth_noise.h"

#include <cmath>
#include <numbers>

namespace mirevale {

double NoiseHash(int32_t n) {
  // Unsigned arithmetic gives the wrap-around the hash is defined with.
  uint32_t m = uint32_t(n);
  m ^= m << 13;
  uint32_t v = (m * (m * m * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
  return 1.0 - double(v) * (1.0 / 1073741824.0);
}

// Truncation toward zero to 32 bits; values outside the range saturate rather
// than being undefined.
static int32_t Truncate(double x) {
  if (!(x > -2147483648.0)) return INT32_MIN;  // also NaN
  if (x >= 2147483647.0) return INT32_MAX;
  return int32_t(x);
}

double InterpolatedNoise(double x) {
  int32_t a = Truncate(x);
  double f = x - double(a);
  double w = (1.0 - std::cos(f * std::numbers::pi)) * 0.5;
  return NoiseHash(a) * (1.0 - w) + NoiseHash(int32_t(uint32_t(a) + 1u)) * w;
}

double OctaveNoise(int count, double x, double period, double persistence) {
  double sum = 0, amplitude = 1, frequency = 1;
  for (int i = 0; i < count; ++i) {
    sum += amplitude * InterpolatedNoise(x * frequency / period);
    amplitude *= persistence;
    frequency *= 2;
  }
  return sum;
}

}  // namespace mirevale
