#include "scene/random.h"

namespace mirevale {

namespace {
uint32_t g_state = 1;  // all scene code runs on one thread
}

int Rand() {
  g_state = g_state * 214013u + 2531011u;
  return int((g_state >> 16) & 0x7FFF);
}

void SeedRand(uint32_t seed) { g_state = seed; }

float Rnd(float a, float b) { return a + float(Rand()) / 32767.0f * (b - a); }

bool Coin() { return Rand() & 1; }

float RandomSign() { return (Rand() & 1) ? -1.0f : 1.0f; }

}  // namespace mirevale
