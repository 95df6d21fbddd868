/*
 * Walks the window tree of Qt's X display from the root, two levels deep, and describes every
 * window whose _NET_WM_WINDOW_TYPE includes the desktop type, skipping the player's own window. A
 * window found to be a desktop window is not searched further; any other window has its children
 * searched while depth remains. Off X11 the result is empty.
 */
#include "app/x11/other_desktop_windows.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace mirevale::app {

namespace {

Display* XDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

bool IsDesktopWindow(Display* d, Window w, Atom typeAtom, Atom desktopAtom) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool desktop = false;
  // At most 16 atoms are read, so a window with a longer type list is judged by its first 16 only.
  if (XGetWindowProperty(d, w, typeAtom, 0, 16, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) desktop = desktop || atoms[i] == desktopAtom;
  }
  if (data) XFree(data);
  return desktop;
}

QString Describe(Display* d, Window w) {
  XClassHint hint{};
  QString name;
  if (XGetClassHint(d, w, &hint)) {
    // The name comes first and the class is added in brackets only when it differs beyond letter
    // case: name "pcmanfm", class "Pcmanfm" and window 18874372 give "pcmanfm, window 0x1200004".
    name = QString::fromLocal8Bit(hint.res_name ? hint.res_name : "");
    if (hint.res_class && name.compare(hint.res_class, Qt::CaseInsensitive) != 0)
      name += QString(" (%1)").arg(QString::fromLocal8Bit(hint.res_class));
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  if (name.isEmpty()) name = "an unnamed program";
  return QString("%1, window 0x%2").arg(name).arg(qulonglong(w), 0, 16);
}

// Desktop windows sit at the top level or one level down (a window manager's
// frame around them), so two levels are searched.
void Collect(Display* d, Window parent, int depth, unsigned long own, Atom typeAtom, Atom desktopAtom,
             QStringList* found) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, parent, &root, &up, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) {
    // The player's own window is skipped along with everything below it.
    if (children[i] == own) continue;
    if (IsDesktopWindow(d, children[i], typeAtom, desktopAtom)) *found << Describe(d, children[i]);
    else if (depth > 0) Collect(d, children[i], depth - 1, own, typeAtom, desktopAtom, found);
  }
  if (children) XFree(children);
}

}  // namespace

QStringList OtherDesktopWindows(unsigned long own) {
  Display* d = XDisplay();
  if (!d) return {};
  QStringList found;
  // Depth 1 covers the root's children and their children, the frame level.
  Collect(d, DefaultRootWindow(d), 1, own, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False),
          XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False), &found);
  return found;
}

}  // namespace mirevale::app
