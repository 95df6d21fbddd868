// Compiled into every test program: readers built by the tests create stored
// objects through the scene's class table without each test installing it.
#include "document/class_table.h"

namespace {
const bool kInstalled = (mirevale::InstallSceneClasses(), true);
}  // namespace
