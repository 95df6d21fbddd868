/*
 * Builds the one table of every stored class a scene can hold by gathering each module's
 * registrations into a single list.
 */
#include "document/class_table.h"

#include "effects/register.h"
#include "generators/register.h"
#include "layers/register.h"
#include "objects3d/register.h"
#include "particles/register.h"
#include "scene/register.h"
#include "sound/register.h"

namespace mirevale {

const ClassTable& SceneClasses() {
  // A function-local static: the lambda runs once, on the first call, and every later call returns
  // that same table.
  static const ClassTable table = [] {
    std::vector<RegistryEntry> t;
    AddSlideClasses(t);
    AddLayerClasses(t);
    AddLayerVariantClasses(t);
    AddEffectClasses(t);
    AddParticleClasses(t);
    AddGeneratorClasses(t);
    AddObject3DClasses(t);
    AddSoundClasses(t);
    return ClassTable(std::move(t));
  }();
  return table;
}

}  // namespace mirevale
