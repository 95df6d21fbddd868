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

// What the desktop tells the device's context: the surface a frame goes to
// now, and whether frames are shown on more than one. Shared, so that either
// may go first.
struct PresentState {
  const PresentTarget* target = nullptr;
  bool shownAgain = false;
};

// The device's GL context: presents into the target the desktop made
// current last. The desktop swaps (it asks for the next frame first). The
// device goes before the desktop's Egl.
class EglGlContext : public gfx::GlContext {
 public:
  EglGlContext(Egl& egl, std::shared_ptr<const PresentState> state) : egl_(egl), state_(std::move(state)) {}

  bool MakeCurrent() override { return egl_.MakeCurrent(Target() ? Target()->surface : nullptr); }
  bool IsCurrent() const override { return egl_.IsCurrent(); }
  int PresentFramebuffer() const override { return Target() && Target()->surface ? 0 : -1; }
  // Frames shown on more than one surface are drawn into the device's own
  // back buffer and copied into each; with one, straight into it.
  bool DrawsIntoFramebuffer() const override { return !state_->shownAgain; }
  int SurfaceWidth() const override { return Target() ? Target()->pixels.width() : 0; }
  int SurfaceHeight() const override { return Target() ? Target()->pixels.height() : 0; }
  void SwapBuffers() override {}

 private:
  const PresentTarget* Target() const { return state_->target; }
  Egl& egl_;
  std::shared_ptr<const PresentState> state_;
};

}  // namespace mirevale::app::wayland
