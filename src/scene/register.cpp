// Registers the base layer class; the layer variants add theirs in layers/.
#include "archive/registry.h"
#include "scene/layer.h"

namespace mirevale {


void AddLayerClasses(std::vector<RegistryEntry>& out) {
  out.push_back(Entry<DS_2D_Light>(Family::Layer));
  AddLayerVariantClasses(out);
}

}  // namespace mirevale
