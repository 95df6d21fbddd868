/*
 * Starts and tears down a private X session for window tests, and reads its state back through
 * command-line X tools. Start makes a throwaway home folder and finds a free display for Xvfb. It
 * then starts openbox and tint2 through Spawn and points this process's environment at the new
 * server. Every child started by Spawn is recorded in children_. Stop terminates and reaps those
 * children and then deletes the home folder, and the destructor calls Stop. The free functions run
 * xprop or xwininfo through Run and parse their text, so they see the display that Start put into
 * DISPLAY.
 */
#include "x_session.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirevale::app::test {

pid_t XSession::Spawn(const QStringList& argv) {
  // The argument bytes and the pointer array are built before fork, so the child only has to call
  // execvp. The pointers are taken after every push_back into storage, so no later reallocation
  // can move the data they point into.
  std::vector<QByteArray> storage;
  for (const QString& a : argv) storage.push_back(a.toLocal8Bit());
  std::vector<char*> args;
  for (QByteArray& s : storage) args.push_back(s.data());
  args.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    // Goes down with the test program, even when that one is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // All three standard streams go to /dev/null, and every other inherited descriptor up to 1024
    // is closed, so the server and panel programs neither print into the test output nor hold the
    // test's files open.
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  // A failed fork returns -1 and is not recorded, so Stop only signals real children.
  if (pid > 0) children_.push_back(pid);
  return pid;
}

bool XSession::Start(int width, int height) {
  QTemporaryDir tmp;
  // The folder must outlive this local object; Stop removes it.
  tmp.setAutoRemove(false);
  home_ = tmp.path();
  QDir().mkpath(home_ + "/config");
  QDir().mkpath(home_ + "/runtime");
  // The runtime folder is made owner-only, as XDG_RUNTIME_DIR is expected to be.
  QFile::setPermissions(home_ + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  // A display number nobody else uses: high, spread by process id, with
  // neither a lock file nor a socket; Xvfb itself refuses one that is taken.
  int number = -1;
  // The first candidate is 100 plus the process id modulo 400. For example, process 12345 tries
  // displays 445 to 494.
  for (int tries = 0, n = 100 + int(::getpid() % 400); tries < 50 && number < 0; ++tries, ++n) {
    if (QFile::exists(QString("/tmp/.X%1-lock").arg(n)) || QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n)))
      continue;
    pid_t xvfb = Spawn({"Xvfb", QString(":%1").arg(n), "-screen", "0", QString("%1x%2x24").arg(width).arg(height),
                        "-nolisten", "tcp", "+extension", "RANDR",
                        // No screen saver of its own in the middle of a run: the player would pause.
                        "-s", "0"});
    // The check also ends early when waitpid reports that Xvfb has already exited, for example
    // because the display was refused. Such a failure then takes the else branch.
    bool up = WaitFor(
        [&] { return QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n)) || ::waitpid(xvfb, nullptr, WNOHANG) != 0; },
        10000);
    if (up && ::kill(xvfb, 0) == 0 && QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n))) {
      number = n;
    } else {
      ::kill(xvfb, SIGTERM);
      ::waitpid(xvfb, nullptr, 0);
      // The Xvfb just spawned is the last entry, so it is dropped after being reaped.
      children_.pop_back();
    }
  }
  if (number < 0) {
    std::fprintf(stderr, "XSession: no display could be started\n");
    return false;
  }
  display_ = ":" + QString::number(number);
  // These variables are inherited by every program started later, and they direct this process's
  // own Qt to the xcb platform on the new display.
  qputenv("DISPLAY", display_.toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_ + "/config"));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home_ + "/runtime"));
  qputenv("QT_QPA_PLATFORM", "xcb");
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");  // the tray is the XEmbed one of tint2
  qunsetenv("WAYLAND_DISPLAY");

  // The socket can appear a moment before the server takes clients: a window
  // manager that could not connect is started again.
  pid_t openbox = -1;
  bool wm = WaitFor(
      [&] {
        // A first pass, or an openbox that has exited, leads to a fresh spawn and another round.
        // The dead pid is taken out of children_ so Stop does not wait on it.
        if (openbox < 0 || ::waitpid(openbox, nullptr, WNOHANG) != 0) {
          if (openbox > 0) std::erase(children_, openbox);
          openbox = Spawn({"openbox", "--sm-disable"});
          return false;
        }
        // Openbox announces itself by setting _NET_SUPPORTING_WM_CHECK on the root window, which
        // xprop prints as a window id.
        return RootProp("_NET_SUPPORTING_WM_CHECK").contains("window id");
      },
      15000);
  if (!wm) {
    std::fprintf(stderr, "XSession: openbox did not come up on %s\n", qPrintable(display_));
    return false;
  }
  Spawn({"tint2"});
  // The tray selection is owned once tint2's systray is up.
  if (!WaitFor([] { return Run("xprop", {"-root", "_NET_CLIENT_LIST"}).contains("0x"); }, 10000)) {
    std::fprintf(stderr, "XSession: tint2 did not come up on %s\n", qPrintable(display_));
    return false;
  }
  return true;
}

