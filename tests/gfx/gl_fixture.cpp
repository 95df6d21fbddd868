/*
 * Helpers for device tests. SetUpDevice opens a headless device with depth, lighting and culling
 * off. DrawScreenQuad draws pretransformed quads, MakeTexture fills textures from ARGB words, and
 * Pixel and SavePng read the image back. Both readers fetch the whole current target into the
 * shared pixels_ buffer on every call. They use the render target's size if one is bound, else the
 * back buffer's. ColorNear compares per channel, alpha included.
 */
#include "gl_fixture.h"

#include <stb/stb_image_write.h>

#include <filesystem>

namespace mirevale::gfx::testing {

::testing::AssertionResult ColorNear(uint32_t got, uint32_t want, int tol) {
  Rgba g = Split(got), w = Split(want);
  if (std::abs(g.r - w.r) <= tol && std::abs(g.g - w.g) <= tol && std::abs(g.b - w.b) <= tol &&
      std::abs(g.a - w.a) <= tol)
    return ::testing::AssertionSuccess();
  // 96 bytes holds the fixed text, two eight-digit hex values and the tolerance.
  char buf[96];
  std::snprintf(buf, sizeof buf, "got %08X, want %08X (tolerance %d)", got, want, tol);
  return ::testing::AssertionFailure() << buf;
}

void GlTest::SetUpDevice(int w, int h) {
  std::string error;
  device_ = CreateHeadlessDevice(w, h, &error);
  ASSERT_TRUE(device_) << error;
  // The layer's usual starting point: no depth, no lighting, no culling.
  RenderStates& rs = device_->States();
  rs.depthTest = false;
  rs.lighting = false;
  rs.cull = Cull::None;
}

void GlTest::DrawScreenQuad(float x0, float y0, float x1, float y1, uint32_t color, float u0,
                            float v0, float u1, float v1) {
  // Pixel edges sit half a pixel before the centres.
  x0 -= 0.5f, y0 -= 0.5f, x1 -= 0.5f, y1 -= 0.5f;
  // Strip order is top-left, top-right, bottom-left, bottom-right, at z 0 and rhw 1. For example,
  // (0,0)-(16,16) becomes -0.5..15.5, which covers pixel centres 0 through 15.
  const ScreenVertex v[4] = {{x0, y0, 0, 1, color, u0, v0},
                             {x1, y0, 0, 1, color, u1, v0},
                             {x0, y1, 0, 1, color, u0, v1},
                             {x1, y1, 0, 1, color, u1, v1}};
  device_->SetFvf(kScreenFvf);
  device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, v, sizeof(ScreenVertex));
}

std::shared_ptr<Texture> GlTest::MakeTexture(int w, int h, const std::vector<uint32_t>& argb) {
  auto t = device_->CreateTexture({w, h, 1, Format::A8R8G8B8, Usage::Static});
  // The row pitch is w*4 bytes, one ARGB word per texel.
  EXPECT_TRUE(t->Update(0, {0, 0, w, h}, argb.data(), w * 4));
  return t;
}

uint32_t GlTest::Pixel(int x, int y) {
  device_->ReadPixels(&pixels_);
  Texture* t = device_->GetRenderTarget();
  readWidth_ = t ? t->Width() : device_->BackBufferWidth();
  // The pixels are row-major with rows readWidth_ words long.
  return pixels_[size_t(y) * readWidth_ + x];
}

std::string GlTest::SavePng(const std::string& name) {
  device_->ReadPixels(&pixels_);
  Texture* t = device_->GetRenderTarget();
  int w = t ? t->Width() : device_->BackBufferWidth();
  int h = t ? t->Height() : device_->BackBufferHeight();
  std::vector<uint8_t> rgba(pixels_.size() * 4);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    Rgba c = Split(pixels_[i]);
    rgba[i * 4] = uint8_t(c.r), rgba[i * 4 + 1] = uint8_t(c.g), rgba[i * 4 + 2] = uint8_t(c.b);
    // The pixels are repacked as R, G, B, A bytes in the order stb_image_write expects.
    rgba[i * 4 + 3] = 255;  // the back buffer's alpha is not part of the picture
  }
  // The output directory is created when missing before each write.
  std::filesystem::create_directories(MIREVALE_RENDER_OUT);
  std::string path = std::string(MIREVALE_RENDER_OUT) + "/" + name + ".png";
  stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4);
  return path;
}

}  // namespace mirevale::gfx::testing
