#include "effects/effect_base.h"

#include <cmath>
#include <numbers>

#include "params/param_io.h"

namespace mirevale {

DS_FX_Constructor::DS_FX_Constructor(const FxDefaults& d)
    : speed(d.speedScale, 0.0f, d.speedValue),
      effectFile(d.effectId != 0 ? DS_HLSLEffectFile(u"common_res.dll", d.effectId) : DS_HLSLEffectFile()),
      scale(0.02f, 0.0f, d.scaleValue) {}

void DS_FX_Constructor::Visit(Archive& ar, uint32_t v) {
  StoreNotify(ar, "speed", speed);
  Store(ar, "backgroundCopy", backgroundCopy);
  maskRef.Visit(ar, "maskRef");
  effectFile.Visit(ar, "effectFile");
  if (v >= 2) StoreNotify(ar, "scale", scale);
  if (v >= 3) {
    Store(ar, "quad", quad);
    Store(ar, "reserved", reserved);
  }
  VisitBase<DS_ABObj_Constructor>(ar, this);
}

Vec2 TurnedAxis(uint32_t degrees) {
  float phi = float(degrees) * std::numbers::pi_v<float> / 180.0f;
  return {std::cos(phi), std::sin(phi)};
}

}  // namespace mirevale
