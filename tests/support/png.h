// PNG files made in memory, for pictures that tests hand to readers and stores.
#pragma once

#include <cstdint>
#include <vector>

namespace mirevale::test {

// Every texel `rgba` (0xAABBGGRR: red in the lowest byte, as stb takes it).
std::vector<uint8_t> SolidPng(int width, int height, uint32_t rgba);
// Opaque black and white squares of `cell` texels, white first.
std::vector<uint8_t> CheckerPng(int width, int height, int cell = 1);
// Encodes RGBA rows (top row first).
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint32_t>& rgba);

}  // namespace mirevale::test