bool XSession::ReplaceWindowManager() {
  // The current check window is recorded so that success means a different window than before, not
  // the old manager still answering.
  const QString before = RootProp("_NET_SUPPORTING_WM_CHECK");
  Spawn({"openbox", "--replace", "--sm-disable"});
  return WaitFor(
      [&] {
        QString now = RootProp("_NET_SUPPORTING_WM_CHECK");
        return now.contains("window id") && now != before;
      },
      10000);
}

void XSession::Stop() {
  // Signals go out newest first (tint2, then openbox, then Xvfb), and only afterwards is each
  // child reaped.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) ::kill(*it, SIGTERM);
  for (pid_t pid : children_) ::waitpid(pid, nullptr, 0);
  // After clearing, a second Stop, such as the destructor after an explicit call, does nothing.
  children_.clear();
  if (!home_.isEmpty()) QDir(home_).removeRecursively();
  home_.clear();
}

QByteArray Run(const QString& program, const QStringList& args, int timeoutMs) {
  QProcess p;
  p.start(program, args);
  // A program that times out or cannot be started gives an empty result. Only standard output is
  // returned; standard error is not read.
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  return p.readAllStandardOutput();
}

QString XProp(unsigned long id, const char* name) {
  return QString::fromUtf8(Run("xprop", {"-id", QString::number(id), name})).trimmed();
}

QString RootProp(const char* name) { return QString::fromUtf8(Run("xprop", {"-root", name})).trimmed(); }

std::vector<unsigned long> Stacking() {
  std::vector<unsigned long> ids;
  QString s = RootProp("_NET_CLIENT_LIST_STACKING");
  // The regex is compiled once. It matches lowercase hex only, and each match is parsed base 16.
  // For example, "window id # 0x1a00003, 0x2200007" gives {0x1a00003, 0x2200007}.
  static const QRegularExpression hex("0x[0-9a-f]+");
  for (auto m = hex.globalMatch(s); m.hasNext();) ids.push_back(m.next().captured().toULong(nullptr, 16));
  return ids;
}

bool EmbeddedInPanel(const char* name) {
  QStringList lines = QString::fromUtf8(Run("xwininfo", {"-root", "-tree"})).split('\n');
  const QString wanted = QString("(\"%1\" ").arg(name);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // The tint2 panel is the line carrying its WM_CLASS pair.
    if (!lines[i].contains("(\"tint2\" \"Tint2\")")) continue;
    // In the tree, a line starts with spaces and then the window's 0x id, so the first '0' gives
    // the depth of tint2's window.
    qsizetype indent = lines[i].indexOf('0');
    for (qsizetype j = i + 1; j < lines.size(); ++j) {
      qsizetype ind = lines[j].indexOf(QRegularExpression("\\S"));
      // The first later window line at the same or lesser depth is a sibling or an ancestor, which
      // ends tint2's subtree. Only windows nested under it count.
      if (ind <= indent && lines[j].contains("0x")) break;
      // wanted is the WM_CLASS instance with its opening parenthesis and trailing space. For
      // example, "mirevale" becomes ("mirevale" and cannot match a longer name.
      if (lines[j].contains(wanted)) return true;
    }
  }
  return false;
}

}  // namespace mirevale::app::test
