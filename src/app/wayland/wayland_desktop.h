// The scene as the desktop background on a Wayland compositor with
// layer-shell: a layer surface on the background layer of each output shown,
// drawn through EGL with one context, paced by the compositor's frame
// callbacks, with the desktop icons' input.
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gl_context.h"

class QWindow;

namespace mirevale::app::wayland {

class Connection;
class Egl;
class EglGlContext;
class Input;
struct PresentState;
class LayerSurface;
struct Output;

// How long no shown surface may go without asking for a frame before the
// scene counts as unseen (covered, locked, output off) and its clock stops.
inline constexpr std::chrono::milliseconds kUnseenAfter{250};

class WaylandDesktop : public QObject {
  Q_OBJECT
 public:
  WaylandDesktop();
  ~WaylandDesktop() override;

  // Connects to `display` (empty: WAYLAND_DISPLAY or the default). False with
  // `error` when no compositor answers or it has no layer-shell.
  bool Open(const QString& display, std::string* error);

  // The outputs that show the scene: every one ("Monitors" = "all"), or the
  // one named `output` ("Output"; empty or not there: the first announced).
  // The named one, else the first, carries the desktop icons.
  void SetOutputs(bool all, const QString& output);
  // Shown: a surface on each chosen output. Hidden (`mirevale stop`): no
  // surface at all, so the compositor shows its own background there.
  void SetShown(bool shown);
  // Pointer and keyboard reach the icons (true), or pass through.
  void SetInteractive(bool interactive);
  // Waits (a little) until the first surface has its size.
  bool WaitUntilReady(int timeoutMs);

  // The device's GL context (once): draws into whichever surface a frame is
  // presented to.
  std::unique_ptr<gfx::GlContext> TakeGlContext();
  // The context current with no surface (for work outside a frame).
  bool MakeCurrent();
  // The first surface's size in pixels and its scale; empty until configured.
  QSize PrimaryPixels() const;
  int PrimaryScale() const;

  // Some shown surface asked for a frame and got none yet.
  bool FrameWanted() const;
  // Some surface was (re)configured and has shown nothing since: it needs a
  // picture even when the scene did not change.
  bool PictureNeeded() const;
  // No surface asked for a frame for kUnseenAfter (or none is there).
  bool Unseen() const;
  // One frame on every surface that wants one: `render` draws it (once) into
  // the current surface; `again` shows what was drawn once more in another.
  // Returns how many surfaces got it.
  int PresentFrame(const std::function<void()>& render, const std::function<void()>& again);

  // Where the icons' mouse and keyboard events arrive, sized like the first
  // surface (in surface units); never shown.
  QWindow* inputWindow() const { return inputWindow_.get(); }
  Input* input() const { return input_.get(); }
  Connection* connection() const { return connection_.get(); }

  struct OutputState {
    QString name;
    QSize pixels;  // the output's mode
    QPoint position;  // in the compositor's layout
    int scale = 1;
    bool shown = false;  // a surface of ours is on it and has its size
    bool main = false;   // the main surface's output (the icons'), shown or not
  };
  std::vector<OutputState> Outputs() const;
  const std::vector<std::unique_ptr<LayerSurface>>& surfaces() const { return surfaces_; }

 signals:
  // Surfaces came, went or changed size or scale.
  void SurfacesChanged();
  // A surface asked for a frame (after its callback came).
  void FrameRequested();
  // The compositor went away: nothing more can be shown.
  void Lost();

 private:
  void Rebuild();
  // The output named by "Output", else the first announced; null: none yet.
  const Output* MainOutput() const;
  void Notify(LayerSurface& surface, int event);

  std::unique_ptr<Connection> connection_;
  std::unique_ptr<Egl> egl_;
  std::shared_ptr<PresentState> present_;
  std::unique_ptr<EglGlContext> untaken_;  // until the device takes it
  std::unique_ptr<Input> input_;
  std::unique_ptr<QWindow> inputWindow_;
  std::vector<std::unique_ptr<LayerSurface>> surfaces_;
  // Outputs whose surface the compositor closed before ever sizing it: not
  // asked again until the output changes.
  std::vector<uint32_t> refused_;
  bool all_ = false;
  bool shown_ = true;
  QString outputName_;
  bool interactive_ = false;
  bool rebuildQueued_ = false;
  bool shownAgainBefore_ = false;  // as the device saw it at the last frame
};

}  // namespace mirevale::app::wayland
