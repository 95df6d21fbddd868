// OpenGL on the Wayland connection: one EGL display and context, window
// surfaces for the layer surfaces, and the graphics device's view of them.
#pragma once

#include <QSize>
#include <memory>
#include <string>

#include "gfx/gl_context.h"

struct wl_display;
struct wl_egl_window;

namespace mirevale::app::wayland {

class Egl {
 public:
  Egl() = default;
  Egl(const Egl&) = delete;
  Egl& operator=(const Egl&) = delete;
  ~Egl();

  // An OpenGL 3.3 core context on `display`, for window surfaces with a
  // depth and stencil buffer (so the device can draw straight into them).
  bool Init(wl_display* display, std::string* error);

  // EGL surfaces are handed around as opaque handles: EGL's headers stay here.
  using Surface = void*;
  Surface CreateSurface(wl_egl_window* window);
  void DestroySurface(Surface surface);
  // Null surface: the context alone, for work that draws nowhere.
  bool MakeCurrent(Surface surface);
  bool IsCurrent() const;
  // Presents without waiting: the compositor's frame callbacks pace us.
  bool Swap(Surface surface);

 private:
  void* display_ = nullptr;
  void* config_ = nullptr;
  void* context_ = nullptr;
};

// Where the device presents: a window surface and its size in pixels.
struct PresentTarget {
  Egl::Surface surface = nullptr;
  QSize pixels;
};

// The device's GL context: presents into the target the desktop made
// current last. The desktop swaps (it asks for the next frame first).
class EglGlContext : public gfx::GlContext {
 public:
  explicit EglGlContext(Egl& egl) : egl_(egl) {}
  void SetTarget(const PresentTarget* target) { target_ = target; }
  // Frames shown on more than one surface are drawn into the device's own
  // back buffer and copied into each; with one, straight into it.
  void SetShownAgain(bool again) { shownAgain_ = again; }

  bool MakeCurrent() override { return egl_.MakeCurrent(target_ ? target_->surface : nullptr); }
  bool IsCurrent() const override { return egl_.IsCurrent(); }
  int PresentFramebuffer() const override { return target_ && target_->surface ? 0 : -1; }
  bool DrawsIntoFramebuffer() const override { return !shownAgain_; }
  int SurfaceWidth() const override { return target_ ? target_->pixels.width() : 0; }
  int SurfaceHeight() const override { return target_ ? target_->pixels.height() : 0; }
  void SwapBuffers() override {}

 private:
  Egl& egl_;
  const PresentTarget* target_ = nullptr;
  bool shownAgain_ = false;
};

}  // namespace mirevale::app::wayland
