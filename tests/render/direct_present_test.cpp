// Frames drawn straight into a window's framebuffer (rows from the bottom)
// against frames drawn into the device's back buffer and copied in by Present:
// the window must show the same pixels either way, on every kind of slide.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "demo/demo_document.h"
#include "gfx/gl_context.h"
#include "gfx/gl_device.h"
#include "render/render_host.h"
#include "store/module_resources.h"

namespace mirevale {
namespace {

constexpr int kW = 320, kH = 180;

// The headless context with a framebuffer of the test's own standing in for a
// window's: colour plus depth-stencil, rows from the bottom.
class WindowLikeContext : public gfx::GlContext {
 public:
  explicit WindowLikeContext(std::unique_ptr<gfx::GlContext> inner) : inner_(std::move(inner)) {
    inner_->MakeCurrent();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(2, buffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, kW, kH);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kW, kH);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers_[1]);
  }
  bool MakeCurrent() override { return inner_->MakeCurrent(); }
  bool IsCurrent() const override { return inner_->IsCurrent(); }
  bool Borrow() override { return inner_->Borrow(); }
  void Return() override { inner_->Return(); }
  int PresentFramebuffer() const override { return int(fbo_); }
  bool DrawsIntoFramebuffer() const override { return direct; }
  int SurfaceWidth() const override { return kW; }
  int SurfaceHeight() const override { return kH; }
  void SwapBuffers() override {}

  // What the window shows, rows from the top.
  std::vector<uint32_t> Shown() const {
    std::vector<uint32_t> rows(size_t(kW) * kH);
    GLint bound = 0;  // the device's, left as it was
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glReadPixels(0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(bound));
    std::vector<uint32_t> top(rows.size());
    for (int y = 0; y < kH; ++y)
      std::copy_n(rows.begin() + size_t(kH - 1 - y) * kW, kW, top.begin() + size_t(y) * kW);
    for (uint32_t& p : top) p |= 0xFF000000;
    return top;
  }

  bool direct = false;

 private:
  std::unique_ptr<gfx::GlContext> inner_;
  GLuint fbo_ = 0, buffers_[2] = {};
};

struct Player {
  ModuleResources modules;
  WindowLikeContext* window = nullptr;
  std::unique_ptr<gfx::Device> device;
  std::unique_ptr<RenderHost> host;

  explicit Player(bool direct) {
    std::string error;
    auto inner = gfx::CreateEglHeadlessContext(&error);
    if (!inner) throw std::runtime_error(error);
    auto ctx = std::make_unique<WindowLikeContext>(std::move(inner));
    ctx->direct = direct;
    window = ctx.get();
    device = gfx::CreateGlDevice(std::move(ctx), kW, kH, &error, gfx::Format::X8R8G8B8);
    if (!device) throw std::runtime_error(error);
    host = std::make_unique<RenderHost>(*device);
    host->Load(DemoDocument(), [this](std::u16string_view name, const ResourceId& type, uint32_t id) {
      return modules.Find(name, type, id);
    });
    device->Present();  // the way of drawing is chosen at a present
  }
  // One frame; `drawn` gets what the device reads back before presenting.
  std::vector<uint32_t> Frame(double t, std::vector<uint32_t>* drawn = nullptr) {
    device->MakeCurrent();
    host->FrameMove(t);
    host->Render();
    if (drawn) {
      device->ReadPixels(drawn);
      for (uint32_t& p : *drawn) p |= 0xFF000000;
    }
    device->Present();
    return window->Shown();
  }
};

// Mirrored, an edge that passes exactly through a pixel centre may fall to the
// other side of GL's tie rule: a handful of pixels in a frame, where a wrong
// orientation or a lost pass changes nearly all of them.
constexpr size_t kTies = kW * kH / 1000;

size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// Every demo slide: pictures, effects with passes of their own, particles,
// 3D meshes with culling, generators, fades.
TEST(DirectPresent, TheWindowShowsTheSamePixelsAsTheCopiedBackBuffer) {
  Player copied(false), direct(true);
  for (double t : {1.0, 8.0, 19.0, 33.0, 47.0, 61.0, 75.0, 89.0, 103.0, 117.0, 131.0, 145.0, 160.0}) {
    std::vector<uint32_t> readBack;
    std::vector<uint32_t> expected = copied.Frame(t);
    std::vector<uint32_t> shown = direct.Frame(t, &readBack);
    EXPECT_LE(Differing(shown, expected), kTies) << "at " << t << " s";
    // Reading the frame back gives it rows from the top, as from the back buffer.
    EXPECT_EQ(Differing(readBack, shown), 0u) << "at " << t << " s";
  }
}

// A window that stops allowing it (the frame is shown on further monitors too)
// gets the back buffer again from the next frame, and back.
TEST(DirectPresent, SwitchingBetweenTheWaysKeepsThePicture) {
  Player copied(false), player(true);
  double t = 20;
  for (bool direct : {false, true, false}) {
    player.window->direct = direct;
    copied.Frame(t);
    player.Frame(t);  // the present of this frame switches
    t += 0.5;
    EXPECT_LE(Differing(player.Frame(t), copied.Frame(t)), kTies) << "direct " << direct;
    t += 0.5;
  }
}

}  // namespace
}  // namespace mirevale
