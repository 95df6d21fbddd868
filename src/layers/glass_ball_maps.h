// The glass ball's procedural textures: the hemisphere bump map, the ring
// mask that rounds the ball off, and the background gradient.
#pragma once

#include <cstdint>
#include <vector>

namespace mirevale {

inline constexpr int kBallBumpSize = 256;
inline constexpr int kBallRingSize = 1024;
inline constexpr int kBallGradientSize = 256;

// (du, dv) pairs, row by row: the slopes of a hemisphere of radius 128
// through atan, scaled so a vertical slope gives 25600.
std::vector<int16_t> MakeBallBump();
// Alpha 255 outside radius 508 of the 1024 x 1024 square, 0 inside.
std::vector<uint8_t> MakeBallRing();
// ARGB rows from `top` to `bottom` (colours with red in the lowest byte), alpha 0.
std::vector<uint32_t> MakeBallGradient(uint32_t top, uint32_t bottom);

}  // namespace mirevale
