/*
 * Reads or writes a bound control's mode and then its four values, in that order.
 */
#include "scene/bound_control.h"

#include "params/param_io.h"

namespace mirevale {

void DS_BoundControl::Visit(Archive& ar, uint32_t) {
  Store(ar, "mode", mode);
  static const char* const kValue[4] = {"value0", "value1", "value2", "value3"};
  for (int i = 0; i < 4; ++i) Store(ar, kValue[i], values[i]);
}

}  // namespace mirevale
