// The player's surfaces on a Wayland compositor with layer-shell: the layer
// surfaces of WaylandDesktop behind the player's SceneSurfaces.
#pragma once

#include <QTimer>

#include "app/desktop/scene_surfaces.h"
#include "app/wayland/wayland_desktop.h"

namespace mirevale::app::wayland {

class WaylandSurfaces : public SceneSurfaces {
  Q_OBJECT
 public:
  // `display`: the compositor's socket; empty: WAYLAND_DISPLAY or the default.
  explicit WaylandSurfaces(QString display = {});
  ~WaylandSurfaces() override;

  const char* Name() const override { return "wayland"; }
  bool Open(const SurfaceOptions& options, std::string* why) override;
  std::unique_ptr<gfx::GlContext> DeviceContext() override;
  void SetShown(bool shown) override;
  void SetAllMonitors(bool all) override;
  int Count() const override;
  QSize Pixels(int i) const override;
  double Scale(int i) const override;
  bool MakeCurrent(int i) override;
  bool Ready(int i) const override;
  void Present(int i) override;
  int RefreshRate() const override;
  // EGL contexts are not asked for reset notification here: nothing to lose.
  bool ContextLost() const override { return false; }
  bool RecreateContext() override { return true; }
  bool Unseen() override;
  std::vector<DesktopMonitor> Monitors() const override;
  void SetInputTarget(QObject* target) override;

  WaylandDesktop& desktop() { return desktop_; }

 private:
  void CheckMain();
  void CheckUnseen();

  QString display_;
  WaylandDesktop desktop_;
  QString output_;
  QSize mainPixels_;
  int mainScale_ = 1;
  bool unseen_ = false;
  // Looks again once no callback came for the unseen time after a present.
  QTimer unseenTimer_;
};

}  // namespace mirevale::app::wayland
