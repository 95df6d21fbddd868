// FakeUndervater: the whole slide seen under water.
#pragma once

#include "effects/water.h"
#include "scene/layer.h"

namespace mirevale {

class FakeUndervater : public DS_2D_Light {
 public:
  MIREVALE_STORED_CLASS(FakeUndervater, 2)

  // v = 1: the distortion's speed only, halved. Otherwise the distortion as a
  // nested section. Then the DS_2D_Light section.
  void Visit(Archive& ar, uint32_t version) override;

  void CreateResources() override;
  void FrameMove(float t) override;
  // The finished slide run through the distortion into the back buffer.
  void DrawMargins() override;
  bool NeedsOwnPass() const override { return true; }

  DS_UnderwaterFX underwater;  // driven by the layer, in no constructor list
};

}  // namespace mirevale
