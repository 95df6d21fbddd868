#include "particles/static_text.h"

#include "params/param_io.h"

namespace mirevale {

DS_StaticTextConstructor::DS_StaticTextConstructor() { color.Set(255); }

void DS_StaticTextConstructor::Visit(Archive& ar, uint32_t) {
  Store(ar, "verticalAlign", verticalAlign);
  Store(ar, "horizontalAlign", horizontalAlign);
  Store(ar, "text", text);
  Store(ar, "font", font);
  Store(ar, "fadeInTime", fadeInTime);
  Store(ar, "fadeOutTime", fadeOutTime);
  Store(ar, "holdTime", holdTime);
  Store(ar, "startDelay", startDelay);
  VisitBase<DS_StatBaseFXCtrl>(ar, this);
}

}  // namespace mirevale
