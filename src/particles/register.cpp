// Registers this folder's stored classes.
#include "document/registry.h"

namespace mirevale {

void AddParticleClasses(std::vector<RegistryEntry>& out) {}

}  // namespace mirevale
