// A render host on a headless GL device, driven frame by frame as the player
// drives it, with each frame's pixels read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/device.h"
#include "render/render_host.h"

namespace mirevale::test {

class HostFramesTest : public ::testing::Test {
 protected:
  // A w x h device whose back buffer's alpha is never written, a host with
  // picture position `mode`, and `document` loaded. Any earlier device and host go
  // first (one context at a time). Fails the test when no GL 3.3 context can be made.
  void Start(int w, int h, int mode, std::vector<uint8_t> document, ModuleLookup modules);
  // Moves the scene to time t (seconds), draws it and reads the back buffer into pixels_.
  void Frame(double t);
  // The colour at (x, y) of the last Frame, alpha forced opaque.
  uint32_t Pixel(int x, int y) const { return pixels_[size_t(y) * size_t(device_->BackBufferWidth()) + size_t(x)] | 0xFF000000u; }
  // Writes the last Frame as NAME.png under the build folder's tests/renders, to look at.
  void Save(const std::string& name) const;

  std::unique_ptr<gfx::Device> device_;
  std::unique_ptr<RenderHost> host_;
  std::vector<uint8_t> document_;
  std::vector<uint32_t> pixels_;
};

}  // namespace mirevale::test
