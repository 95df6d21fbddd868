#include "document/class_table.h"

namespace mirevale {

const ClassTable& SceneClasses() {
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

void InstallSceneClasses() { InstallClassTable(&SceneClasses()); }

}  // namespace mirevale
