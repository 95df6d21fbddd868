#include "app/wayland/wayland_desktop.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "app/wayland/layer_surface.h"
#include "app/wayland/wayland_connection.h"
#include "app/wayland/wayland_egl.h"
#include "app/wayland/wayland_input.h"

namespace mirevale::app::wayland {

WaylandDesktop::WaylandDesktop() = default;

WaylandDesktop::~WaylandDesktop() {
  // Surfaces and input before the EGL display, that before the connection.
  if (present_) present_->target = nullptr;
  surfaces_.clear();
  input_.reset();
  untaken_.reset();
  egl_.reset();
  connection_.reset();
}

bool WaylandDesktop::Open(const QString& display, std::string* error) {
  connection_ = std::make_unique<Connection>();
  if (!connection_->Connect(display, error)) return false;
  if (!connection_->compositor() || !connection_->layerShell()) {
    if (error) *error = "the Wayland compositor offers no layer-shell (zwlr_layer_shell_v1)";
    return false;
  }
  egl_ = std::make_unique<Egl>();
  if (!egl_->Init(connection_->display(), error)) return false;
  present_ = std::make_shared<PresentState>();
  untaken_ = std::make_unique<EglGlContext>(*egl_, present_);

  inputWindow_ = std::make_unique<QWindow>();
  input_ = std::make_unique<Input>(*connection_, [this](wl_surface* s) -> QObject* {
    // The icons live on the first surface.
    return !surfaces_.empty() && surfaces_.front()->surface() == s ? inputWindow_.get() : nullptr;
  }, [this](wl_surface* s) {
    for (const auto& surface : surfaces_)
      if (surface->surface() == s) return surface->scale();
    return 1;
  });
  connect(connection_.get(), &Connection::OutputsChanged, this, [this] {
    refused_.clear();  // a changed output may take a surface now
    Rebuild();
  });
  connect(connection_.get(), &Connection::Lost, this, [this] {
    // Nothing can be sent any more: the surfaces' proxies go without a word.
    emit Lost();
  });
  return true;
}

void WaylandDesktop::SetOutputs(bool all, const QString& output) {
  all_ = all;
  outputName_ = output;
  Rebuild();
}

void WaylandDesktop::SetShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  Rebuild();
}

void WaylandDesktop::SetInteractive(bool interactive) {
  interactive_ = interactive;
  for (size_t i = 0; i < surfaces_.size(); ++i) surfaces_[i]->SetInteractive(interactive && i == 0);
}

// One surface per chosen output, the icons' output first; surfaces on outputs
// no longer chosen (or gone) go, new ones come. Hidden: every surface goes.
void WaylandDesktop::Rebuild() {
  if (!present_ || connection_->lost()) return;
  std::vector<const Output*> chosen;
  const Output* named = MainOutput();
  for (const auto& o : connection_->outputs())
    if (o->ready && shown_ && (all_ || o.get() == named)) chosen.push_back(o.get());
  std::stable_partition(chosen.begin(), chosen.end(), [named](const Output* o) { return o == named; });

  std::vector<std::unique_ptr<LayerSurface>> next;
  bool changed = false;
  for (const Output* o : chosen) {
    auto it = std::find_if(surfaces_.begin(), surfaces_.end(),
                           [o](const auto& s) { return s && &s->output() == o && !s->closed(); });
    if (it != surfaces_.end()) {
      (*it)->SetScale(o->scale);
      next.push_back(std::move(*it));
      continue;
    }
    if (std::find(refused_.begin(), refused_.end(), o->global) != refused_.end()) continue;
    next.push_back(std::make_unique<LayerSurface>(*connection_, *egl_, *o, false,
                                                  [this](LayerSurface& s, LayerSurface::Event e) {
                                                    Notify(s, int(e));
                                                  }));
    changed = true;
  }
  for (const auto& s : surfaces_)
    if (s) changed = true;  // left over: goes now
  present_->target = nullptr;
  surfaces_ = std::move(next);
  SetInteractive(interactive_);
  present_->target = surfaces_.empty() ? nullptr : &surfaces_.front()->target();
  present_->shownAgain = surfaces_.size() > 1;
  if (!surfaces_.empty()) inputWindow_->resize(surfaces_.front()->size());
  connection_->Flush();
  if (changed) emit SurfacesChanged();
}

