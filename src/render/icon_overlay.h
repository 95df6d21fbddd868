// The desktop icon overlay: a picture of the icons with its own alpha, as big
// as the back buffer, drawn over the finished scene in one blended pass over
// the part that holds icons.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/device.h"

namespace mirevale {

class IconOverlay : public gfx::DeviceListener {
 public:
  explicit IconOverlay(gfx::Device& device);
  ~IconOverlay() override;
  IconOverlay(const IconOverlay&) = delete;
  IconOverlay& operator=(const IconOverlay&) = delete;

  // Copies a new icon picture (A8R8G8B8 words, not premultiplied, rows from the
  // top, `pitch` bytes apart) into the texture. A picture of another size than
  // the back buffer is ignored.
  void Upload(const uint32_t* argb, int width, int height, int pitch);
  // True while the texture holds no picture (at first and after a device reset):
  // the owner of the picture should upload it again.
  bool NeedsPicture() const { return !texture_ || empty_; }

  // Draws the picture over the back buffer with `filter` (2 linear, 1 point)
  // and leaves the device's states as it found them, the filters at linear.
  void Draw(int filter);

  void OnLostDevice() override;
  void OnResetDevice() override;

 private:
  void CreateTexture();

  struct Vertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
  };

  gfx::Device& device_;
  std::shared_ptr<gfx::Texture> texture_;
  Vertex quad_[4]{};
  gfx::Rect drawn_{};  // the pixels with icons, one more all round; empty: none
  bool empty_ = true;
};

}  // namespace mirevale
