// Registers this folder's stored classes.
#include "objects3d/register.h"

#include "objects3d/butterfly.h"
#include "objects3d/clock.h"
#include "objects3d/leaf_array.h"

namespace mirevale {

void AddObject3DClasses(std::vector<RegistryEntry>& out) {
  // Each constructor is added under the constructor family, in this order, to the list the caller
  // passes in.
  out.push_back(Entry<DS_ButterflyConstructor>(Family::Constructor));
  out.push_back(Entry<DS_ClockConstructor>(Family::Constructor));
  out.push_back(Entry<DS_3D_in_2D_array_Constructor>(Family::Constructor));
}

}  // namespace mirevale
