// The scene's random generator (its state lives in the scene context): a linear congruential generator whose
// sequence the scenes were tuned with (state starts at 1).
#pragma once

#include <cstdint>

namespace mirevale {

// 0 to 32767.
int Rand();
void SeedRand(uint32_t seed);
// a + r / 32767 * (b - a), single precision; both ends can be reached.
float Rnd(float a, float b);
// The next value is odd.
bool Coin();
// -1 when the next value is odd, else +1.
float RandomSign();

}  // namespace mirevale
