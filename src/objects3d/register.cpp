// Registers this folder's stored classes.
#include "document/registry.h"

namespace mirevale {

void AddObject3DClasses(std::vector<RegistryEntry>& out) {}

}  // namespace mirevale
