// A private X session for window tests: Xvfb on a free display, openbox as the
// window manager and tint2 as the panel with its tray. Started and stopped by
// the tests themselves.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>
#include <vector>

#include "wait_for.h"

namespace mirevale::app::test {

class XSession {
 public:
  // Starts the three programs and points DISPLAY at the new server;
  // XDG_CONFIG_HOME and XDG_RUNTIME_DIR go to fresh private folders.
  bool Start(int width = 1280, int height = 800);
  void Stop();
  ~XSession() { Stop(); }
  // Starts a new openbox that takes over from the running one (openbox
  // --replace); true once the new one has announced itself.
  bool ReplaceWindowManager();

  const QString& display() const { return display_; }
  const QString& home() const { return home_; }

 private:
  pid_t Spawn(const QStringList& argv);

  QString display_;
  QString home_;
  std::vector<pid_t> children_;
};

// Runs a program to its end and returns its standard output ("" on failure).
QByteArray Run(const QString& program, const QStringList& args, int timeoutMs = 10000);

// The X property `name` of window `id` as xprop prints it.
QString XProp(unsigned long id, const char* name);
QString RootProp(const char* name);
// Window ids in _NET_CLIENT_LIST_STACKING, bottom first.
std::vector<unsigned long> Stacking();
// Whether a window of the program `name` (its WM_CLASS instance) sits
// somewhere inside tint2's panel.
bool EmbeddedInPanel(const char* name);

}  // namespace mirevale::app::test
