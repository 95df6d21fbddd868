// Registers this folder's stored classes.
#include "document/registry.h"

namespace mirevale {

void AddSoundClasses(std::vector<RegistryEntry>& out) {}

}  // namespace mirevale
