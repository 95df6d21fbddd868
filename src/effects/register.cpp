// Registers this folder's stored classes.
#include "document/registry.h"

namespace mirevale {

void AddEffectClasses(std::vector<RegistryEntry>& out) {}

}  // namespace mirevale
