#include "effects/pattern_brush.h"

#include "params/param_io.h"

namespace mirevale {

DS_PatternBrush::DS_PatternBrush() : DS_FX_Constructor({.effectId = 78, .speedScale = 0.02f, .speedValue = 50}) {}

void DS_PatternBrush::Visit(Archive& ar, uint32_t) {
  pattern.Visit(ar, "pattern");
  Store(ar, "flipVertical", flipVertical);
  Store(ar, "flipHorizontal", flipHorizontal);
  Store(ar, "angle", angle);
  StoreNotify(ar, "zoom", zoom);
  StoreNotify(ar, "offsetX", offsetX);
  StoreNotify(ar, "offsetY", offsetY);
  VisitBase<DS_FX_Constructor>(ar, this);
}

void DS_PatternBrushC::Visit(Archive& ar, uint32_t) { VisitBase<DS_PatternBrush>(ar, this); }

}  // namespace mirevale
