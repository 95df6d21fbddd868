// The program's icon, for the tray and every window.
#pragma once

#include <QIcon>

namespace mirevale::app {

// Every PNG size rendered from the icon's SVG at build time (the same files
// the menu entry's icon theme gets), embedded in the program.
QIcon ProgramIcon();

}  // namespace mirevale::app
