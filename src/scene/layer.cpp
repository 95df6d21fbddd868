#include "scene/layer.h"

namespace mirevale {

void DS_2D_Light::Visit(Archive& ar, uint32_t v) {
  if (v <= 1) return;
  picture.Visit(ar, "picture");
  if (v >= 3) {
    // The stored camera is read into a fresh one and copied over ours.
    DSM_Camera stored = camera;
    ar.Section(DSM_Camera::kClassName, DSM_Camera::kVersion, [&](uint32_t w) { stored.Visit(ar, w); });
    if (ar.Reading()) camera = stored;
  }
}

}  // namespace mirevale
