// Headless GL device for render tests, with helpers to draw quads and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/device.h"
#include "gfx/gl_device.h"

namespace mirevale::gfx::testing {

struct ScreenVertex {  // pre-transformed, diffuse, one texture set (0x144)
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
inline constexpr uint32_t kScreenFvf = kFvfXyzRhw | kFvfDiffuse | kFvfTex1;

struct Rgba {
  int r, g, b, a;
};
inline Rgba Split(uint32_t argb) {
  return {int(argb >> 16 & 255), int(argb >> 8 & 255), int(argb & 255), int(argb >> 24)};
}

// Every channel of `got` within `tol` of `want`.
::testing::AssertionResult ColorNear(uint32_t got, uint32_t want, int tol = 1);

class GlTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUpDevice(16, 16); }
  void SetUpDevice(int w, int h);

  // A quad over screen pixels [x0, x1) x [y0, y1) with Direct3D's pixel centres; texture
  // coordinates run from (u0, v0) at the top left to (u1, v1) at the bottom right.
  void DrawScreenQuad(float x0, float y0, float x1, float y1, uint32_t color, float u0 = 0,
                      float v0 = 0, float u1 = 1, float v1 = 1);
  std::shared_ptr<Texture> MakeTexture(int w, int h, const std::vector<uint32_t>& argb);
  uint32_t Pixel(int x, int y);
  // Writes the current target as a PNG under the test build folder and returns its path.
  std::string SavePng(const std::string& name);

  std::unique_ptr<Device> device_;
  std::vector<uint32_t> pixels_;
  int readWidth_ = 0;
};

}  // namespace mirevale::gfx::testing
