// The scene in Qt windows: on X11 the desktop background, one window per
// shown monitor, placed by XRandR and watched for coverage; with --window,
// one ordinary window on whatever platform Qt runs on.
#pragma once

#include <memory>
#include <vector>

#include "app/desktop/scene_surfaces.h"

namespace mirevale::app {

class DesktopWatch;
class PlayerWindow;

class WindowSurfaces : public SceneSurfaces {
  Q_OBJECT
 public:
  // `desktop`: the desktop background (X11); otherwise an ordinary window.
  explicit WindowSurfaces(bool desktop);
  ~WindowSurfaces() override;

  const char* Name() const override { return desktop_ ? "x11" : "window"; }
  bool Open(const SurfaceOptions& options, std::string* why) override;
  std::unique_ptr<gfx::GlContext> DeviceContext() override;
  void SetShown(bool shown) override;
  void SetAllMonitors(bool all) override;
  int Count() const override { return window_ ? int(1 + others_.size()) : 0; }
  QSize MainPixels() const override;
  double MainScale() const override;
  bool MakeCurrent() override;
  bool FrameWanted() const override;
  int PresentFrame(const std::function<void()>& render, const std::function<void()>& again) override;
  int RefreshRate() const override;
  bool ContextLost() const override;
  bool RecreateContext() override;
  bool Unseen() override;
  bool Saving() override;
  std::vector<DesktopMonitor> Monitors() const override;
  void SetInputTarget(QObject* target) override { input_ = target; }

  // The window on the main monitor, and those on the others ("Monitors" =
  // "all"), for the tests that look at them on the X server.
  PlayerWindow* window() const { return window_.get(); }
  const std::vector<std::unique_ptr<PlayerWindow>>& otherWindows() const { return others_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One desktop window per monitor shown (the first on the primary), each
  // placed on its monitor; called again whenever the monitors may have changed.
  void Place();

  bool desktop_;
  QSize windowSize_;
  bool allMonitors_ = false;
  bool shown_ = false;
  // Frames are shown in more than one window: the device keeps its own back
  // buffer and copies it into each (read by the device's context).
  bool shownAgain_ = false;
  QObject* input_ = nullptr;
  std::unique_ptr<PlayerWindow> window_;
  // After window_: they draw with its context and go before it.
  std::vector<std::unique_ptr<PlayerWindow>> others_;
  DesktopWatch* watch_ = nullptr;
};

}  // namespace mirevale::app
