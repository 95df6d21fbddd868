#include "app/x11/window_surfaces.h"

#include <QCoreApplication>
#include <QEvent>
#include <QOpenGLContext>
#include <QScreen>
#include <cmath>

#include "app/player_log.h"
#include "app/x11/desktop_watch.h"
#include "app/x11/desktop_window.h"
#include "app/x11/other_desktop_windows.h"
#include "app/x11/player_window.h"
#include "gfx/gl_context.h"

namespace mirevale::app {

namespace {

// The main window's context as the device's GL context. The device draws
// straight into the window when the frame is shown there only; otherwise into
// its own back buffer, copied into the framebuffer of each window the context
// is current on (the main one's, and the other monitors'). The player swaps.
class QtGlContext : public gfx::GlContext {
 public:
  QtGlContext(QOpenGLContext* context, QSurface* surface, const bool* shownAgain)
      : context_(context), surface_(surface), shownAgain_(shownAgain) {}
  bool MakeCurrent() override { return context_->makeCurrent(surface_); }
  int PresentFramebuffer() const override { return int(context_->defaultFramebufferObject()); }
  bool DrawsIntoFramebuffer() const override {
    const QSurfaceFormat f = context_->format();
    return !*shownAgain_ && context_->surface() == surface_ && f.depthBufferSize() >= 24 && f.stencilBufferSize() >= 8;
  }
  int SurfaceWidth() const override { return Target()->size().width(); }
  int SurfaceHeight() const override { return Target()->size().height(); }
  void SwapBuffers() override {}

 private:
  QSurface* Target() const { return context_->surface() ? context_->surface() : surface_; }

