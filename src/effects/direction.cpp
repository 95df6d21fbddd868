#include "effects/direction.h"

#include "params/param_io.h"

namespace mirevale {

// ---- DS_DirectionBased ----------------------------------------------------------

DS_DirectionBased::DS_DirectionBased(const FxDefaults& d, float strengthScale, unsigned int strengthValue)
    : DS_FX_Constructor(d), strength(strengthScale, 0.0f, strengthValue) {
  UpdateDirection();
  controls_.Bind(this, angle, &DS_DirectionBased::UpdateDirection);
}

DS_DirectionBased::DS_DirectionBased(const DS_DirectionBased& o)
    : DS_FX_Constructor(o), strength(o.strength), angle(o.angle) {
  UpdateDirection();
  controls_.Bind(this, angle, &DS_DirectionBased::UpdateDirection);
}

void DS_DirectionBased::UpdateDirection() { direction = TurnedAxis(360u - angle.value); }

void DS_DirectionBased::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "strength", strength);
  Store(ar, "angle", angle);
  VisitBase<DS_FX_Constructor>(ar, this);
}

// ---- DS_MoveFX ------------------------------------------------------------------

DS_MoveFX::DS_MoveFX() : DS_DirectionBased({.effectId = 91, .speedScale = 0.02f, .speedValue = 50}, 0.0002f, 50) {}

void DS_MoveFX::Visit(Archive& ar, uint32_t v) {
  Store(ar, "mode", mode);
  if (v >= 2) StoreNotify(ar, "backStrength", backStrength);
  VisitBase<DS_DirectionBased>(ar, this);
  if (ar.Reading() && v < 2) {
    // Integer, scale and offset; its observers see the new value.
    backStrength = strength;
    backStrength.Notify(nullptr);
  }
}

// ---- DS_WaterfallFX -------------------------------------------------------------

DS_WaterfallFX::DS_WaterfallFX() : DS_DirectionBased({.speedScale = 0.02f}, 0.004f, 0) {}

void DS_WaterfallFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "translucency", translucency);
  Store(ar, "layerCount", layerCount);
  StoreNotify(ar, "noiseAmplitude", noiseAmplitude);
  StoreNotify(ar, "spareValue", spareValue);
  StoreNotify(ar, "threshold", threshold);
  noiseMap.Visit(ar, "noiseMap");
  Store(ar, "baseColor", baseColor);
  Store(ar, "hidden", hidden);
  VisitBase<DS_DirectionBased>(ar, this);
}

}  // namespace mirevale
