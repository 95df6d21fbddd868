#include "app/control/control_channel.h"
#include "app/wayland/exit_sentinel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <fcntl.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirevale::app {

namespace {

// Longest request line accepted; the real ones are at most seven bytes.
constexpr qint64 kMaxRequestBytes = 32;

constexpr char kAnswer[] = "ok\n";

// The socket this process listens on, for removal on every way out: Qt's X11
// connection calls exit() when the server goes away, and a signal ends the
// process without unwinding. Fixed storage, read by a signal handler.
char gSocketPath[4096];
char gSocketDir[4096];  // the folder ControlSocketPath made sure of
ino_t gSocketInode = 0;

// Removes the socket only while it is still ours: a newer player may have
// taken the path over meanwhile; then the folder, when nothing else is in it,
// so nothing of the run is left. Async-signal-safe.
void RemoveOwnSocket() {
  struct stat st {};
  if (gSocketPath[0] && ::lstat(gSocketPath, &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == gSocketInode)
    ::unlink(gSocketPath);
  gSocketPath[0] = '\0';
  if (gSocketDir[0]) ::rmdir(gSocketDir);
}

void RemoveSocketAndDie(int sig) {
  RemoveOwnSocket();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Write end of the pipe that turns a signal into a quit request on the event
// loop, so the player ends as on `mirevale quit` (sounds stopped, temporary
// files removed). -1 until a server listens.
int gQuitPipe = -1;
volatile sig_atomic_t gQuitAsked = 0;
constexpr unsigned kQuitGraceSeconds = 5;

// The first signal asks the event loop to quit; should it not within a few
// seconds (or another signal come), the process ends at once. Async-signal-safe.
void OnQuitSignal(int sig) {
  if (gQuitPipe >= 0 && !gQuitAsked) {
    gQuitAsked = 1;
    const char byte = 1;
    if (::write(gQuitPipe, &byte, 1) == 1) {
      ::signal(SIGALRM, RemoveSocketAndDie);
      ::alarm(kQuitGraceSeconds);
      return;
    }
  }
  RemoveSocketAndDie(sig);
}

void RemoveOnExit() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  std::atexit(RemoveOwnSocket);
}

void RemoveSocketOnExit(const QString& path) {
  QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (size_t(name.size()) >= sizeof gSocketPath || ::lstat(name.constData(), &st) != 0) return;
  std::memcpy(gSocketPath, name.constData(), size_t(name.size()) + 1);
  gSocketInode = st.st_ino;
  RemoveAfterExit(name.toStdString());  // also when Qt's Wayland platform ends the process with _exit()
  RemoveOnExit();
}

}  // namespace

std::optional<ControlRequest> ParseControlRequest(QByteArrayView line) {
  if (line == "quit\n") return ControlRequest::Quit;
  if (line == "stop\n") return ControlRequest::Stop;
  if (line == "resume\n") return ControlRequest::Resume;
  if (line == "status\n") return ControlRequest::Status;
  if (line == "settings\n") return ControlRequest::Settings;
  return std::nullopt;
}

QByteArray ControlRequestLine(ControlRequest r) {
  switch (r) {
    case ControlRequest::Quit: return "quit\n";
    case ControlRequest::Stop: return "stop\n";
    case ControlRequest::Resume: return "resume\n";
    case ControlRequest::Status: return "status\n";
    case ControlRequest::Settings: return "settings\n";
  }
  return {};
}

bool EnsurePrivateDirectory(const QString& dir) {
  QByteArray path = QFile::encodeName(dir);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) return false;
  return true;
}

QString ControlSocketPath() {
  QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
  QString dir;
  if (!base.isEmpty() && QDir::isAbsolutePath(base)) {
    dir = base + "/mirevale";
  } else {
    dir = QDir::tempPath() + "/mirevale-" + QString::number(::getuid());
  }
  if (!EnsurePrivateDirectory(dir)) return QString();
  // Made here or not, the folder goes at exit when it is empty: a client
  // asking with no player running leaves nothing behind either.
  QByteArray name = QFile::encodeName(dir);
  if (size_t(name.size()) < sizeof gSocketDir) {
    std::memcpy(gSocketDir, name.constData(), size_t(name.size()) + 1);
    RemoveOnExit();
  }
  return dir + "/control";
}

