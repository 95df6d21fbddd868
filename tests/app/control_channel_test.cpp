/*
 * Tests the player's control channel: how request lines are parsed, the private directory that
 * holds the socket, the server that receives requests and answers status, and the client that
 * sends them. In the server tests, Serve runs the Qt event loop on the test thread while the
 * client call runs on another thread through std::async, so the server can answer while the client
 * waits. Each server test listens on a new socket in its own temporary directory and records the
 * emitted requests in order of arrival.
 */
#include "app/control/control_channel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app_test_support.h"

namespace mirevale::app {
namespace {

// One request line and what it must parse to, with nullopt meaning refused; `name` becomes the
// name of the generated test.
struct RequestCase {
  const char* name;
  QByteArray line;
  std::optional<ControlRequest> request;
};
// Only an exact lowercase word followed by one newline is accepted. A missing newline, upper case,
// an extra word, an empty line or an embedded NUL each give nullopt.
const RequestCase kRequests[] = {
    {"Quit", "quit\n", ControlRequest::Quit},
    {"Stop", "stop\n", ControlRequest::Stop},
    {"Resume", "resume\n", ControlRequest::Resume},
    {"Status", "status\n", ControlRequest::Status},
    {"Settings", "settings\n", ControlRequest::Settings},
    {"NoNewline", "quit", std::nullopt},
    {"Upper", "QUIT\n", std::nullopt},
    {"Trailing", "quit now\n", std::nullopt},
    {"Empty", "\n", std::nullopt},
    {"Nul", QByteArray("stop\0\n", 6), std::nullopt},
};
class RequestTest : public ::testing::TestWithParam<RequestCase> {};
TEST_P(RequestTest, Parses) { EXPECT_EQ(ParseControlRequest(GetParam().line), GetParam().request); }
INSTANTIATE_TEST_SUITE_P(Lines, RequestTest, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.name); });

