// This folder's stored classes, handed to the one table that lists every family
// (document/registry.cpp).
#pragma once

#include <vector>

#include "archive/registry.h"

namespace mirevale {

// Appends the particle generators and lightning.
void AddGeneratorClasses(std::vector<RegistryEntry>& out);

}  // namespace mirevale
