// Placing the player window as the desktop background on X11.
#pragma once

#include <QRect>
#include <QString>
#include <vector>

class QWindow;

namespace mirevale::render {

// True when the application runs on an X11 display.
bool OnX11();

struct MonitorInfo {
  QString name;
  QRect rect;
  bool primary = false;
};
// The active monitors (XRandR), in the server's order; empty off X11 or
// without RandR.
std::vector<MonitorInfo> Monitors();

// The primary monitor (XRandR); when none is marked primary, the first
// monitor at (0, 0); failing that, the whole screen. Empty off X11.
QRect PrimaryMonitorRect();

// Turns `window` into the desktop background: desktop type, below every other
// window, on all workspaces, kept out of taskbars and pagers, with the
// geometry of `monitor` (null: the primary monitor). Call before every show,
// since a window manager drops the states of a window it withdraws.
void MakeDesktopWindow(QWindow& window, const QRect& monitor = {});

// Asks the window manager to show the desktop (EWMH "showing desktop").
void RequestShowDesktop();

}  // namespace mirevale::render
