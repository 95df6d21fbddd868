// Every effect class, made fresh by name: what must hold for all of them runs
// over this one list, so a new class is covered by adding it here.
#pragma once

#include <memory>
#include <vector>

#include "effects/background_copy.h"
#include "effects/central.h"
#include "effects/direction.h"
#include "effects/fire.h"
#include "effects/pattern_brush.h"
#include "effects/water.h"

namespace mirevale::test {

struct EffectClass {
  const char* name;
  std::unique_ptr<DS_FX_Constructor> (*make)();
};

template <class T>
std::unique_ptr<DS_FX_Constructor> MakeEffect() {
  return std::make_unique<T>();
}

inline const std::vector<EffectClass>& EveryEffectClass() {
  static const std::vector<EffectClass> classes = {
      {"water", MakeEffect<DS_WaterFX>},
      {"waves", MakeEffect<DS_WavesFX>},
      {"underwater", MakeEffect<DS_UnderwaterFX>},
      {"light", MakeEffect<DS_LightFX>},
      {"move", MakeEffect<DS_MoveFX>},
      {"waterfall", MakeEffect<DS_WaterfallFX>},
      {"expand", MakeEffect<DS_ExpandFX>},
      {"radial wave", MakeEffect<DS_RadialWaveFX>},
      {"rotation", MakeEffect<DS_RotationFX>},
      {"bend", MakeEffect<DS_BendFX>},
      {"fire", MakeEffect<DS_FireFX>},
      {"pattern", MakeEffect<DS_PatternBrush>},
      {"background copy", MakeEffect<DS_BackgroundCopy>},
  };
  return classes;
}

}  // namespace mirevale::test
