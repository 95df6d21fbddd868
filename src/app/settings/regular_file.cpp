/*
 * Opens a path without blocking and reads it only when it is a regular file. It loops over short
 * and interrupted reads and stops at end of file or one byte past the caller's limit.
 */
#include "app/settings/regular_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirevale::app {

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes) {
  int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<QByteArray> result;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // E.g. with a limit of 65536, a 100-byte file gets a 101-byte buffer and ends at 100, while a
    // 70000-byte file fills all 65537.
    QByteArray bytes(qsizetype(std::min<qint64>(st.st_size, maxBytes) + 1), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += n;
    }
    bytes.truncate(done);
    result = bytes;
  }
  ::close(fd);
  return result;
}

}  // namespace mirevale::app
