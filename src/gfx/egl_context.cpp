// Headless OpenGL 3.3 core context on Mesa's surfaceless EGL platform. There is no window
// surface: the device draws into its own framebuffer objects.
#include <epoxy/egl.h>

#include "gfx/gl_context.h"

namespace mirevale::gfx {
namespace {

// Owns one core-profile context on the process-wide surfaceless display; every make-current call
// binds it with no draw or read surface.
class EglHeadlessContext final : public GlContext {
 public:
  // The display is shared by every context of the process (EGL hands out one per platform),
  // so it is left initialised: terminating it would break the other contexts.
  ~EglHeadlessContext() override {
    // display_ is still unset when Init failed at the display step, so there is nothing to
    // release.
    if (display_ == EGL_NO_DISPLAY) return;
    // Unbinds first when this thread has it current, so the context is not left bound when it is
    // destroyed.
    if (eglGetCurrentContext() == context_)
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
  }

  bool Init(std::string* error) {
    // eglGetPlatformDisplayEXT: libepoxy resolves the core 1.5 entry only once a display exists.
    display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor))
      return Fail(error, "EGL: no surfaceless display (is Mesa's EGL installed?)");
    if (!eglBindAPI(EGL_OPENGL_API)) return Fail(error, "EGL: desktop OpenGL is not available");
    // A surface type of 0 requires no surface support, since the context is only ever bound
    // without surfaces.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display_, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3,
                                     EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    // With no matching config, EGL_NO_CONFIG_KHR is passed and the context is created without one.
    context_ = eglCreateContext(display_, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                contextAttribs);
    if (context_ == EGL_NO_CONTEXT) return Fail(error, "EGL: cannot create a GL 3.3 core context");
    if (!MakeCurrent()) return Fail(error, "EGL: cannot make the context current");
    return true;
  }

  bool MakeCurrent() override {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
  }
  bool IsCurrent() const override { return eglGetCurrentContext() == context_; }

  // Saves whatever this thread had current. When that is already this context, nothing is switched
  // and Return does nothing. previous_ has one slot, so each Borrow must be followed by its Return
  // before the next Borrow.
  bool Borrow() override {
    previous_ = {eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), eglGetCurrentSurface(EGL_READ),
                 eglGetCurrentContext()};
    return previous_.context == context_ || MakeCurrent();
  }

  void Return() override {
    if (previous_.context == context_) return;
    // When nothing was current before Borrow, the thread is left with no context rather than with
    // this one.
    if (previous_.context == EGL_NO_CONTEXT)
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    else
      eglMakeCurrent(previous_.display, previous_.draw, previous_.read, previous_.context);
  }

  // No window surface exists, so these report -1 and zero sizes, and swapping has no effect.
  int PresentFramebuffer() const override { return -1; }
  int SurfaceWidth() const override { return 0; }
  int SurfaceHeight() const override { return 0; }
  void SwapBuffers() override {}

 private:
  // Stores the message when error is non-null and returns false, so Init can fail in one
  // statement.
  static bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
  }
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  struct Current {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface draw = EGL_NO_SURFACE, read = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
  } previous_;
};

}  // namespace

std::unique_ptr<GlContext> CreateEglHeadlessContext(std::string* error) {
  auto ctx = std::make_unique<EglHeadlessContext>();
  // On failure the unique_ptr is destroyed, and its destructor releases whatever Init had made.
  if (!ctx->Init(error)) return nullptr;
  return ctx;
}

}  // namespace mirevale::gfx
