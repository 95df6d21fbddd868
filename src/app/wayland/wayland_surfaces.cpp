#include "app/wayland/wayland_surfaces.h"

#include <algorithm>
#include <cstring>
#include <wayland-client.h>

#include "app/desktop/desktop_choice.h"
#include "app/wayland/layer_surface.h"
#include "wlr-layer-shell-client.h"

namespace mirevale::app {

namespace {

void ProbeGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) *static_cast<bool*>(data) = true;
}
void ProbeGlobalRemove(void*, wl_registry*, uint32_t) {}

}  // namespace

bool WaylandLayerShellAvailable() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return false;
  bool found = false;
  static const wl_registry_listener listener = {&ProbeGlobal, &ProbeGlobalRemove};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &found);
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return found;
}

namespace wayland {

// How long Open waits for the compositor to size the first surface.
constexpr int kConfigureTimeoutMs = 5000;

WaylandSurfaces::WaylandSurfaces(QString display) : display_(std::move(display)) {
  unseenTimer_.setSingleShot(true);
  unseenTimer_.setInterval(int(kUnseenAfter.count()) + 20);
  connect(&unseenTimer_, &QTimer::timeout, this, &WaylandSurfaces::CheckUnseen);
  connect(&desktop_, &WaylandDesktop::Configured, this, &SceneSurfaces::FrameWanted);
  connect(&desktop_, &WaylandDesktop::SurfacesChanged, this, &WaylandSurfaces::CheckMain);
  connect(&desktop_, &WaylandDesktop::FrameRequested, this, [this] {
    // The first callback after being unseen ends it.
    if (unseen_) CheckUnseen();
  });
  connect(&desktop_, &WaylandDesktop::Lost, this,
          [this] { emit Lost("the Wayland compositor went away (its connection is closed)"); });
}

WaylandSurfaces::~WaylandSurfaces() = default;

bool WaylandSurfaces::Open(const SurfaceOptions& options, std::string* why) {
  if (!desktop_.Open(display_, why)) return false;
  output_ = options.output;
  desktop_.SetOutputs(options.allMonitors, output_);
  if (!desktop_.WaitUntilReady(kConfigureTimeoutMs)) {
    if (why) *why = desktop_.Outputs().empty() ? "the Wayland compositor has no output to draw on"
                                               : "the Wayland compositor did not size the background surface";
    return false;
  }
  mainPixels_ = desktop_.PrimaryPixels();
  mainScale_ = desktop_.PrimaryScale();
  return desktop_.MakeCurrent();
}

std::unique_ptr<gfx::GlContext> WaylandSurfaces::DeviceContext() { return desktop_.TakeGlContext(); }

void WaylandSurfaces::SetShown(bool shown) { desktop_.SetShown(shown); }

void WaylandSurfaces::SetAllMonitors(bool all) { desktop_.SetOutputs(all, output_); }

int WaylandSurfaces::Count() const { return int(desktop_.surfaces().size()); }

// With no surface (hidden, or no output) the main size stays what it was:
// the device keeps its targets.
QSize WaylandSurfaces::Pixels(int i) const {
  if (i == 0 && desktop_.surfaces().empty()) return mainPixels_;
  if (i < 0 || i >= Count()) return {};
  return desktop_.surfaces()[i]->target().pixels;
}

double WaylandSurfaces::Scale(int i) const {
  if (i < 0 || i >= Count()) return mainScale_;
  return desktop_.surfaces()[i]->scale();
}

bool WaylandSurfaces::MakeCurrent(int i) {
  if (i == 0 && desktop_.surfaces().empty()) return desktop_.MakeCurrent();
  return desktop_.MakeCurrent(i);
}

bool WaylandSurfaces::Ready(int i) const {
  return i >= 0 && i < Count() && desktop_.surfaces()[i]->frameWanted();
}

void WaylandSurfaces::Present(int i) {
  desktop_.Present(i);
  unseenTimer_.start();
}

int WaylandSurfaces::RefreshRate() const {
  for (const auto& o : desktop_.Outputs())
    if (o.main && o.refreshMilliHz > 0) return (o.refreshMilliHz + 500) / 1000;
  return 0;
}

bool WaylandSurfaces::Unseen() {
  unseen_ = desktop_.Unseen();
  return unseen_;
}

std::vector<DesktopMonitor> WaylandSurfaces::Monitors() const {
  std::vector<DesktopMonitor> out;
  for (const auto& o : desktop_.Outputs()) {
    QRect rect = o.logical;
    if (rect.isEmpty()) rect = QRect(QPoint(0, 0), o.pixels / std::max(1, o.scale));
    out.push_back({o.name, rect, o.main, o.shown});
  }
  return out;
}

void WaylandSurfaces::SetInputTarget(QObject* target) { desktop_.SetInputTarget(target); }

void WaylandSurfaces::CheckMain() {
  const QSize pixels = desktop_.PrimaryPixels();
  const int scale = desktop_.PrimaryScale();
  if (pixels.isEmpty() || (pixels == mainPixels_ && scale == mainScale_)) return;
  mainPixels_ = pixels;
  mainScale_ = scale;
  emit MainResized();
}

void WaylandSurfaces::CheckUnseen() {
  const bool was = unseen_;
  if (Unseen() != was) emit VisibilityChanged();
}

}  // namespace wayland
}  // namespace mirevale::app
