#include "app/x11/player_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QScreen>

#include "app/x11/desktop_window.h"

namespace mirevale::app {

PlayerWindow::PlayerWindow(bool desktop) : desktop_(desktop) {
  setSurfaceType(QSurface::OpenGLSurface);
  QSurfaceFormat format;
  format.setSwapInterval(1);  // presents wait for the vertical blank
  format.setAlphaBufferSize(0);
  // The scene's depth buffer, so frames can be drawn straight into the window.
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(8);
  // Where the driver offers it, a reset (driver restart, GPU hang) is reported
  // instead of leaving a dead context behind: the player then resets its device.
  format.setOption(QSurfaceFormat::ResetNotification);
  setFormat(format);
  setTitle("Mirevale");
}

PlayerWindow::~PlayerWindow() = default;

void PlayerWindow::Prepare(QSize size) {
  if (desktop_ && render::OnX11()) {
    render::MakeDesktopWindow(*this, monitor_);
    return;
  }
  if (handle()) return;
  if (size.isEmpty()) size = QGuiApplication::primaryScreen()->availableGeometry().size() * 2 / 3;
  resize(size);
  create();
}

bool PlayerWindow::CreateContext() {
  if (context_) return true;
  context_ = new QOpenGLContext(this);
  context_->setFormat(requestedFormat());
  if (!context_->create()) {
    delete context_;
    context_ = nullptr;
    return false;
  }
  return MakeCurrent();
}

bool PlayerWindow::MakeCurrent() { return context_ && context_->makeCurrent(this); }

bool PlayerWindow::ContextLost() const { return context_ && !context_->isValid(); }

bool PlayerWindow::RecreateContext() {
  return context_ && context_->parent() == this && context_->create() && MakeCurrent();
}

void PlayerWindow::Present() {
  if (context_ && isExposed()) context_->swapBuffers(this);
}

void PlayerWindow::exposeEvent(QExposeEvent*) {
  if (isExposed()) emit ExposedNeedsFrame();
}

void PlayerWindow::resizeEvent(QResizeEvent* e) {
  emit Resized(int(e->size().width() * devicePixelRatio()), int(e->size().height() * devicePixelRatio()));
}

bool PlayerWindow::event(QEvent* e) {
  if (e->type() == QEvent::Close) {
    // The player decides when its window goes away.
    e->ignore();
    emit CloseRequested();
    return true;
  }
  return QWindow::event(e);
}

}  // namespace mirevale::app
