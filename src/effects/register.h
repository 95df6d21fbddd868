// This folder's stored classes, handed to the one table that lists every family
// (document/registry.cpp).
#pragma once

#include <vector>

#include "archive/registry.h"

namespace mirevale {

// Appends the screen-space effects.
void AddEffectClasses(std::vector<RegistryEntry>& out);

}  // namespace mirevale
