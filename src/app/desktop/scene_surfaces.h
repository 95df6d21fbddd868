// Where the scene is drawn: the surfaces of one way to the desktop. The
// player loop sees only this; each windowing system implements it in its own
// folder (x11/: the desktop windows and the ordinary window, wayland/: layer
// surfaces).
//
// One scene, one GL context, one or more surfaces. Surface 0 is the main one
// (the primary monitor, the chosen output, the ordinary window): the scene's
// device has its pixel size. The others show the same frame again.
//
// How a frame is asked for and paced. The player's tick timer keeps the scene
// clock at the "Sleep time" interval, capped at RefreshRate(). At a tick when
// FrameWanted() it moves the scene and has PresentFrame draw it once and show
// it on every surface that wants it; when no surface wants one, the scene is
// not moved (its clock runs on: the next frame moves it by the time passed)
// and the player waits for FrameAsked. A frame that would look like the one
// shown is not drawn, and nothing is presented, unless PictureNeeded().
//   X11 and the ordinary window: a window wants frames while it is exposed;
//   the swap waits for the vertical blank.
//   Wayland: a surface wants a frame once the wl_surface.frame callback asked
//   for at its last commit has come; presenting commits the new buffer and
//   asks for the next callback. The compositor thus paces at or below the
//   tick (never faster than "Sleep time" allows), and a surface it does not
//   show gets no callbacks and costs no drawing.
// The signal DrawNow asks for a frame at once, outside the tick (a window
// exposed again).
//
// Unseen() pauses the scene clock (and the sounds) until it ends; so does
// Saving(), the screen saver running (X11 only):
//   X11: every surface is hidden behind other windows.
//   Wayland: no shown surface has asked for a frame for 250 ms. A frame
//   callback stays asked for while unseen, so the first one to come ends it.
// VisibilityChanged says when to read both again.
//
// Sizes: surfaces follow their monitor or output (a new resolution, a
// configure, a new scale). MainResized makes the player resize the device's
// targets and lay out the slide and the icons again, as at start; the other
// surfaces show the frame scaled to their own size.
//
// Everything here runs on the GUI thread, inside Qt's event loop (a display
// connection of its own is read through a QSocketNotifier).
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirevale::gfx {
class GlContext;
}

namespace mirevale::app {

// One monitor or output, as `status` lists it.
struct DesktopMonitor {
  QString name;      // "DP-1", "HDMI-A-1", ...
  QRect rect;        // in the desktop's logical coordinates
  bool primary = false;
  bool shown = false;  // a surface of the player covers it
};

// What the player asks for at start.
struct SurfaceOptions {
  bool allMonitors = false;  // "Monitors" = "all": a surface on every monitor
  QSize windowSize;          // the ordinary window's size; empty: two thirds of the screen
  bool showDesktop = false;  // ask the desktop to show itself (minimise the windows) first
  QString output;            // "Output": the output the main surface goes on; empty: the first announced
};

class SceneSurfaces : public QObject {
  Q_OBJECT
 public:
  ~SceneSurfaces() override = default;

  // "x11", "wayland" or "window": the way in use, as `status` names it.
  virtual const char* Name() const = 0;

  // Makes the surfaces (hidden) and their GL context, current on the main
  // surface, whose size is known from then on. False when that cannot be
  // done; `why` says what failed.
  virtual bool Open(const SurfaceOptions& options, std::string* why) = 0;
  // The context the scene's device draws through: it draws into whichever
  // surface a frame is presented to. Asked for once, after Open.
  virtual std::unique_ptr<gfx::GlContext> DeviceContext() = 0;

  // Shows or hides every surface (`mirevale stop`, `resume`, and the first show).
  virtual void SetShown(bool shown) = 0;
  // "Monitors": a surface on every monitor, or on the main one only. Also
  // called again whenever the monitors may have changed.
  virtual void SetAllMonitors(bool all) = 0;

  // How many surfaces show the scene (more than one: the device keeps the
  // frame to show it again).
  virtual int Count() const = 0;
  // The main surface's size in device pixels, and device pixels per logical
  // pixel.
  virtual QSize MainPixels() const = 0;
  virtual double MainScale() const = 0;
  // The context current (on the main surface), for work outside a frame:
  // uploads, a device reset, the scene's deletion.
  virtual bool MakeCurrent() = 0;
  // Some surface wants a frame now.
  virtual bool FrameWanted() const = 0;
  // Some surface shows nothing yet (new, or configured anew): it needs a
  // picture even when the scene looks as before.
  virtual bool PictureNeeded() const { return false; }
  // The frame on every surface that wants one: `render` draws it once (into
  // the surface that is current), `again` shows that drawing once more on
  // another. Returns how many surfaces got it.
  virtual int PresentFrame(const std::function<void()>& render, const std::function<void()>& again) = 0;
  // Frames a second the main surface's monitor shows; 0 when unknown (the
  // compositor paces).
  virtual int RefreshRate() const = 0;

  // The context was reset (driver restart, GPU hang) and must be made again,
  // with everything that lived on it.
  virtual bool ContextLost() const = 0;
  virtual bool RecreateContext() = 0;

  // Nobody can see any surface (see above); the screen saver runs.
  virtual bool Unseen() = 0;
  virtual bool Saving() { return false; }

  // The monitors or outputs there are, for `status`.
  virtual std::vector<DesktopMonitor> Monitors() const = 0;

  // Mouse and key events on the main surface go to `target` (the desktop
  // icons) as QMouseEvent and QKeyEvent, positions in the surface's logical
  // pixels; null: to nobody, and nothing is grabbed.
  virtual void SetInputTarget(QObject* target) = 0;

 protected:
  // For the implementations' event filters: the mouse and key events the
  // icons take go to `target`; true when it took one (it goes no further).
  static bool ForwardInput(QObject* target, QEvent* event) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress: return QCoreApplication::sendEvent(target, event);
      default: return false;
    }
  }

 signals:
  // Draw a frame now: a surface was exposed again.
  void DrawNow();
  // A surface wants a frame that wanted none before (a Wayland frame
  // callback came): a tick that found none wanted may run now.
  void FrameAsked();
  // The main surface's pixel size (or scale) changed: the device's targets
  // and every layout follow it.
  void MainResized();
  // Unseen() or Saving() may have changed.
  void VisibilityChanged();
  // The user closed the ordinary window.
  void CloseRequested();
  // The connection to the display is gone; the player ends.
  void Lost(const QString& why);
};

}  // namespace mirevale::app