// Owner-only means mode 0700. After a chmod to 0777, the second call must narrow the mode back to
// 0700 rather than just accept the existing directory.
TEST(PrivateDirectory, IsCreatedOwnerOnlyAndAWiderModeIsNarrowed) {
  QTemporaryDir tmp;
  QString dir = tmp.path() + "/mirevale";
  ASSERT_TRUE(EnsurePrivateDirectory(dir));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::chmod(QFile::encodeName(dir).constData(), 0777);
  ASSERT_TRUE(EnsurePrivateDirectory(dir));
  ::stat(QFile::encodeName(dir).constData(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The link points at a real directory, so only a check for the link itself can make this call
// fail.
TEST(PrivateDirectory, ASymbolicLinkIsRefused) {
  QTemporaryDir tmp;
  QDir().mkpath(tmp.path() + "/elsewhere");
  ASSERT_TRUE(QFile::link(tmp.path() + "/elsewhere", tmp.path() + "/mirevale"));
  EXPECT_FALSE(EnsurePrivateDirectory(tmp.path() + "/mirevale"));
}

// Runs the event loop until `done` is ready: the server answers on this thread
// while the client blocks on another.
template <typename T>
T Serve(std::future<T>& done) {
  // Checks the future every millisecond between rounds of events and stops polling after five
  // seconds; get() then waits for the result without the event loop.
  QElapsedTimer t;
  t.start();
  while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready && t.elapsed() < 5000)
    QCoreApplication::processEvents();
  return done.get();
}

class ControlServerTest : public ::testing::Test {
 protected:
  // Requested is connected after Listen succeeds, and `received` keeps requests in the order they
  // arrive.
  void SetUp() override {
    test::EnsureCoreApp();
    path = tmp.path() + "/control";
    ASSERT_TRUE(server.Listen(path));
    QObject::connect(&server, &ControlServer::Requested, [this](ControlRequest r) { received.push_back(r); });
  }
  QTemporaryDir tmp;
  QString path;
  ControlServer server;
  std::vector<ControlRequest> received;
};

// The requests are sent one after another, each from a new thread. Each must come back Delivered,
// and `received` must match the sent list exactly, order included.
TEST_F(ControlServerTest, EachRequestReachesTheServerAndIsAnswered) {
  for (ControlRequest r : {ControlRequest::Stop, ControlRequest::Resume, ControlRequest::Quit}) {
    auto done = std::async(std::launch::async, [&] { return SendControlRequest(path, r); });
    EXPECT_EQ(Serve(done), SendResult::Delivered);
  }
  EXPECT_EQ(received, (std::vector{ControlRequest::Stop, ControlRequest::Resume, ControlRequest::Quit}));
}

// The reply holds the status text alone, so it must equal the string the callback returns byte for
// byte.
TEST_F(ControlServerTest, StatusAnswersWithTheTextBeforeItsOk) {
  server.SetStatusText([] { return QByteArray("state: playing\nframes: 12\n"); });
  QByteArray reply;
  auto done = std::async(std::launch::async, [&] { return SendControlRequest(path, ControlRequest::Status, 2000, &reply); });
  EXPECT_EQ(Serve(done), SendResult::Delivered);
  EXPECT_EQ(reply, "state: playing\nframes: 12\n");
  // A status text that runs away is cut to the bound, never sent whole.
  server.SetStatusText([] { return QByteArray(1 << 20, 'x') + "\n"; });
  auto big = std::async(std::launch::async, [&] { return SendControlRequest(path, ControlRequest::Status, 2000, &reply); });
  EXPECT_EQ(Serve(big), SendResult::Delivered);
  EXPECT_LE(reply.size(), kMaxStatusBytes);
}

// A raw QLocalSocket bypasses SendControlRequest to send an unknown word and then 4096 bytes with
// no newline. The server must close without writing and emit nothing. A failed connect returns a
// non-empty text, so that case fails the check instead of passing as an empty answer.
TEST_F(ControlServerTest, UnknownAndOversizedRequestsAreIgnored) {
  for (QByteArray bytes : {QByteArray("reboot\n"), QByteArray(4096, 'x')}) {
    auto done = std::async(std::launch::async, [&] {
      QLocalSocket s;
      s.connectToServer(path);
      if (!s.waitForConnected(2000)) return QByteArray("no connection");
      s.write(bytes);
      s.waitForBytesWritten(2000);
      s.waitForDisconnected(3000);
      return s.readAll();
    });
    EXPECT_EQ(Serve(done), QByteArray()) << "no answer, connection closed";
  }
  EXPECT_TRUE(received.empty());
}

// Close releases the fixture's own socket first. Binding and then closing a descriptor leaves a
// socket file that nothing listens on, and a new server must still manage to Listen on that path.
TEST_F(ControlServerTest, AStaleSocketOfAnExitedPlayerIsTakenOver) {
  server.Close();
  // A socket file left behind by a player that died.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // `addr` is zeroed and at most size minus one bytes are copied, so sun_path stays
  // NUL-terminated.
  std::strncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
  ControlServer next;
  EXPECT_TRUE(next.Listen(path));
}

// With no socket file at the path, the client reports NoPlayer within its 500 ms bound instead of
// failing otherwise.
TEST(ControlClient, NoPlayerWhenNothingListens) {
  QTemporaryDir tmp;
  EXPECT_EQ(SendControlRequest(tmp.path() + "/control", ControlRequest::Quit, 500), SendResult::NoPlayer);
}

// Another user's process: run as root, the test drops to "nobody" in a child.
TEST(ControlSocketPath, AnotherUserCannotReachTheSocket) {
  // The test is skipped, not failed, without root, because switching to another user needs it.
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  test::EnsureCoreApp();
  QTemporaryDir runtime;
  ::chmod(QFile::encodeName(runtime.path()).constData(), 0755);  // like /run/user's parent
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  QString path = ControlSocketPath();
  qunsetenv("XDG_RUNTIME_DIR");
  ASSERT_EQ(path, runtime.path() + "/mirevale/control");
  ControlServer server;
  ASSERT_TRUE(server.Listen(path));
  int received = 0;
  QObject::connect(&server, &ControlServer::Requested, [&] { ++received; });

  // The child's exit code is the verdict: 3 when dropping to uid and gid 65534 fails, 0 when
  // connect is refused, 1 when it connected and wrote quit. _exit skips the teardown of Qt and
  // gtest in the forked copy.
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(0);
    (void)!::write(fd, "quit\n", 5);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A few rounds of events let any request that did arrive be emitted before `received` is
  // checked.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's connect must fail";
  EXPECT_EQ(received, 0);
}

}  // namespace
}  // namespace mirevale::app
