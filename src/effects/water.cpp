#include "effects/water.h"

#include "params/param_io.h"

namespace mirevale {

// ---- DS_WaterFX ---------------------------------------------------------------

DS_WaterFX::DS_WaterFX() : DS_FX_Constructor({.effectId = 90, .speedScale = 0.02f, .speedValue = 50, .scaleValue = 30}) {
  UpdateFlow();
  controls_.Bind(this, angle, &DS_WaterFX::UpdateFlow);
}

DS_WaterFX::DS_WaterFX(const DS_WaterFX& o)
    : DS_FX_Constructor(o), planeValue(o.planeValue), bumpRotation(o.bumpRotation),
      direction2Factor(o.direction2Factor), direction1Divisor(o.direction1Divisor), angle(o.angle),
      shadows(o.shadows), lightHeight(o.lightHeight), color(o.color), bumpMap(o.bumpMap) {
  UpdateFlow();
  controls_.Bind(this, angle, &DS_WaterFX::UpdateFlow);
}

void DS_WaterFX::UpdateFlow() { flow = TurnedAxis(angle.value); }

void DS_WaterFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "planeValue", planeValue);
  StoreNotify(ar, "bumpRotation", bumpRotation);
  StoreNotify(ar, "direction2Factor", direction2Factor);
  StoreNotify(ar, "direction1Divisor", direction1Divisor);
  Store(ar, "angle", angle);
  StoreNotify(ar, "shadows", shadows);
  StoreNotify(ar, "lightHeight", lightHeight);
  Store(ar, "color", color);
  bumpMap.Visit(ar, "bumpMap");
  VisitBase<DS_FX_Constructor>(ar, this);
}

// ---- DS_WavesFX ---------------------------------------------------------------

DS_WavesFX::DS_WavesFX() : DS_FX_Constructor({.effectId = 77, .speedValue = 25}) {
  UpdateDirections();
  controls_.Bind(this, angle, &DS_WavesFX::UpdateDirections);
  controls_.Bind(this, alongDirection, &DS_WavesFX::UpdateDirections);
}

DS_WavesFX::DS_WavesFX(const DS_WavesFX& o)
    : DS_FX_Constructor(o), amplitude(o.amplitude), frequency(o.frequency), angle(o.angle),
      alongDirection(o.alongDirection) {
  UpdateDirections();
  controls_.Bind(this, angle, &DS_WavesFX::UpdateDirections);
  controls_.Bind(this, alongDirection, &DS_WavesFX::UpdateDirections);
}

void DS_WavesFX::UpdateDirections() {
  // The angle turns clockwise on screen: 360 - angle, on the unsigned value.
  Vec2 r = TurnedAxis(360u - angle.value);
  direction = r;
  // (0, 1) or (-1, 0) through the same rotation.
  directionN = alongDirection.value == 0 ? Vec2{-r.y, r.x} : Vec2{-r.x, -r.y};
}

void DS_WavesFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "amplitude", amplitude);
  StoreNotify(ar, "frequency", frequency);
  Store(ar, "angle", angle);
  Store(ar, "alongDirection", alongDirection);
  VisitBase<DS_FX_Constructor>(ar, this);
}

// ---- DS_UnderwaterFX ----------------------------------------------------------

DS_UnderwaterFX::DS_UnderwaterFX() : DS_FX_Constructor({.effectId = 88, .speedValue = 25}) {}

void DS_UnderwaterFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "amplitude", amplitude);
  StoreNotify(ar, "frequency", frequency);
  VisitBase<DS_FX_Constructor>(ar, this);
}

// ---- DS_LightFX ---------------------------------------------------------------

DS_LightFX::DS_LightFX() : DS_FX_Constructor({.effectId = 76, .speedValue = 40}) {}

void DS_LightFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "intensity", intensity);
  Store(ar, "mode", mode);
  VisitBase<DS_FX_Constructor>(ar, this);
}

}  // namespace mirevale
