// Registers this folder's stored classes.
#include "generators/register.h"

#include "generators/lightning.h"

namespace mirevale {

void AddGeneratorClasses(std::vector<RegistryEntry>& out) { out.push_back(Entry<DS_LightningGN>(Family::Constructor)); }

}  // namespace mirevale
