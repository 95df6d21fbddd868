// The window the scene is drawn into: an OpenGL surface that is either the
// desktop background or, with --window, an ordinary resizable window.
#pragma once

#include <QWindow>
#include <functional>

class QOpenGLContext;

namespace mirevale::app {

class PlayerWindow : public QWindow {
  Q_OBJECT
 public:
  explicit PlayerWindow(bool desktop);
  ~PlayerWindow() override;

  // Places (desktop) or sizes (ordinary window, `size` or two thirds of the
  // screen) and creates the native window; called before every show.
  void Prepare(QSize size);
  // The monitor a desktop window covers; null: the primary one.
  void SetMonitor(const QRect& rect) { monitor_ = rect; }
  const QRect& monitor() const { return monitor_; }

  // Creates the GL context; false when OpenGL is not available.
  bool CreateContext();
  // Draws with the context of `owner` (a window of the same format) instead
  // of one of its own: one scene, shown in several windows.
  void ShareContext(PlayerWindow& owner) { context_ = owner.context_; }
  bool MakeCurrent();
  void Present();
  // The context was reset and must be created again (RecreateContext), with
  // everything that lived on it.
  bool ContextLost() const;
  bool RecreateContext();

 signals:
  // The window needs a frame drawn now (it was exposed).
  void ExposedNeedsFrame();
  void Resized(int width, int height);
  // The user closed the ordinary window.
  void CloseRequested();

 protected:
  void exposeEvent(QExposeEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;

 private:
  bool desktop_;
  QRect monitor_;
  QOpenGLContext* context_ = nullptr;
};

}  // namespace mirevale::app
