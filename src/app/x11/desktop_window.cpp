/*
 * Finds the X display Qt itself uses and, through it, lists the RandR monitors, picks the primary
 * one, marks a Qt window as the desktop background with EWMH properties and asks the window
 * manager to show the desktop. Each function in the render namespace returns early when Qt is not
 * on X11. X11DisplayAvailable instead opens and closes a connection of its own, so it can answer
 * before Qt's application exists.
 */
#include "app/x11/desktop_window.h"

#include "app/desktop/desktop_choice.h"

#include <QGuiApplication>
#include <QWindow>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace mirevale::render {

namespace {

Display* XDisplay() {
  // Null when there is no application yet or Qt runs on another platform; every function here
  // takes that to mean "not on X11".
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

Atom Intern(Display* d, const char* name) { return XInternAtom(d, name, False); }

void SetAtoms(Display* d, Window w, const char* property, std::initializer_list<const char*> values) {
  std::vector<Atom> atoms;
  for (const char* v : values) atoms.push_back(Intern(d, v));
  // With format 32 Xlib takes the items as an array of longs, which Atom is, so the vector goes in
  // as it is; PropModeReplace drops any values set before.
  XChangeProperty(d, w, Intern(d, property), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
}

}  // namespace

bool OnX11() { return XDisplay() != nullptr; }

std::vector<MonitorInfo> Monitors() {
  std::vector<MonitorInfo> list;
  Display* d = XDisplay();
  if (!d) return list;
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
  if (!monitors) return list;
  for (int i = 0; i < count; ++i) {
    // Atom 0 has no name, so such a monitor gets an empty name.
    char* name = monitors[i].name ? XGetAtomName(d, monitors[i].name) : nullptr;
    list.push_back({QString::fromUtf8(name ? name : ""),
                    QRect(monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height),
                    monitors[i].primary != 0});
    if (name) XFree(name);
  }
  XRRFreeMonitors(monitors);
  return list;
}

QRect PrimaryMonitorRect() {
  Display* d = XDisplay();
  if (!d) return {};
  QRect whole(0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
  QRect primary, atOrigin;
  for (const MonitorInfo& m : Monitors()) {
    // Only the first match of each kind is kept, and a marked primary beats the origin: with a
    // primary at (1920, 0) and another monitor at (0, 0), the one at (1920, 0) is returned.
    if (m.primary && primary.isNull()) primary = m.rect;
    if (m.rect.topLeft() == QPoint(0, 0) && atOrigin.isNull()) atOrigin = m.rect;
  }
  if (!primary.isNull()) return primary;
  return atOrigin.isNull() ? whole : atOrigin;
}

void MakeDesktopWindow(QWindow& window, const QRect& monitor) {
  Display* d = XDisplay();
  if (!d) return;
  QRect rect = monitor.isNull() ? PrimaryMonitorRect() : monitor;
  window.setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
  window.setGeometry(rect);
  Window w = Window(window.winId());  // creates the native window if needed
  // Set while the window is unmapped, as window managers read them at map time;
  // Qt's own show keeps the states it finds and adds only its own.
  SetAtoms(d, w, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DESKTOP"});
  SetAtoms(d, w, "_NET_WM_STATE",
           {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
            "_NET_WM_STATE_SKIP_PAGER"});
  // EWMH's value for "on all desktops".
  long allDesktops = 0xFFFFFFFF;
  XChangeProperty(d, w, Intern(d, "_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&allDesktops), 1);
  // Waits until the server has the properties, so they are in place before Qt maps the window.
  XSync(d, False);
}

void RequestShowDesktop() {
  Display* d = XDisplay();
  if (!d) return;
  Window root = DefaultRootWindow(d);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = root;
  e.xclient.message_type = Intern(d, "_NET_SHOWING_DESKTOP");
  e.xclient.format = 32;
  // 1 asks to enter showing-desktop mode; sent to the root with the redirect mask, so the window
  // manager receives it.
  e.xclient.data.l[0] = 1;
  XSendEvent(d, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
  XFlush(d);
}

}  // namespace mirevale::render

namespace mirevale::app {

// Asked before Qt starts, on a connection of its own.
bool X11DisplayAvailable() {
  // Only whether a connection can be made matters; it is closed at once.
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  XCloseDisplay(d);
  return true;
}

}  // namespace mirevale::app
