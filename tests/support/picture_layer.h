// A base layer whose picture is a texture the test made, laid out at the
// texture's own size (what CreateResources does with a picture from the store).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "gfx/device.h"
#include "scene/layer.h"

namespace mirevale::test {

class PictureLayer : public DS_2D_Light {
 public:
  void SetPicture(std::shared_ptr<gfx::Texture> t) {
    static const float kUv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    pictureWidth_ = uint32_t(t->Width());
    pictureHeight_ = uint32_t(t->Height());
    pictureQuad_.SetTexCoords(kUv);
    pictureQuad_.SetRect(0, 0, float(pictureWidth_), float(pictureHeight_));
    pictureQuad_.texture = std::move(t);
  }
};

}  // namespace mirevale::test
