#include "scene/slide.h"

#include "params/param_io.h"

namespace mirevale {

namespace {

void VisitConstructors(Archive& ar, const char* name, std::vector<DS_SharedHandle<DS_ABObj_Constructor>>& list) {
  VisitList(ar, name, list, kMinHeaderBytes,
            [&](DS_SharedHandle<DS_ABObj_Constructor>& c) { VisitObject(ar, nullptr, Family::Constructor, c); });
}

}  // namespace

void DS_SlideContainer::Visit(Archive& ar, uint32_t v) {
  Store(ar, "fadeInTime", fadeInTime);
  Store(ar, "fadeOutTime", fadeOutTime);
  Store(ar, "displayTime", displayTime);
  Store(ar, "spare", spare);
  Store(ar, "name", name);
  VisitObject(ar, "layer", Family::Layer, layer);
  VisitConstructors(ar, "constructors", constructors);
  if (v > 1) VisitConstructors(ar, "otherConstructors", otherConstructors);
}

}  // namespace mirevale
