// Registers this folder's stored classes.
#include "particles/register.h"

#include "particles/atmosphere.h"
#include "particles/explosion.h"
#include "particles/fish.h"
#include "particles/flow.h"
#include "particles/fx_particles.h"
#include "particles/static_objects.h"
#include "particles/static_text.h"

namespace mirevale {

// Appends one registry entry per stored class, every one in the constructor family. The vector is
// only appended to and never cleared, so the caller can gather several folders' classes into one
// list.
void AddParticleClasses(std::vector<RegistryEntry>& out) {
  out.push_back(Entry<DS_GodRayConstructor>(Family::Constructor));
  out.push_back(Entry<DS_SparkleConstructor>(Family::Constructor));
  out.push_back(Entry<DS_FlowConstructor>(Family::Constructor));
  out.push_back(Entry<DS_FishConstructor>(Family::Constructor));
  out.push_back(Entry<DS_GhostConstructor>(Family::Constructor));
  out.push_back(Entry<DS_FogConstructor>(Family::Constructor));
  out.push_back(Entry<DS_LightingConstructor>(Family::Constructor));
  out.push_back(Entry<DS_GrassConstructor>(Family::Constructor));
  out.push_back(Entry<DS_RainConstructor>(Family::Constructor));
  out.push_back(Entry<DS_StatObjConstructor>(Family::Constructor));
  out.push_back(Entry<DS_FlowerConstructor>(Family::Constructor));
  out.push_back(Entry<DS_BirdConstructor>(Family::Constructor));
  out.push_back(Entry<DS_DischargeConstructor>(Family::Constructor));
  // The effect-drawn discharge gets an entry of its own, separate from the sprite-based
  // DS_DischargeConstructor registered just above it.
  out.push_back(Entry<DS_DischargeFXConstructor>(Family::Constructor));
  out.push_back(Entry<DS_ExplosionConstructor>(Family::Constructor));
  out.push_back(Entry<DS_StaticTextConstructor>(Family::Constructor));
}

}  // namespace mirevale