  QOpenGLContext* context_;
  QSurface* surface_;
  const bool* shownAgain_;
};

}  // namespace

WindowSurfaces::WindowSurfaces(bool desktop) : desktop_(desktop) {}

WindowSurfaces::~WindowSurfaces() {
  if (window_) window_->removeEventFilter(this);
  others_.clear();
}

bool WindowSurfaces::Open(const SurfaceOptions& options, std::string* why) {
  windowSize_ = options.windowSize;
  allMonitors_ = options.allMonitors;
  // The wallpaper is what the user came for: show it.
  if (desktop_ && options.showDesktop) render::RequestShowDesktop();
  window_ = std::make_unique<PlayerWindow>(desktop_);
  window_->Prepare(windowSize_);
  if (!window_->CreateContext()) {
    *why = "cannot create an OpenGL context for the player window";
    return false;
  }
  if (desktop_)
    for (const QString& other : OtherDesktopWindows(window_->winId()))
      Say(gfx::LogLevel::Info, "another program draws desktop icons in a desktop window of its own: " + other.toStdString() +
                   "; Mirevale draws its own over the scene as well (\"Show desktop icons\")");
  window_->installEventFilter(this);
  connect(window_.get(), &PlayerWindow::ExposedNeedsFrame, this, [this] {
    // Shown again, perhaps uncovered: known at once, without waiting for the watch.
    emit VisibilityChanged();
    emit DrawNow();
  });
  connect(window_.get(), &PlayerWindow::Resized, this, &SceneSurfaces::MainResized);
  connect(window_.get(), &PlayerWindow::CloseRequested, this, &SceneSurfaces::CloseRequested);
  watch_ = new DesktopWatch(this);
  if (watch_->Open()) {
    connect(watch_, &DesktopWatch::Changed, this, [this] {
      Place();
      emit VisibilityChanged();
    });
  } else {
    delete watch_;
    watch_ = nullptr;
  }
  return true;
}

std::unique_ptr<gfx::GlContext> WindowSurfaces::DeviceContext() {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  if (!context || !window_) return nullptr;
  return std::make_unique<QtGlContext>(context, window_.get(), &shownAgain_);
}

void WindowSurfaces::SetShown(bool shown) {
  if (!window_ || shown == shown_) return;
  shown_ = shown;
  if (!shown) {
    window_->hide();
    for (const auto& w : others_) w->hide();
    return;
  }
  window_->Prepare(windowSize_);
  window_->show();
  for (const auto& w : others_) {
    w->Prepare({});
    w->show();
  }
  Place();
}

void WindowSurfaces::SetAllMonitors(bool all) {
  allMonitors_ = all;
  Place();
}

void WindowSurfaces::Place() {
  if (!window_ || !desktop_ || !render::OnX11()) return;
  const QRect primary = render::PrimaryMonitorRect();
  // Monitors that overlap one already shown (mirrored, or the whole screen
  // beside its parts) share that one's window.
  std::vector<QRect> rest;
  auto overlaps = [&](const QRect& r) {
    if (r.intersects(primary)) return true;
    for (const QRect& taken : rest)
      if (r.intersects(taken)) return true;
    return false;
  };
  if (allMonitors_)
    for (const render::MonitorInfo& m : render::Monitors())
      if (!m.rect.isEmpty() && !overlaps(m.rect)) rest.push_back(m.rect);
  // The first window follows the primary monitor, wherever it now is.
  if (window_->geometry() != primary && !primary.isEmpty()) window_->setGeometry(primary);
  while (others_.size() > rest.size()) others_.pop_back();
  shownAgain_ = !rest.empty();
  for (size_t i = 0; i < rest.size(); ++i) {
    if (i < others_.size()) {
      if (others_[i]->monitor() == rest[i]) continue;
      others_[i]->SetMonitor(rest[i]);
      others_[i]->setGeometry(rest[i]);
      continue;
    }
    auto w = std::make_unique<PlayerWindow>(true);
    w->SetMonitor(rest[i]);
    w->Prepare({});
    w->ShareContext(*window_);
    connect(w.get(), &PlayerWindow::ExposedNeedsFrame, this, &SceneSurfaces::DrawNow);
    if (shown_) w->show();
    others_.push_back(std::move(w));
  }
}

QSize WindowSurfaces::MainPixels() const {
  return window_ ? window_->size() * window_->devicePixelRatio() : QSize();
}

double WindowSurfaces::MainScale() const { return window_ ? window_->devicePixelRatio() : 1.0; }

bool WindowSurfaces::MakeCurrent() { return window_ && window_->MakeCurrent(); }

bool WindowSurfaces::FrameWanted() const {
  if (window_ && window_->isExposed()) return true;
  for (const auto& w : others_)
    if (w->isExposed()) return true;
  return false;
}

// Drawn in the main window, whose swap skips it when it is not exposed; shown
// again in each exposed window of the other monitors.
int WindowSurfaces::PresentFrame(const std::function<void()>& render, const std::function<void()>& again) {
  if (!window_ || !window_->MakeCurrent()) return 0;
  render();
  int shown = window_->isExposed() ? 1 : 0;
  window_->Present();
  if (others_.empty()) return shown;
  for (const auto& w : others_)
    if (w->isExposed() && w->MakeCurrent()) {
      again();
      w->Present();
      ++shown;
    }
  window_->MakeCurrent();
  return shown;
}

int WindowSurfaces::RefreshRate() const {
  const QScreen* screen = window_ ? window_->screen() : nullptr;
  return screen ? int(std::lround(screen->refreshRate())) : 0;
}

bool WindowSurfaces::ContextLost() const { return window_ && window_->ContextLost(); }

bool WindowSurfaces::RecreateContext() { return window_ && window_->RecreateContext(); }

bool WindowSurfaces::Unseen() {
  if (!watch_ || !window_) return false;
  std::vector<unsigned long> shown;
  if (window_->isVisible()) shown.push_back(window_->winId());
  for (const auto& w : others_)
    if (w->isVisible()) shown.push_back(w->winId());
  return watch_->Covered(shown);
}

bool WindowSurfaces::Saving() { return watch_ && watch_->SaverRunning(); }

std::vector<DesktopMonitor> WindowSurfaces::Monitors() const {
  std::vector<DesktopMonitor> list;
  for (const render::MonitorInfo& m : render::Monitors()) {
    bool here = window_ && window_->isVisible() && window_->geometry() == m.rect;
    for (const auto& w : others_) here = here || (w->isVisible() && w->geometry() == m.rect);
    list.push_back({m.name, m.rect, m.primary, here});
  }
  return list;
}

// The icons see the main window's mouse and keys; what they take (a key they
// act on) goes no further.
bool WindowSurfaces::eventFilter(QObject* watched, QEvent* event) {
  return input_ && watched == window_.get() && ForwardInput(input_, event);
}

}  // namespace mirevale::app
