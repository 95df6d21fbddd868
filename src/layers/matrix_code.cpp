#include "layers/matrix_code.h"

#include "params/param_io.h"

namespace mirevale {

void DS_MatrixCodeLight::Visit(Archive& ar, uint32_t v) {
  Store(ar, "cellSize", cellSize);
  Store(ar, "density", density);
  Store(ar, "spinners", spinners);
  Store(ar, "flicker", flicker);
  Store(ar, "drawMode", drawMode);
  Store(ar, "insertMode", insertMode);
  Store(ar, "glyphColor", glyphColor);
  Store(ar, "brightColor", brightColor);
  StoreNotify(ar, "brightness", brightness);
  if (v >= 2) glyphPicture.Visit(ar, "glyphPicture");
  VisitBase<DS_2D_Light>(ar, this);
}

}  // namespace mirevale
