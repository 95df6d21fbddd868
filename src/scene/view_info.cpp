/*
 * Reaches the view summary held by the current scene's view.
 */
#include "scene/view_info.h"

#include "scene/scene_context.h"

namespace mirevale {

DS_ViewInfo& ViewInfo() { return CurrentScene().view->info; }

}  // namespace mirevale
