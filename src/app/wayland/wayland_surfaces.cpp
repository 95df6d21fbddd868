#include "app/wayland/wayland_surfaces.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include "app/wayland/wayland_desktop.h"

namespace mirevale::app::wayland {

namespace {

// How long Open waits for the compositor to size the first surface.
constexpr int kFirstConfigureMs = 5000;

}  // namespace

WaylandSurfaces::WaylandSurfaces() : desktop_(std::make_unique<WaylandDesktop>()) {
  unseenTimer_.setSingleShot(true);
  // A little past the limit, so that the desktop itself counts it as passed.
  unseenTimer_.setInterval(int(kUnseenAfter.count()) + 10);
  connect(&unseenTimer_, &QTimer::timeout, this, [this] {
    if (desktop_->Unseen() != unseen_) emit VisibilityChanged();
  });
}

WaylandSurfaces::~WaylandSurfaces() {
  if (desktop_->inputWindow()) desktop_->inputWindow()->removeEventFilter(this);
}

bool WaylandSurfaces::Open(const SurfaceOptions& options, std::string* why) {
  allMonitors_ = options.allMonitors;
  output_ = options.output;
  if (!desktop_->Open({}, why)) return false;
  desktop_->SetOutputs(allMonitors_, output_);
  if (!desktop_->WaitUntilReady(kFirstConfigureMs)) {
    *why = "the Wayland compositor gave the background surface no size";
    return false;
  }
  mainPixels_ = desktop_->PrimaryPixels();
  mainScale_ = desktop_->PrimaryScale();
  desktop_->inputWindow()->installEventFilter(this);
  connect(desktop_.get(), &WaylandDesktop::SurfacesChanged, this, &WaylandSurfaces::SurfacesChanged);
  connect(desktop_.get(), &WaylandDesktop::FrameRequested, this, [this] {
    unseenTimer_.start();
    if (unseen_) emit VisibilityChanged();
    emit FrameAsked();
  });
  connect(desktop_.get(), &WaylandDesktop::Lost, this, [this] { emit Lost("the Wayland compositor went away"); });
  unseenTimer_.start();
  return desktop_->MakeCurrent();
}

std::unique_ptr<gfx::GlContext> WaylandSurfaces::DeviceContext() { return desktop_->TakeGlContext(); }

// Stopped, the layer surfaces go and the compositor's own background shows;
// resumed, they are made again and drawn once the compositor sizes them.
void WaylandSurfaces::SetShown(bool shown) { desktop_->SetShown(shown); }

void WaylandSurfaces::SetAllMonitors(bool all) {
  if (all == allMonitors_) return;
  allMonitors_ = all;
  desktop_->SetOutputs(all, output_);
}

void WaylandSurfaces::SurfacesChanged() {
  const QSize pixels = desktop_->PrimaryPixels();
  const int scale = desktop_->PrimaryScale();
  if (!pixels.isEmpty() && (pixels != mainPixels_ || scale != mainScale_)) {
    mainPixels_ = pixels;
    mainScale_ = scale;
    emit MainResized();
  }
  emit VisibilityChanged();
}

int WaylandSurfaces::Count() const { return int(desktop_->surfaces().size()); }

QSize WaylandSurfaces::MainPixels() const { return mainPixels_; }

double WaylandSurfaces::MainScale() const { return mainScale_; }

bool WaylandSurfaces::MakeCurrent() { return desktop_->MakeCurrent(); }

bool WaylandSurfaces::FrameWanted() const { return desktop_->FrameWanted(); }

bool WaylandSurfaces::PictureNeeded() const { return desktop_->PictureNeeded(); }

int WaylandSurfaces::PresentFrame(const std::function<void()>& render, const std::function<void()>& again) {
  return desktop_->PresentFrame(render, again);
}

bool WaylandSurfaces::Unseen() {
  unseen_ = desktop_->Unseen();
  return unseen_;
}

std::vector<DesktopMonitor> WaylandSurfaces::Monitors() const {
  std::vector<DesktopMonitor> list;
  // Placed where the compositor's layout has it, at its size in pixels; the
  // main surface's output is the primary one.
  for (const WaylandDesktop::OutputState& o : desktop_->Outputs())
    list.push_back({o.name, QRect(o.position, o.pixels), o.main, o.shown});
  return list;
}

void WaylandSurfaces::SetInputTarget(QObject* target) {
  input_ = target;
  // Without icons the background takes no pointer or keys at all.
  desktop_->SetInteractive(target != nullptr);
}

bool WaylandSurfaces::eventFilter(QObject* watched, QEvent* event) {
  return input_ && watched == desktop_->inputWindow() && ForwardInput(input_, event);
}

}  // namespace mirevale::app::wayland
