#include "app/wayland/layer_surface.h"

#include <wayland-client.h>
#include <wayland-egl.h>

#include "app/wayland/wayland_connection.h"
#include "wlr-layer-shell-client.h"

namespace mirevale::app::wayland {

namespace {

const zwlr_layer_surface_v1_listener kLayerListener = {&LayerSurface::Configure, &LayerSurface::Closed};
const wl_callback_listener kFrameListener = {&LayerSurface::FrameDone};

}  // namespace

LayerSurface::LayerSurface(Connection& connection, Egl& egl, const Output& output, bool interactive,
                           std::function<void(LayerSurface&, Event)> notify)
    : connection_(connection), egl_(egl), output_(output), notify_(std::move(notify)), scale_(output.scale),
      interactive_(interactive) {
  surface_ = wl_compositor_create_surface(connection.compositor());
  layer_ = zwlr_layer_shell_v1_get_layer_surface(connection.layerShell(), surface_, output.proxy,
                                                 ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, kLayerNamespace);
  zwlr_layer_surface_v1_add_listener(layer_, &kLayerListener, this);
  // The whole output, whatever its size: the compositor says how large.
  zwlr_layer_surface_v1_set_size(layer_, 0, 0);
  zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                               ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  // Under panels, moving nothing.
  zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
  SetInteractive(interactive);
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
    wl_surface_set_buffer_scale(surface_, scale_);
  // Committed without a buffer: the compositor answers with a configure.
  wl_surface_commit(surface_);
  connection_.Flush();
}

LayerSurface::~LayerSurface() {
  if (frameCallback_) wl_callback_destroy(frameCallback_);
  egl_.DestroySurface(eglSurface_);
  if (window_) wl_egl_window_destroy(window_);
  zwlr_layer_surface_v1_destroy(layer_);
  wl_surface_destroy(surface_);
  connection_.Flush();
}

void LayerSurface::Configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                             uint32_t height) {
  auto* self = static_cast<LayerSurface*>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  QSize size{int(width), int(height)};
  // 0 × 0 leaves the size to us: the one we had, else the output's.
  if (size.isEmpty()) size = self->size_;
  if (size.isEmpty() && !self->output_.mode.isEmpty()) size = self->output_.mode / self->scale_;
  if (size.isEmpty()) return;
  // A new size, or the first: wanted at once (nothing is shown until a buffer comes).
  self->Resize(size, self->scale_);
  self->askedAt_ = Clock::now();
  self->everReady_ = self->everReady_ || self->ready();
  if (self->notify_) self->notify_(*self, Event::Configured);
}

void LayerSurface::Resize(QSize size, int scale) {
  const bool sameSize = size == size_ && scale == scale_ && window_;
  size_ = size;
  scale_ = scale;
  target_.pixels = size * scale;
  if (sameSize) return;
  // A new size gets a new EGL surface. Mesa's software path keeps the size a
  // surface had when it was last made current until its next swap: a surface
  // made current (even just to set its swap interval) and then resized would
  // draw its next frame at the old size, and the compositor would show a
  // corner of it (black, on an output added at its default mode and set to
  // another at once).
  egl_.DestroySurface(eglSurface_);
  eglSurface_ = nullptr;
  if (!window_) window_ = wl_egl_window_create(surface_, target_.pixels.width(), target_.pixels.height());
  else wl_egl_window_resize(window_, target_.pixels.width(), target_.pixels.height(), 0, 0);
  eglSurface_ = window_ ? egl_.CreateSurface(window_) : nullptr;
  target_.surface = eglSurface_;
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
    wl_surface_set_buffer_scale(surface_, scale_);
  SetRegions();
  frameWanted_ = true;
  fresh_ = true;
}

void LayerSurface::SetScale(int scale) {
  scale = std::max(1, scale);
  if (scale == scale_) return;
  if (size_.isEmpty()) {
    scale_ = scale;
    return;
  }
  Resize(size_, scale);
  askedAt_ = Clock::now();
}

void LayerSurface::Closed(void* data, zwlr_layer_surface_v1*) {
  auto* self = static_cast<LayerSurface*>(data);
  self->closed_ = true;
  if (self->notify_) self->notify_(*self, Event::Closed);
}

void LayerSurface::SetInteractive(bool interactive) {
  interactive_ = interactive;
  // "On demand": the keyboard comes with a click and goes with a click
  // elsewhere, as for a window. Never exclusive.
  uint32_t keyboard = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE;
  if (interactive && connection_.layerShellVersion() >= ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND_SINCE_VERSION)
    keyboard = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND;
  zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, keyboard);
  SetRegions();
  if (ready()) {
    wl_surface_commit(surface_);
    connection_.Flush();
  }
}

// Opaque all over (the compositor draws nothing beneath); the pointer
// reaches the surface only while the icons want it.
void LayerSurface::SetRegions() {
  wl_region* opaque = wl_compositor_create_region(connection_.compositor());
  wl_region_add(opaque, 0, 0, size_.width(), size_.height());
  wl_surface_set_opaque_region(surface_, opaque);
  wl_region_destroy(opaque);
  wl_region* input = wl_compositor_create_region(connection_.compositor());
  if (interactive_) wl_region_add(input, 0, 0, size_.width(), size_.height());
  wl_surface_set_input_region(surface_, input);
  wl_region_destroy(input);
}

bool LayerSurface::Present() {
  if (!ready()) return false;
  if (!frameCallback_) {
    frameCallback_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frameCallback_, &kFrameListener, this);
  }
  frameWanted_ = false;
  fresh_ = false;
  // The swap attaches the buffer, damages it whole and commits.
  const bool ok = egl_.Swap(eglSurface_);
  connection_.Flush();
  return ok;
}

void LayerSurface::FrameDone(void* data, wl_callback* callback, uint32_t) {
  auto* self = static_cast<LayerSurface*>(data);
  wl_callback_destroy(callback);
  if (callback == self->frameCallback_) self->frameCallback_ = nullptr;
  self->frameWanted_ = true;
  self->askedAt_ = Clock::now();
  if (self->notify_) self->notify_(*self, Event::FrameAsked);
}

}  // namespace mirevale::app::wayland
