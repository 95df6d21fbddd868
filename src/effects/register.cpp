// Registers this folder's stored classes.
#include "effects/register.h"

#include "effects/background_copy.h"
#include "effects/central.h"
#include "effects/direction.h"
#include "effects/fire.h"
#include "effects/pattern_brush.h"
#include "effects/water.h"

namespace mirevale {

// Appends one Constructor-family entry per stored effect class. DS_UnderwaterFX has none, as its
// owning layer stores it in a section of its own.
void AddEffectClasses(std::vector<RegistryEntry>& out) {
  out.push_back(Entry<DS_BackgroundCopy>(Family::Constructor));
  out.push_back(Entry<DS_WavesFX>(Family::Constructor));
  out.push_back(Entry<DS_LightFX>(Family::Constructor));
  out.push_back(Entry<DS_PatternBrush>(Family::Constructor));
  // The second name needs its own entry, since documents store it under a separate class name.
  out.push_back(Entry<DS_PatternBrushC>(Family::Constructor));
  out.push_back(Entry<DS_WaterFX>(Family::Constructor));
  out.push_back(Entry<DS_MoveFX>(Family::Constructor));
  out.push_back(Entry<DS_FireFX>(Family::Constructor));
  out.push_back(Entry<DS_ExpandFX>(Family::Constructor));
  out.push_back(Entry<DS_RadialWaveFX>(Family::Constructor));
  out.push_back(Entry<DS_RotationFX>(Family::Constructor));
  out.push_back(Entry<DS_WaterfallFX>(Family::Constructor));
  out.push_back(Entry<DS_BendFX>(Family::Constructor));
}

}  // namespace mirevale
