/*
 * Sets up one EGL display on the player's own Wayland connection with a single OpenGL 3.3 core
 * context, then creates, switches and presents window surfaces for that context. Init must succeed
 * before any other call. CreateSurface hands out opaque handles that MakeCurrent, Swap and
 * DestroySurface take back. The destructor releases the context before it terminates the display.
 * Swaps are set up not to wait, so the caller alone decides when frames go out.
 */
#include "app/wayland/wayland_egl.h"

#include <epoxy/egl.h>
#include <wayland-egl.h>

namespace mirevale::app::wayland {

Egl::~Egl() {
  if (!display_) return;
  // The context is unbound first if this thread still has it current, so it is never destroyed
  // while in use.
  if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(display_, context_);
  // The display belongs to our own connection alone: nothing else uses it.
  eglTerminate(display_);
}

bool Egl::Init(wl_display* display, std::string* error) {
  auto fail = [error](const char* what) {
    if (error) *error = what;
    return false;
  };
  // EGL_PLATFORM_WAYLAND_KHR ties the display to this wl_display rather than to whatever platform
  // Qt runs on.
  display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_WAYLAND_KHR, display, nullptr);
  EGLint major = 0, minor = 0;
  if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
    // Reset to null so the destructor, which returns early on null, never terminates a display
    // that failed to initialize.
    display_ = nullptr;
    return fail("EGL: no display on the Wayland connection");
  }
  if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL: desktop OpenGL is not available");
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 0,
                                  EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
  EGLConfig configs[16];
  EGLint count = 0;
  if (!eglChooseConfig(display_, configAttribs, configs, 16, &count) || count == 0)
    return fail("EGL: no window configuration with depth and stencil");
  // An opaque one: the desktop background shows nothing through it.
  config_ = configs[0];
  // Takes the first returned config whose alpha is zero. If none has zero alpha, configs[0] stays
  // chosen.
  for (EGLint i = 0; i < count; ++i) {
    EGLint alpha = 0;
    eglGetConfigAttrib(display_, configs[i], EGL_ALPHA_SIZE, &alpha);
    if (alpha == 0) {
      config_ = configs[i];
      break;
    }
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttribs);
  if (context_ == EGL_NO_CONTEXT) {
    context_ = nullptr;
    return fail("EGL: cannot create a GL 3.3 core context");
  }
  // Ends Init with the context current and no surface, so GL calls work before any window surface
  // exists.
  if (!MakeCurrent(nullptr)) return fail("EGL: cannot make the context current");
  return true;
}

Egl::Surface Egl::CreateSurface(wl_egl_window* window) {
  EGLSurface s = eglCreateWindowSurface(display_, config_, reinterpret_cast<EGLNativeWindowType>(window), nullptr);
  if (s == EGL_NO_SURFACE) return nullptr;
  // Made current once to set its swap interval: a swap never waits for the
  // compositor, whose frame callbacks we follow ourselves.
  EGLSurface draw = eglGetCurrentSurface(EGL_DRAW);
  if (eglMakeCurrent(display_, s, s, context_)) {
    eglSwapInterval(display_, 0);
    eglMakeCurrent(display_, draw, draw, context_);
  }
  return s;
}

void Egl::DestroySurface(Surface surface) {
  if (!surface) return;
  if (eglGetCurrentSurface(EGL_DRAW) == surface) MakeCurrent(nullptr);
  eglDestroySurface(display_, surface);
}

bool Egl::MakeCurrent(Surface surface) {
  EGLSurface s = surface ? EGLSurface(surface) : EGL_NO_SURFACE;
  // When the context and surface are already current, this returns true without calling EGL.
  if (eglGetCurrentContext() == context_ && eglGetCurrentSurface(EGL_DRAW) == s) return true;
  return eglMakeCurrent(display_, s, s, context_) == EGL_TRUE;
}

bool Egl::IsCurrent() const { return context_ && eglGetCurrentContext() == context_; }

// A null surface returns false without reaching EGL.
bool Egl::Swap(Surface surface) { return surface && eglSwapBuffers(display_, surface) == EGL_TRUE; }

}  // namespace mirevale::app::wayland
