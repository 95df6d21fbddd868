#include "app/x11/desktop_watch.h"

#include <QRect>
#include <QRegion>
#include <QSocketNotifier>
#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/scrnsaver.h>

#include "app/player_log.h"

namespace mirevale::app {

namespace {

// Changes that come in a burst (a window dragged, a desktop switched) are
// looked at once they settle: well inside the quarter second a pause may take.
constexpr int kSettleMs = 30;
constexpr int kMonitorPollMs = 1000;

Display* g_watchDisplay = nullptr;
XErrorHandler g_previousHandler = nullptr;

// Windows come and go between a listing and a query of them: such errors on
// our connection are expected and mean "that window is gone".
int IgnoreOwnErrors(Display* d, XErrorEvent* e) {
  if (d == g_watchDisplay) return 0;
  return g_previousHandler ? g_previousHandler(d, e) : 0;
}

// Nothing can be shown without the server: say so and end through exit(),
// whose handlers remove the control socket and the run's folders.
int ServerGone(Display*) {
  Say(gfx::LogLevel::Error, "the X server went away; the player ends");
  std::exit(1);
}

// The child of the root that holds `w` (the window manager's frame, or `w`).
Window TopLevel(Display* d, Window w) {
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) return w;
    w = parent;
  }
}

// The part of `w`'s area that no window stacked above it hides.
bool WindowCovered(Display* d, Window w) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
  Window root = a.root, child = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child);
  QRegion visible(QRect(x, y, a.width, a.height));
  Window top = TopLevel(d, w);
  Window r = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  if (!top || !XQueryTree(d, root, &r, &parent, &children, &n)) return false;
  // The root's children come bottom first: only those after ours cover it.
  bool above = false;
  for (unsigned int i = 0; i < n && !visible.isEmpty(); ++i) {
    if (!above) {
      above = children[i] == top;
      continue;
    }
    XWindowAttributes c{};
    if (!XGetWindowAttributes(d, children[i], &c) || c.c_class == InputOnly || c.map_state != IsViewable) continue;
    visible -= QRect(c.x, c.y, c.width + 2 * c.border_width, c.height + 2 * c.border_width);
  }
  if (children) XFree(children);
  return above && visible.isEmpty();
}

}  // namespace

DesktopWatch::DesktopWatch(QObject* parent) : QObject(parent) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &DesktopWatch::Changed);
  monitorPoll_.setInterval(kMonitorPollMs);
  connect(&monitorPoll_, &QTimer::timeout, this, &DesktopWatch::CompareMonitors);
}

DesktopWatch::~DesktopWatch() {
  delete notifier_;
  if (display_) {
    if (g_watchDisplay == display_) g_watchDisplay = nullptr;
    XCloseDisplay(display_);
  }
}

bool DesktopWatch::Open() {
  if (display_) return true;
  display_ = XOpenDisplay(nullptr);
  if (!display_) return false;
  g_watchDisplay = display_;
  XSetIOErrorHandler(ServerGone);
  XErrorHandler previous = XSetErrorHandler(IgnoreOwnErrors);
  if (previous != IgnoreOwnErrors) g_previousHandler = previous;

  Window root = DefaultRootWindow(display_);
  // Every map, unmap, move, resize and restack of a top-level window; the
  // root's own configure notice also comes when the monitors change.
  XSelectInput(display_, root, SubstructureNotifyMask | StructureNotifyMask);
  int error = 0;
  if (XScreenSaverQueryExtension(display_, &saverEvent_, &error))
    XScreenSaverSelectInput(display_, root, ScreenSaverNotifyMask);
  else
    saverEvent_ = -1;
  if (XRRQueryExtension(display_, &randrEvent_, &error))
    XRRSelectInput(display_, root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  else
    randrEvent_ = -1;
  XFlush(display_);

  if (randrEvent_ >= 0) {
    CompareMonitors();
    monitorPoll_.start();
  }
  notifier_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read);
  connect(notifier_, &QSocketNotifier::activated, this, &DesktopWatch::ReadEvents);
  return true;
}

void DesktopWatch::ReadEvents() {
  // Only that something changed matters; what changed is read when asked.
  bool any = false;
  while (XPending(display_)) {
    XEvent e;
    XNextEvent(display_, &e);
    if (randrEvent_ >= 0) XRRUpdateConfiguration(&e);
    any = true;
  }
  if (any && !settle_.isActive()) settle_.start();
}

void DesktopWatch::CompareMonitors() {
  int count = 0;
  XRRMonitorInfo* list = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &count);
  QByteArray now("");  // never null: null means "not read yet"
  for (int i = 0; i < count; ++i)
    now += QByteArray::number(qulonglong(list[i].name)) + ' ' + QByteArray::number(list[i].x) + ' ' +
           QByteArray::number(list[i].y) + ' ' + QByteArray::number(list[i].width) + ' ' +
           QByteArray::number(list[i].height) + (list[i].primary ? " p;" : ";");
  if (list) XRRFreeMonitors(list);
  ReadQueuedLater();
  if (now == monitors_) return;
  const bool first = monitors_.isNull();
  monitors_ = now;
  if (!first && !settle_.isActive()) settle_.start();
}

void DesktopWatch::ReadQueuedLater() {
  if (QLength(display_) > 0) QMetaObject::invokeMethod(this, &DesktopWatch::ReadEvents, Qt::QueuedConnection);
}

bool DesktopWatch::Covered(const std::vector<unsigned long>& windows) {
  if (!display_ || windows.empty()) return false;
  bool covered = true;
  for (unsigned long w : windows)
    if (!WindowCovered(display_, Window(w))) {
      covered = false;
      break;
    }
  ReadQueuedLater();
  return covered;
}

bool DesktopWatch::SaverRunning() {
  if (!display_ || saverEvent_ < 0) return false;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (!info) return false;
  bool on = XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info) && info->state == ScreenSaverOn;
  XFree(info);
  ReadQueuedLater();
  return on;
}

}  // namespace mirevale::app
