// DS_PatternBrush and DS_PatternBrushC: a picture laid over the layer,
// scaled, turned, mirrored and shifted.
#pragma once

#include <vector>

#include "effects/effect_base.h"

namespace mirevale {

class DS_PatternBrush : public DS_FX_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_PatternBrush, 1)
  MIREVALE_CLONE(DS_PatternBrush)

  DS_PatternBrush();

  void Visit(Archive& ar, uint32_t version) override;

  DS_ImageFileLink pattern;  // may have several frames
  MediaParamT<int> flipVertical{0};
  MediaParamT<int> flipHorizontal{0};
  MediaParamT<unsigned int> angle{0};  // degrees
  UINTSclaleTo<float> zoom{0.01f, 0.0f, 100};
  UINTSclaleTo<float> offsetX{-0.01f, 0.0f, 0};
  UINTSclaleTo<float> offsetY{0.01f, 0.0f, 0};

  // The effect and mask, then the picture's frames; the frame index restarts.
  void CreateDeviceObjects(std::shared_ptr<gfx::Texture> mask) override;
  // The clock, then the next frame once the current one has been shown long enough.
  void FrameMove(float t) override;
  // Nothing without a picture.
  void RenderEffect(DS_2D_Light& layer) override;
  bool DrawsWholePicture() const override { return Tiles(); }
  // A zoom of 0 or a picture without width would divide by zero: nothing to tile.
  bool Tiles() const { return pictureHeight != 0 && pictureWidth != 0 && zoom.output > 0; }

  std::vector<std::shared_ptr<gfx::Texture>> frames;
  std::vector<float> frameTimes;  // seconds per frame; empty for a still picture
  uint32_t pictureWidth = 0, pictureHeight = 0;
  size_t frame = 0;
  float lastChange = 0;  // effect time of the last frame change
  float tileScaleX = 1, tileScaleY = 1;
};

// The same effect under a second class name; its document form wraps the
// DS_PatternBrush fields in a section of their own.
class DS_PatternBrushC : public DS_PatternBrush {
 public:
  MIREVALE_STORED_CLASS(DS_PatternBrushC, 1)
  MIREVALE_CLONE(DS_PatternBrushC)

  void Visit(Archive& ar, uint32_t version) override;
};

}  // namespace mirevale
