#include "scene/view_info.h"

namespace mirevale {

DS_ViewInfo& ViewInfo() {
  static DS_ViewInfo info;
  return info;
}

}  // namespace mirevale
