#include "scene/view_state.h"

#include "gfx/math.h"

namespace mirevale {

DS_ViewState& ViewState() {
  static DS_ViewState state;
  return state;
}

Matrix DS_ViewState::WorldFor(const Matrix& object) const {
  if (mode == kOffscreen) return object * position * base;
  return object * extra * camera * position * base;
}

}  // namespace mirevale
