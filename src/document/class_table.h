// The table of every stored class of a scene: slides, layers and every family.
#pragma once

#include "archive/registry.h"

namespace mirevale {

const ClassTable& SceneClasses();

}  // namespace mirevale
