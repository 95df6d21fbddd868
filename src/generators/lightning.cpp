#include "generators/lightning.h"

#include "params/param_io.h"

namespace mirevale {

void DS_LightningGN::Visit(Archive& ar, uint32_t) {
  Store(ar, "coreWidth", coreWidth);
  Store(ar, "generations", generations);
  StoreNotify(ar, "jitter", jitter);
  Store(ar, "boltSeed", boltSeed);
  StoreNotify(ar, "branchLength", branchLength);
  StoreNotify(ar, "branchAngle", branchAngle);
  StoreNotify(ar, "taper", taper);
  Store(ar, "branchesLevel1", branchesLevel1);
  Store(ar, "branchesLevel2", branchesLevel2);
  Store(ar, "branchesLevel3", branchesLevel3);
  Store(ar, "growTime", growTime);
  Store(ar, "fadeTime", fadeTime);
  Store(ar, "holdTime", holdTime);
  Store(ar, "pauseMin", pauseMin);
  Store(ar, "pauseMax", pauseMax);
  Store(ar, "delayMin", delayMin);
  Store(ar, "delayMax", delayMax);
  StoreNotify(ar, "flicker", flicker);
  Store(ar, "glowWidth", glowWidth);
  Store(ar, "freeRandom", freeRandom);
  VisitBase<DS_StringGenerator>(ar, this);
}

}  // namespace mirevale
