// The one-dimensional value noise several effects animate with: a hashed
// value per integer, cosine-interpolated between them, summed over octaves.
#pragma once

#include <cstdint>

namespace mirevale {

// A value in (-1, 1] for the integer n (32-bit wrap-around arithmetic).
double NoiseHash(int32_t n);
// Cosine interpolation between the hashes of trunc(x) and trunc(x) + 1.
double InterpolatedNoise(double x);
// Sum over i < count of persistence^i * InterpolatedNoise(x * 2^i / period).
double OctaveNoise(int count, double x, double period, double persistence);

}  // namespace mirevale
