#include "app/wayland/exit_sentinel.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace mirevale::app {

namespace {

int gSentinel = -1;  // our end of the socket pair; -1 without a sentinel

// The child: collects "path\n" lines with the inode each had when named,
// and when the other end closes (the player is gone, however), removes those
// still there.
[[noreturn]] void Watch(int fd) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(sig, SIG_IGN);  // the player's to answer
  ::prctl(PR_SET_NAME, "mirevale-exit");
  std::vector<std::pair<std::string, ino_t>> paths;
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    pending.append(buffer, size_t(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      std::string path = pending.substr(0, end);
      struct stat st {};
      if (::lstat(path.c_str(), &st) == 0) paths.emplace_back(std::move(path), st.st_ino);
    }
  }
  for (const auto& [path, inode] : paths) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || st.st_ino != inode) continue;  // gone, or someone else's now
    std::error_code ec;
    if (S_ISDIR(st.st_mode)) {
      std::filesystem::remove_all(path, ec);
    } else {
      ::unlink(path.c_str());
      ::rmdir(std::filesystem::path(path).parent_path().c_str());  // only when empty
    }
  }
  ::_exit(0);
}

}  // namespace

bool StartExitSentinel() {
  if (gSentinel >= 0) return true;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    // Nothing of the player's stays open here: its sockets and files close
    // when it ends, whatever happens to this process.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != fds[1]) ::close(fd);
    Watch(fds[1]);
  }
  ::close(fds[1]);
  gSentinel = fds[0];
  return true;
}

void RemoveAfterExit(const std::string& path) {
  if (gSentinel < 0 || path.empty() || path.find('\n') != std::string::npos) return;
  const std::string line = path + "\n";
  // MSG_NOSIGNAL: a sentinel already gone must not end the player.
  ::send(gSentinel, line.data(), line.size(), MSG_NOSIGNAL);
}

}  // namespace mirevale::app
