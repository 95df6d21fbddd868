#include "layers/water_ring.h"

#include "params/param_io.h"

namespace mirevale {

void DS_WaterRingLight::Visit(Archive& ar, uint32_t v) {
  if (v >= 2) {
    Store(ar, "waveGain", waveGain);
    Store(ar, "rowDensity", rowDensity);
    Store(ar, "columnDensity", columnDensity);
    Store(ar, "dropStrength", dropStrength);
    Store(ar, "damping", damping);
    Store(ar, "refractionDepth", refractionDepth);
    StoreNotify(ar, "dropRate", dropRate);
    StoreNotify(ar, "specularLevel", specularLevel);
    StoreNotify(ar, "specularPower", specularPower);
  }
  Store(ar, "refractScene", refractScene);
  VisitBase<DS_2D_Light>(ar, this);
}

}  // namespace mirevale
