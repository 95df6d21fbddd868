/*
 * Each call steps the generator state held in the current scene context; Rnd, Coin and RandomSign
 * each use exactly one Rand value.
 */
#include "scene/random.h"

#include "scene/scene_context.h"

namespace mirevale {

int Rand() {
  uint32_t& state = CurrentScene().randomState;
  // Unsigned arithmetic wraps modulo 2^32.
  state = state * 214013u + 2531011u;
  return int((state >> 16) & 0x7FFF);
}

void SeedRand(uint32_t seed) { CurrentScene().randomState = seed; }

float Rnd(float a, float b) { return a + float(Rand()) / 32767.0f * (b - a); }

bool Coin() { return Rand() & 1; }

float RandomSign() { return (Rand() & 1) ? -1.0f : 1.0f; }

}  // namespace mirevale
