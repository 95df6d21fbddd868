/*
 * Reads or writes camera motion, zoom and speed, plus the margin picture from version 2 on.
 */
#include "scene/camera.h"

#include "params/param_io.h"

namespace mirevale {

void DSM_Camera::Visit(Archive& ar, uint32_t w) {
  Store(ar, "motion", motion);
  StoreNotify(ar, "zoom", zoom);
  StoreNotify(ar, "speed", speed);
  if (w >= 2) marginPicture.Visit(ar, "marginPicture");
}

}  // namespace mirevale
