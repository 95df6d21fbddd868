// DS_BrushObj: the run-time object of every effect. It owns the effect's
// clone and forwards frame moves and draws to it; it has no state of its own.
#pragma once

#include <memory>

#include "effects/effect_base.h"
#include "scene/object.h"

namespace mirevale {

class DS_BrushObj : public DS_ABObj {
 public:
  explicit DS_BrushObj(std::unique_ptr<DS_FX_Constructor> clone);

  void Render(DS_2D_Light& layer) override;
  void FrameMove(float t) override;
  // Any nonzero background-copy value counts as one pass: the layer switches
  // targets once per reader, so a larger count would never reach the screen.
  int BackgroundPasses() const override;
  bool RedrawsPicture() override { return fx_->RedrawsPicture(); }

  DS_FX_Constructor& effect() { return *fx_; }

 private:
  DS_FX_Constructor* fx_;  // the clone the base owns
};

}  // namespace mirevale
