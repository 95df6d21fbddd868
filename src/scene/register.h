// This folder's stored classes, handed to the one table that lists every family
// (document/registry.cpp).
#pragma once

#include <vector>

#include "archive/registry.h"

namespace mirevale {

// Appends the slide.
void AddSlideClasses(std::vector<RegistryEntry>& out);
// Appends the base layer (the layer variants are in layers/).
void AddLayerClasses(std::vector<RegistryEntry>& out);

}  // namespace mirevale
