// The desktop icon overlay over a finished frame: icons blend by their alpha
// wherever they are, and the bare rest of the frame is left exactly as it was.
#include <gtest/gtest.h>

#include "gfx/gl_device.h"
#include "gfx/null_device.h"
#include "render/icon_overlay.h"

namespace mirevale {
namespace {

constexpr int kW = 96, kH = 64;
constexpr uint32_t kScene = 0xFF204060;

struct Icon {
  int x, y;
  uint32_t argb;
};

// The frame after drawing the overlay of `icons` (everything else transparent)
// over a cleared scene, with `filter` (1 point, 2 linear).
std::vector<uint32_t> Overlaid(gfx::Device& device, const std::vector<Icon>& icons, int filter) {
  IconOverlay overlay(device);
  std::vector<uint32_t> picture(size_t(kW) * kH, 0x00FFFFFF);  // transparent white
  for (const Icon& i : icons) picture[size_t(i.y) * kW + i.x] = i.argb;
  overlay.Upload(picture.data(), kW, kH, kW * 4);
  EXPECT_FALSE(overlay.NeedsPicture());
  device.Clear(gfx::kClearTarget, kScene, 1.0f);
  overlay.Draw(filter);
  std::vector<uint32_t> frame;
  device.ReadPixels(&frame);
  for (uint32_t& p : frame) p |= 0xFF000000;
  return frame;
}

uint32_t Blend(uint32_t src, uint32_t dst) {
  const int a = int(src >> 24);
  uint32_t out = 0xFF000000;
  for (int shift : {0, 8, 16}) {
    const int s = int(src >> shift) & 255, d = int(dst >> shift) & 255;
    out |= uint32_t((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

void ExpectChannelsNear(uint32_t got, uint32_t want, const char* where) {
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(int(got >> shift) & 255, int(want >> shift) & 255, 1) << where << std::hex << " got " << got << " want " << want;
}

class IconOverlayTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::string error;
    device_ = gfx::CreateHeadlessDevice(kW, kH, &error, gfx::Format::X8R8G8B8);
    ASSERT_TRUE(device_) << error;
  }
  std::unique_ptr<gfx::Device> device_;
};

// Icons in the middle and in opposite corners (the drawn part must reach both).
TEST_P(IconOverlayTest, IconsBlendAndTheBareDesktopKeepsTheScene) {
  const std::vector<Icon> icons = {
      {40, 30, 0xFFFF0000}, {41, 30, 0x80FFFFFF}, {40, 31, 0x4000FF00}, {0, 0, 0xFF0000FF}, {kW - 1, kH - 1, 0xC0FFFF00}};
  std::vector<uint32_t> frame = Overlaid(*device_, icons, GetParam());
  std::vector<uint32_t> want(frame.size(), kScene);
  for (const Icon& i : icons) want[size_t(i.y) * kW + i.x] = Blend(i.argb, kScene);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t at = size_t(y) * kW + x;
      const std::string where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      if (want[at] == kScene) EXPECT_EQ(frame[at], kScene) << where;
      else ExpectChannelsNear(frame[at], want[at], where.c_str());
    }
}

TEST_P(IconOverlayTest, AFolderWithoutIconsLeavesTheFrameAsItWas) {
  std::vector<uint32_t> frame = Overlaid(*device_, {}, GetParam());
  EXPECT_EQ(frame, std::vector<uint32_t>(frame.size(), kScene));
}

// One to one on the screen both filters give the same picture, so the draw
// itself must show that the filter asked for is the one the icons are drawn with.
TEST(IconOverlayFilter, TheIconsAreDrawnWithTheFilterAskedFor) {
  gfx::NullDevice device(kW, kH);
  IconOverlay overlay(device);
  std::vector<uint32_t> picture(size_t(kW) * kH, 0x00FFFFFF);
  picture[size_t(30) * kW + 40] = 0xFFFF0000;
  overlay.Upload(picture.data(), kW, kH, kW * 4);
  for (auto [filter, want] : {std::pair{1, gfx::Filter::Point}, {2, gfx::Filter::Linear}}) {
    const size_t before = device.Draws().size();
    overlay.Draw(filter);
    ASSERT_EQ(device.Draws().size(), before + 1) << filter;
    const gfx::SamplerState& s = device.Draws().back().samplers[0];
    EXPECT_EQ(s.minFilter, want) << filter;
    EXPECT_EQ(s.magFilter, want) << filter;
  }
}

INSTANTIATE_TEST_SUITE_P(Filters, IconOverlayTest, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& i) { return i.param == 2 ? "Smoothed" : "Point"; });

}  // namespace
}  // namespace mirevale
