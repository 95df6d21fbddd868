// Registers this folder's stored classes.
#include "document/registry.h"

namespace mirevale {

void AddGeneratorClasses(std::vector<RegistryEntry>& out) {}

}  // namespace mirevale
