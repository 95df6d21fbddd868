#include "layers/glass_ball.h"

#include "params/param_io.h"

namespace mirevale {

void DS_GlassBallLight::Visit(Archive& ar, uint32_t) {
  highlight1.Visit(ar, "highlight1");
  highlight2.Visit(ar, "highlight2");
  standPicture.Visit(ar, "standPicture");
  ballPicture.Visit(ar, "ballPicture");
  StoreNotify(ar, "scrollSpeed", scrollSpeed);
  Store(ar, "ballOffset", ballOffset);
  Store(ar, "ballSize", ballSize);
  Store(ar, "magnification", magnification);
  Store(ar, "showHighlight1", showHighlight1);
  Store(ar, "showHighlight2", showHighlight2);
  Store(ar, "showStand", showStand);
  Store(ar, "usePicture", usePicture);
  Store(ar, "motion", motion);
  Store(ar, "gradientTop", gradientTop);
  Store(ar, "gradientBottom", gradientBottom);
  VisitBase<DS_2D_Light>(ar, this);
}

}  // namespace mirevale