long PeerUid(qintptr socketDescriptor) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return -1;
  return long(cred.uid);
}

ControlServer::ControlServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &ControlServer::Accept);
  // TERM, INT and HUP reach the event loop through this pipe (one server a
  // process), whether or not the socket can be had: the player must end in
  // order either way (its music files removed).
  if (gQuitPipe < 0 && ::pipe2(quitPipe_, O_CLOEXEC | O_NONBLOCK) == 0) {
    gQuitPipe = quitPipe_[1];
    RemoveOnExit();
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
      if (::signal(sig, OnQuitSignal) == SIG_IGN) ::signal(sig, SIG_IGN);  // keep what nohup asked for
    auto* notifier = new QSocketNotifier(quitPipe_[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
      char byte;
      while (::read(quitPipe_[0], &byte, 1) == 1) {
      }
      emit Requested(ControlRequest::Quit);
    });
  }
}

ControlServer::~ControlServer() {
  // Ours goes before the server removes whatever is at the path.
  RemoveOwnSocket();
  if (quitPipe_[1] < 0) return;
  gQuitPipe = -1;  // a signal from now on ends the process at once
  ::close(quitPipe_[1]);
  ::close(quitPipe_[0]);
}

bool ControlServer::Listen(const QString& path) {
  if (path.isEmpty()) return false;
  // A player that just closed may have taken the emptied folder with it.
  const QString dir = QFileInfo(path).absolutePath();
  if (!EnsurePrivateDirectory(dir) || !server_->listen(path)) {
    QLocalServer::removeServer(path);
    if (!EnsurePrivateDirectory(dir) || !server_->listen(path)) return false;
  }
  RemoveSocketOnExit(path);
  return true;
}

void ControlServer::Close() {
  // Ours first (the socket, then its folder): closing the server removes the path
  // without asking whose socket is there.
  RemoveOwnSocket();
  server_->close();
}

void ControlServer::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // The folder already keeps other users out; the peer check holds even if
    // its mode was changed behind our back.
    if (PeerUid(socket->socketDescriptor()) != long(::getuid())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void ControlServer::Read(QLocalSocket* socket) {
  if (!socket->canReadLine()) {
    if (socket->bytesAvailable() > kMaxRequestBytes) socket->abort();
    return;
  }
  QByteArray line = socket->readLine(kMaxRequestBytes + 1);
  std::optional<ControlRequest> request = ParseControlRequest(line);
  if (!request) {
    socket->disconnectFromServer();
    return;
  }
  // The status lines come before the "ok" that ends every answer.
  if (*request == ControlRequest::Status && statusText_) socket->write(statusText_().left(kMaxStatusBytes));
  socket->write(kAnswer);
  socket->flush();
  socket->disconnectFromServer();
  emit Requested(*request);
}

SendResult SendControlRequest(const QString& path, ControlRequest request, int timeoutMs, QByteArray* reply) {
  if (path.isEmpty()) return SendResult::NoPlayer;
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(timeoutMs)) return SendResult::NoPlayer;
  if (PeerUid(socket.socketDescriptor()) != long(::getuid())) {
    socket.abort();
    return SendResult::Refused;
  }
  socket.write(ControlRequestLine(request));
  if (!socket.waitForBytesWritten(timeoutMs)) return SendResult::NoPlayer;
  QByteArray said;
  for (;;) {
    while (!socket.canReadLine()) {
      if (socket.bytesAvailable() > kMaxStatusBytes || !socket.waitForReadyRead(timeoutMs)) return SendResult::NoPlayer;
    }
    QByteArray line = socket.readLine(kMaxStatusBytes + 1);
    if (line == kAnswer) break;
    said += line;
    if (said.size() > kMaxStatusBytes) return SendResult::NoPlayer;
  }
  if (reply) *reply = said;
  return SendResult::Delivered;
}

}  // namespace mirevale::app