const Output* WaylandDesktop::MainOutput() const {
  const Output* first = nullptr;
  for (const auto& o : connection_->outputs()) {
    if (!o->ready) continue;
    if (!outputName_.isEmpty() && o->name == outputName_) return o.get();
    if (!first) first = o.get();  // the first announced
  }
  return first;
}

void WaylandDesktop::Notify(LayerSurface& surface, int event) {
  switch (LayerSurface::Event(event)) {
    case LayerSurface::Event::Configured:
      if (&surface == surfaces_.front().get()) inputWindow_->resize(surface.size());
      emit SurfacesChanged();
      break;
    case LayerSurface::Event::Closed:
      // Made again, outside the compositor's event: unless it never got a size
      // (the output cannot take one now), then when the output changes.
      if (!surface.everReady()) refused_.push_back(surface.output().global);
      if (!rebuildQueued_) {
        rebuildQueued_ = true;
        QTimer::singleShot(0, this, [this] {
          rebuildQueued_ = false;
          Rebuild();
        });
      }
      break;
    case LayerSurface::Event::FrameAsked: emit FrameRequested(); break;
  }
}

bool WaylandDesktop::WaitUntilReady(int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!connection_->lost() && (surfaces_.empty() || !surfaces_.front()->ready())) {
    if (t.elapsed() > timeoutMs) return false;
    if (!connection_->Roundtrip()) return false;
  }
  return !surfaces_.empty();
}

std::unique_ptr<gfx::GlContext> WaylandDesktop::TakeGlContext() { return std::move(untaken_); }

bool WaylandDesktop::MakeCurrent() {
  if (!egl_) return false;
  return egl_->MakeCurrent(surfaces_.empty() ? nullptr : surfaces_.front()->target().surface);
}

QSize WaylandDesktop::PrimaryPixels() const {
  return surfaces_.empty() ? QSize() : surfaces_.front()->target().pixels;
}

int WaylandDesktop::PrimaryScale() const { return surfaces_.empty() ? 1 : surfaces_.front()->scale(); }

bool WaylandDesktop::FrameWanted() const {
  return std::any_of(surfaces_.begin(), surfaces_.end(), [](const auto& s) { return s->frameWanted(); });
}

bool WaylandDesktop::PictureNeeded() const {
  return std::any_of(surfaces_.begin(), surfaces_.end(), [](const auto& s) { return s->fresh(); });
}

bool WaylandDesktop::Unseen() const {
  if (FrameWanted()) return false;
  const auto now = LayerSurface::Clock::now();
  for (const auto& s : surfaces_)
    if (s->ready() && now - s->askedAt() < kUnseenAfter) return false;
  return true;
}

int WaylandDesktop::PresentFrame(const std::function<void()>& render, const std::function<void()>& again) {
  if (!present_ || connection_->lost()) return 0;
  // The device learns at a present whether frames go to more than one surface;
  // until then it drew straight into the first and kept nothing to show
  // again: the frame that brings the change is drawn anew for the others.
  const bool drawAgain = present_->shownAgain != shownAgainBefore_;
  shownAgainBefore_ = present_->shownAgain;
  int shown = 0;
  for (const auto& s : surfaces_) {
    if (!s->frameWanted()) continue;
    present_->target = &s->target();
    if (!egl_->MakeCurrent(s->target().surface)) continue;
    if (shown == 0 || drawAgain) render();
    else again();
    s->Present();
    ++shown;
  }
  present_->target = surfaces_.empty() ? nullptr : &surfaces_.front()->target();
  // Waiting for a free buffer, EGL reads the socket: callbacks that came with
  // it wait in our queue, where no socket notifier sees them.
  connection_->DispatchPending();
  return shown;
}

std::vector<WaylandDesktop::OutputState> WaylandDesktop::Outputs() const {
  std::vector<OutputState> out;
  if (!connection_) return out;
  for (const auto& o : connection_->outputs()) {
    if (!o->ready) continue;
    OutputState st{o->name, o->mode, o->position, o->scale};
    for (const auto& s : surfaces_)
      if (&s->output() == o.get() && s->ready()) st.shown = true;
    st.main = o.get() == MainOutput();
    out.push_back(st);
  }
  return out;
}

}  // namespace mirevale::app::wayland
