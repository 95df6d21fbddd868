// Single instance and control: a per-user local socket through which a newly
// started player, `mirevale quit`, `stop`, `resume` and `status` reach the
// running one.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace mirevale::app {

enum class ControlRequest { Quit, Stop, Resume, Status, Settings };

// "quit", "stop", "resume", "status" or "settings" followed by a newline; anything else:
// nothing.
std::optional<ControlRequest> ParseControlRequest(QByteArrayView line);
QByteArray ControlRequestLine(ControlRequest r);

// Makes sure `dir` is a directory owned by this user and closed to everyone
// else (created 0700; a wider mode of our own is narrowed). Refuses a symbolic
// link or another user's directory.
bool EnsurePrivateDirectory(const QString& dir);

// $XDG_RUNTIME_DIR/mirevale/control, or a private folder in the temporary
// directory when the runtime directory is not set. Empty when no private
// folder can be had.
QString ControlSocketPath();

// The uid of the process at the other end of a connected local socket, or -1.
long PeerUid(qintptr socketDescriptor);

class ControlServer : public QObject {
  Q_OBJECT
 public:
  // TERM, INT and HUP signals come as a Quit request, so the player ends in
  // order; a second signal, or a loop that does not quit within seconds, ends
  // the process at once (the socket removed).
  explicit ControlServer(QObject* parent = nullptr);
  ~ControlServer() override;
  // Takes over `path` (a stale socket of an exited player is removed).
  bool Listen(const QString& path);
  void Close();
  // The text sent back for "status" (lines ending in newlines).
  void SetStatusText(std::function<QByteArray()> text) { statusText_ = std::move(text); }

 signals:
  void Requested(mirevale::app::ControlRequest request);

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  QLocalServer* server_;
  std::function<QByteArray()> statusText_;
  int quitPipe_[2] = {-1, -1};
};

enum class SendResult { Delivered, NoPlayer, Refused };

// Longest status text a client takes.
inline constexpr qint64 kMaxStatusBytes = 16 * 1024;

// Sends one request to the player listening at `path` and waits for its
// answer; what the player said before its "ok" goes to `reply`. A listener run
// by another user is refused.
SendResult SendControlRequest(const QString& path, ControlRequest request, int timeoutMs = 2000,
                              QByteArray* reply = nullptr);

}  // namespace mirevale::app
