// A private Wayland session for the layer-shell tests: sway, headless with
// software rendering, as an unprivileged user when the tests run as root
// (sway refuses root). Started and stopped by the tests themselves.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <sys/types.h>
#include <vector>

namespace mirevale::app::test {

class SwaySession {
 public:
  // Starts sway with one output of `size` and points WAYLAND_DISPLAY (an
  // absolute path) at it; XDG_RUNTIME_DIR and XDG_CONFIG_HOME of the test
  // go to fresh private folders, DISPLAY is unset.
  bool Start(QSize size = {640, 400}, const QString& extraConfig = {});
  void Stop();
  // Ends the compositor at once, as a crash would.
  void Kill();
  ~SwaySession() { Stop(); }

  const QString& display() const { return display_; }  // absolute socket path
  const QString& home() const { return home_; }         // the test's private folder
  const QString& clientRuntime() const { return clientRuntime_; }

  // swaymsg with `args`; its output, empty on failure.
  QByteArray Msg(const QStringList& args);
  // The output `name` as grim sees it; null on failure.
  QImage Screenshot(const QString& output = "HEADLESS-1");
  // Starts a program on the compositor as the test's user (foot, a tool).
  pid_t Launch(const QStringList& argv);

 private:
  pid_t Spawn(const QStringList& argv, const QStringList& env, bool dropPrivileges);

  QString home_;
  QString serverRuntime_;
  QString clientRuntime_;
  QString display_;
  QString ipc_;
  pid_t sway_ = -1;
  std::vector<pid_t> children_;
};

}  // namespace mirevale::app::test
