/*
 * Runs a private headless sway for tests in a temporary folder and starts programs on it. Start
 * makes the folders and the configuration, spawns sway, waits for its Wayland and IPC sockets and
 * the configured output size, and exports the variables the test's own clients need. Spawn forks
 * each child with its output sent to a log in that folder and records its pid, so Kill and Stop
 * can end and reap it. Msg and Screenshot run swaymsg and grim against the exported sockets, so
 * Start must come first.
 */
#include "sway_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirevale::app::test {

namespace {

// The user sway runs as when we are root: nobody.
constexpr uid_t kServerUser = 65534;

// Polls `ready` about every 10 ms while processing events. `ready` is checked before the deadline,
// so a condition met late still counts.
bool WaitUntil(const std::function<bool()>& ready, int ms) {
  QElapsedTimer t;
  t.start();
  while (!ready()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
  return true;
}

}  // namespace

// As root with dropPrivileges, setpriv is prefixed so the child runs as 65534 and gets TERM when
// its parent dies. The QByteArrays in storage must outlive execvpe because args and envp point
// into them. `env` is the child's whole environment, not an addition to the current one.
pid_t SwaySession::Spawn(const QStringList& argv, const QStringList& env, bool dropPrivileges) {
  QStringList full = argv;
  if (dropPrivileges && ::getuid() == 0)
    full = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--pdeathsig", "TERM"} + argv;
  std::vector<QByteArray> storage, envStorage;
  for (const QString& a : full) storage.push_back(a.toLocal8Bit());
  for (const QString& e : env) envStorage.push_back(e.toLocal8Bit());
  std::vector<char*> args, envp;
  for (QByteArray& s : storage) args.push_back(s.data());
  args.push_back(nullptr);
  for (QByteArray& s : envStorage) envp.push_back(s.data());
  envp.push_back(nullptr);
  // The log is named after argv[0], not full[0], so a setpriv prefix still logs to e.g.
  // home_/sway.log.
  const QByteArray log = QFile::encodeName(home_ + "/" + QFileInfo(argv[0]).fileName() + ".log");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // stdin reads from /dev/null, and stdout and stderr go to the log, or to /dev/null when the
    // log cannot be opened.
    int null = ::open("/dev/null", O_RDWR);
    int out = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::dup2(null, 0);
    ::dup2(out >= 0 ? out : null, 1);
    ::dup2(out >= 0 ? out : null, 2);
    // Descriptors 3 to 1023 inherited from the test process are closed so the child holds none of
    // its sockets or files.
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  // Only a successful fork is recorded; on failure -1 is returned and nothing is tracked.
  if (pid > 0) children_.push_back(pid);
  return pid;
}

// The temporary folder is kept past this scope and removed by Stop. It is made traversable by
// others so a compositor running as another user can reach its config and server folder.
bool SwaySession::Start(QSize size, const QString& extraConfig) {
  QTemporaryDir tmp;
  tmp.setAutoRemove(false);
  home_ = tmp.path();
  QFile::setPermissions(home_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  serverRuntime_ = home_ + "/server";
  clientRuntime_ = home_ + "/runtime";
  QDir().mkpath(serverRuntime_);
  QDir().mkpath(clientRuntime_);
  QDir().mkpath(home_ + "/config");
  // Both runtime folders are owner-only; as root the server's is handed to the compositor's user,
  // and a failed chown ends Start.
  const auto privateDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  QFile::setPermissions(clientRuntime_, privateDir);
  QFile::setPermissions(serverRuntime_, privateDir);
  if (::getuid() == 0 && ::chown(QFile::encodeName(serverRuntime_).constData(), kServerUser, kServerUser) != 0) {
    std::fprintf(stderr, "SwaySession: cannot hand the runtime folder to the compositor's user\n");
    return false;
  }

  // One headless output of `size`, no borders, foot floating; extraConfig is appended verbatim, so
  // it can override these lines.
  QFile config(home_ + "/sway.conf");
  if (!config.open(QIODevice::WriteOnly)) return false;
  config.write(QString("xwayland disable\n"
                       "default_border none\n"
                       "output HEADLESS-1 mode %1x%2 position 0 0\n"
                       "for_window [app_id=\"foot\"] floating enable\n")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
  config.write(extraConfig.toUtf8());
  config.close();
  // Readable by others so the unprivileged compositor can read it.
  QFile::setPermissions(config.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

  // HOME and XDG_RUNTIME_DIR point at the server folder, which is where sway creates the sockets
  // looked for below.
  const QStringList env = {"PATH=/usr/local/bin:/usr/bin:/bin",
                           "HOME=" + serverRuntime_,
                           "XDG_RUNTIME_DIR=" + serverRuntime_,
                           "WLR_BACKENDS=headless",
                           "WLR_RENDERER=pixman",
                           "WLR_LIBINPUT_NO_DEVICES=1",
                           "WLR_HEADLESS_OUTPUTS=1"};
  sway_ = Spawn({"sway", "-c", config.fileName()}, env, true);
  // QDir::System is needed because sockets are not regular files; the ".lock" file next to the
  // socket is skipped.
  auto socket = [this]() -> QString {
    for (const QString& f : QDir(serverRuntime_).entryList({"wayland-*"}, QDir::System))
      if (!f.endsWith(".lock")) return serverRuntime_ + "/" + f;
    return {};
  };
  auto ipc = [this]() -> QString {
    const QStringList f = QDir(serverRuntime_).entryList({"sway-ipc.*"}, QDir::System);
    return f.isEmpty() ? QString() : serverRuntime_ + "/" + f.first();
  };
  // Up to 15 s for both sockets to appear.
  const bool up = WaitUntil([&] { return !socket().isEmpty() && !ipc().isEmpty(); }, 15000);
  // A nonzero WNOHANG waitpid means sway has already exited, which fails Start even if sockets
  // were left behind.
  if (!up || ::waitpid(sway_, nullptr, WNOHANG) != 0) {
    std::fprintf(stderr, "SwaySession: sway did not come up (see %s/sway.log)\n", qPrintable(home_));
    return false;
  }
  display_ = socket();
  ipc_ = ipc();
  // Set in the test process itself so its Qt clients, swaymsg, grim and Launch'ed programs find
  // this compositor, with a client runtime folder apart from the server's.
  qputenv("WAYLAND_DISPLAY", QFile::encodeName(display_));
  qputenv("SWAYSOCK", QFile::encodeName(ipc_));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(clientRuntime_));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_ + "/config"));
  qunsetenv("DISPLAY");
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  // The output takes its mode once sway has read the configuration.
  return WaitUntil([&] { return Msg({"-t", "get_outputs"}).contains(QString("\"width\": %1").arg(size.width()).toUtf8()); },
                   10000);
}

// SIGKILL and a blocking reap; the pid leaves children_ so Stop does not wait on it again.
void SwaySession::Kill() {
  if (sway_ > 0) {
    ::kill(sway_, SIGKILL);
    ::waitpid(sway_, nullptr, 0);
    std::erase(children_, sway_);
    sway_ = -1;
  }
}

// TERM goes to the children newest first, then each is reaped, and the folder is removed. A second
// call finds no children and an empty home_ and does nothing.
void SwaySession::Stop() {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) ::kill(*it, SIGTERM);
  for (pid_t pid : children_) ::waitpid(pid, nullptr, 0);
  children_.clear();
  sway_ = -1;
  if (!home_.isEmpty()) QDir(home_).removeRecursively();
  home_.clear();
}

// Gives swaymsg 10 s and returns empty after killing it on timeout. The exit code is not checked,
// so a failed command still returns whatever it printed.
QByteArray SwaySession::Msg(const QStringList& args) {
  QProcess p;
  p.start("swaymsg", args);
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  return p.readAllStandardOutput();
}

// The old file is removed first so a failed grim cannot return a stale picture; a timeout or
// nonzero exit gives a null image.
QImage SwaySession::Screenshot(const QString& output) {
  const QString path = home_ + "/shot-" + output + ".png";
  QFile::remove(path);
  QProcess p;
  p.start("grim", {"-o", output, path});
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
  return QImage(path);
}

// Passes the current environment, which after Start carries the exported compositor variables, and
// never drops privileges.
pid_t SwaySession::Launch(const QStringList& argv) {
  QStringList env = QProcess::systemEnvironment();
  return Spawn(argv, env, false);
}

}  // namespace mirevale::app::test
