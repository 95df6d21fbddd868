// The layer-shell desktop behind the player's surfaces interface: what the
// player loop asks of it, answered by WaylandDesktop.
#pragma once

#include <QSize>
#include <QTimer>
#include <memory>

#include "app/desktop/scene_surfaces.h"

namespace mirevale::app::wayland {

class WaylandDesktop;

class WaylandSurfaces : public SceneSurfaces {
  Q_OBJECT
 public:
  WaylandSurfaces();
  ~WaylandSurfaces() override;

  const char* Name() const override { return "wayland"; }
  bool Open(const SurfaceOptions& options, std::string* why) override;
  std::unique_ptr<gfx::GlContext> DeviceContext() override;
  void SetShown(bool shown) override;
  void SetAllMonitors(bool all) override;
  int Count() const override;
  QSize MainPixels() const override;
  double MainScale() const override;
  bool MakeCurrent() override;
  bool FrameWanted() const override;
  bool PictureNeeded() const override;
  int PresentFrame(const std::function<void()>& render, const std::function<void()>& again) override;
  // The compositor paces with its frame callbacks.
  int RefreshRate() const override { return 0; }
  // EGL reports no context reset here: a lost compositor ends the player.
  bool ContextLost() const override { return false; }
  bool RecreateContext() override { return false; }
  bool Unseen() override;
  std::vector<DesktopMonitor> Monitors() const override;
  void SetInputTarget(QObject* target) override;

  WaylandDesktop& desktop() const { return *desktop_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SurfacesChanged();

  std::unique_ptr<WaylandDesktop> desktop_;
  QObject* input_ = nullptr;
  QString output_;
  bool allMonitors_ = false;
  QSize mainPixels_;
  int mainScale_ = 1;
  bool unseen_ = false;
  // Runs out when no frame was asked for long enough to count as unseen.
  QTimer unseenTimer_;
};

}  // namespace mirevale::app::wayland
