/*
 * Gives the current scene's view state and composes object world matrices from it.
 */
#include "scene/view_state.h"

#include "gfx/math.h"
#include "scene/scene_context.h"

namespace mirevale {

DS_ViewState& ViewState() { return CurrentScene().view->state; }

Matrix DS_ViewState::WorldFor(const Matrix& object) const {
  // The leftmost factor applies first, so the object's own transform comes before the base.
  if (mode == kOffscreen) return object * position * base;
  return object * extra * camera * position * base;
}

}  // namespace mirevale
