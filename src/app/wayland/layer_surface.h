// One output's background: a layer surface on the background layer, anchored
// to all four edges, with its EGL window surface and the state of its frame
// callbacks.
#pragma once

#include <QSize>
#include <chrono>
#include <cstdint>
#include <functional>

#include "app/wayland/wayland_egl.h"

struct wl_surface;
struct wl_callback;
struct wl_egl_window;
struct zwlr_layer_surface_v1;

namespace mirevale::app::wayland {

class Connection;
struct Output;

inline constexpr char kLayerNamespace[] = "mirevale";

class LayerSurface {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Event { Configured, Closed, FrameAsked };
  // `notify` hears of configures (size known or changed), of the compositor
  // closing the surface, and of its frame callbacks. `interactive`: takes the
  // pointer, and the keyboard when clicked; otherwise input passes through.
  LayerSurface(Connection& connection, Egl& egl, const Output& output, bool interactive,
               std::function<void(LayerSurface&, Event)> notify);
  LayerSurface(const LayerSurface&) = delete;
  LayerSurface& operator=(const LayerSurface&) = delete;
  ~LayerSurface();

  const Output& output() const { return output_; }
  wl_surface* surface() const { return surface_; }
  // A size to draw at is known (configured, and not 0 × 0 with nothing to go by).
  bool ready() const { return eglSurface_ != nullptr; }
  bool closed() const { return closed_; }
  // Surface-local size and the buffer scale; pixels = size × scale.
  QSize size() const { return size_; }
  int scale() const { return scale_; }
  const PresentTarget& target() const { return target_; }

  // The compositor asked for a frame (its callback came, or nothing was shown
  // yet since the last configure) and none was presented since.
  bool frameWanted() const { return ready() && frameWanted_; }
  // When it last asked (or was first configured).
  Clock::time_point askedAt() const { return askedAt_; }
  // Nothing presented since the last configure or resize: it needs a picture
  // even when the scene looks as it did.
  bool fresh() const { return ready() && fresh_; }
  // Was ever configured with a size (a surface closed before that was refused).
  bool everReady() const { return everReady_; }

  // Presents what is drawn in the target and asks for the next frame.
  bool Present();
  // The output's scale changed: buffers from now on at the new pixel size.
  void SetScale(int scale);
  void SetInteractive(bool interactive);

 public:
  // The compositor's events.
  static void Configure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height);
  static void Closed(void* data, zwlr_layer_surface_v1*);
  static void FrameDone(void* data, wl_callback* callback, uint32_t time);

 private:
  void Resize(QSize size, int scale);
  void SetRegions();

  Connection& connection_;
  Egl& egl_;
  const Output& output_;
  std::function<void(LayerSurface&, Event)> notify_;
  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  wl_egl_window* window_ = nullptr;
  Egl::Surface eglSurface_ = nullptr;
  wl_callback* frameCallback_ = nullptr;
  PresentTarget target_;
  QSize size_;
  int scale_ = 1;
  bool interactive_ = false;
  bool closed_ = false;
  bool frameWanted_ = false;
  bool fresh_ = false;
  bool everReady_ = false;
  Clock::time_point askedAt_{};
};

}  // namespace mirevale::app::wayland
