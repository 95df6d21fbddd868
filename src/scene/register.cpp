// Registers the slide and the base layer class; the layer variants add theirs in layers/.
#include "scene/register.h"

#include "scene/layer.h"
#include "scene/slide.h"

namespace mirevale {

void AddSlideClasses(std::vector<RegistryEntry>& out) { out.push_back(Entry<DS_SlideContainer>(Family::Slide)); }

void AddLayerClasses(std::vector<RegistryEntry>& out) { out.push_back(Entry<DS_2D_Light>(Family::Layer)); }

}  // namespace mirevale
