#include "layers/flame.h"

#include "params/param_io.h"

namespace mirevale {

DS_FlameLight::DS_FlameLight() {
  fire.patternPicture.key = {u"common_res.dll", 7};
  fire.patternPicture.Notify(nullptr);  // the undo snapshot follows the new default
}

void DS_FlameLight::Visit(Archive& ar, uint32_t v) {
  Store(ar, "fireEnabled", fireEnabled);
  Store(ar, "hazeEnabled", hazeEnabled);
  Store(ar, "fireDrop", fireDrop);
  if (v < 2) StoreNotify(ar, "fireSpeed", fire.speed);
  haze.hazeBumpMap.Visit(ar, "hazeBumpMap");
  haze.hazeEffectFile.Visit(ar, "hazeEffectFile");
  StoreNotify(ar, "hazeSpeed", haze.hazeSpeed);
  StoreNotify(ar, "hazeStrength", haze.hazeStrength);
  StoreNotify(ar, "hazeScale", haze.hazeScale);
  if (v >= 2) {
    // The stored fire is read over a copy of ours, then copied back: fields
    // its version does not carry keep this layer's values.
    DS_FireFX stored = fire;
    VisitSection(ar, stored);
    if (ar.Reading()) fire = stored;
  } else {
    DS_ImageFileLink dropped;
    dropped.Visit(ar, "oldPicture1");
    dropped.Visit(ar, "oldPicture2");
  }
  VisitBase<DS_2D_Light>(ar, this);
}

}  // namespace mirevale
