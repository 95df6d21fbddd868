// Where the GL device draws: an OpenGL 3.3 core context made current by its owner. The EGL
// headless context is one; a window context from the desktop player is another.
#pragma once

#include <memory>
#include <string>

namespace mirevale::gfx {

class GlContext {
 public:
  virtual ~GlContext() = default;
  virtual bool MakeCurrent() = 0;
  // Whether this context is current on the calling thread: GL names mean something only
  // in their own context, so the device frees its objects only while this holds. A context
  // that cannot tell answers true (its owner keeps it current whenever the device is used).
  virtual bool IsCurrent() const { return true; }
  // Makes this context current for a moment, remembering the one that was; Return() puts
  // that one back. The device frees its objects this way when it goes. The defaults switch
  // nothing, for a window context whose surface may already be gone by then.
  virtual bool Borrow() { return IsCurrent(); }
  virtual void Return() {}
  // The framebuffer Present copies the back buffer into; -1 when there is none (headless).
  virtual int PresentFramebuffer() const = 0;
  // True when the device may draw its frames straight into PresentFramebuffer (rows from
  // the bottom, as a window's) instead of its own back buffer whenever the sizes match:
  // the framebuffer has a 24-bit depth and 8-bit stencil buffer, and nobody copies the
  // frame elsewhere after Present. Saves a full-screen copy per frame and the back buffer.
  virtual bool DrawsIntoFramebuffer() const { return false; }
  virtual int SurfaceWidth() const = 0;
  virtual int SurfaceHeight() const = 0;
  virtual void SwapBuffers() = 0;
};

// Mesa's surfaceless EGL platform (software rendering with llvmpipe on machines without a GPU).
std::unique_ptr<GlContext> CreateEglHeadlessContext(std::string* error);

}  // namespace mirevale::gfx
