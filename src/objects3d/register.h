// This folder's stored classes, handed to the one table that lists every family
// (document/registry.cpp).
#pragma once

#include <vector>

#include "archive/registry.h"

namespace mirevale {

// Appends the 3D objects.
void AddObject3DClasses(std::vector<RegistryEntry>& out);

}  // namespace mirevale
