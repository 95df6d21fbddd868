// Placing the player window as the desktop background on X11.
#pragma once

#include <QRect>

class QWindow;

namespace mirevale::render {

// True when the application runs on an X11 display.
bool OnX11();

// The primary monitor (XRandR); when none is marked primary, the first
// monitor at (0, 0); failing that, the whole screen. Empty off X11.
QRect PrimaryMonitorRect();

// Turns `window` into the desktop background: desktop type, below every other
// window, on all workspaces, kept out of taskbars and pagers, with the
// geometry of the primary monitor. Call before every show, since a window
// manager drops the states of a window it withdraws.
void MakeDesktopWindow(QWindow& window);

// Asks the window manager to show the desktop (EWMH "showing desktop").
void RequestShowDesktop();

}  // namespace mirevale::render
