// This folder's stored classes, handed to the one table that lists every family
// (document/registry.cpp).
#pragma once

#include <vector>

#include "archive/registry.h"

namespace mirevale {

// Appends the layer variants.
void AddLayerVariantClasses(std::vector<RegistryEntry>& out);

}  // namespace mirevale
