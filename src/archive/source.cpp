#include "archive/source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive/archive.h"
#include "archive/pe_reader.h"

namespace mirevale {

namespace {

// Larger files are not documents, pictures or modules we could use.
constexpr uint64_t kMaxReadBytes = uint64_t(1) << 31;

// Every byte of `bytes` to `fd`, retrying short writes; errno on failure.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// The file a path names once symbolic links are followed: a link is written
// through, never replaced by a file of its own. A link that leads nowhere names
// the file to create; a loop is an error.
std::filesystem::path FollowLinks(const std::filesystem::path& path) {
  std::filesystem::path at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::error_code ec;
    std::filesystem::path to = std::filesystem::read_symlink(at, ec);
    if (ec) return at;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  throw std::runtime_error("cannot write \"" + path.string() + "\": " + std::strerror(ELOOP));
}

}  // namespace

DocumentBytes LocateDocument(std::span<const uint8_t> file) {
  if (PeFile::Looks(file)) {
    try {
      PeFile pe(file);
      auto res = pe.FindResource(std::u16string(u"DDS"), uint16_t(kDocumentResourceId));
      if (!res || res->empty()) throw DocumentError("the Windows executable has no resource \"DDS\" 107");
      return {*res, Origin::WindowsExecutable};
    } catch (const PeError& e) {
      throw DocumentError(std::string("Windows executable: ") + e.what());
    }
  }
  if (file.size() >= kPackTrailerBytes &&
      std::memcmp(file.data() + file.size() - 8, kPackMagic, 8) == 0) {
    uint64_t offset, length;
    std::memcpy(&offset, file.data() + file.size() - kPackTrailerBytes, 8);
    std::memcpy(&length, file.data() + file.size() - kPackTrailerBytes + 8, 8);
    uint64_t limit = file.size() - kPackTrailerBytes;
    if (offset > limit || length > limit - offset)
      throw DocumentError("packed player: the trailer points outside the file");
    return {file.subspan(size_t(offset), size_t(length)), Origin::Packed};
  }
  return {file, Origin::Plain};
}

std::vector<uint8_t> PackDocument(std::span<const uint8_t> program, std::span<const uint8_t> document) {
  // A program that already carries a document gets the new one in its place.
  std::span<const uint8_t> base = program;
  DocumentBytes existing = LocateDocument(program);
  if (existing.origin == Origin::Packed) base = program.first(size_t(existing.bytes.data() - program.data()));
  std::vector<uint8_t> out(base.begin(), base.end());
  uint64_t offset = out.size(), length = document.size();
  out.insert(out.end(), document.begin(), document.end());
  const auto* o = reinterpret_cast<const uint8_t*>(&offset);
  const auto* l = reinterpret_cast<const uint8_t*>(&length);
  out.insert(out.end(), o, o + 8);
  out.insert(out.end(), l, l + 8);
  out.insert(out.end(), kPackMagic, kPackMagic + 8);
  return out;
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  auto fail = [&](const std::string& why) -> std::runtime_error {
    return std::runtime_error("cannot read \"" + path.string() + "\": " + why);
  };
  // Non-blocking open, so a FIFO named by mistake fails here instead of waiting
  // for a writer that never comes; only regular files are read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open \"" + path.string() + "\": " + std::strerror(errno));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) throw fail("it is a folder, not a file");
  if (!S_ISREG(st.st_mode)) throw fail("it is not a regular file (a pipe, socket or device)");
  if (uint64_t(st.st_size) > kMaxReadBytes) throw fail("it is larger than 2 GiB");
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw fail(std::strerror(errno));
    if (n == 0) throw fail("the file became shorter while it was read");
    done += size_t(n);
  }
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& given, std::span<const uint8_t> bytes, bool executable) {
  const std::filesystem::path path = FollowLinks(given);
  auto error = [&](int err) {
    return std::runtime_error("cannot write \"" + given.string() + "\": " + std::strerror(err));
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode))
      throw std::runtime_error("cannot write \"" + given.string() + "\": it is a folder, not a file");
    // A device or a pipe is written into, never replaced: a pipe waits for
    // its reader as any program writing to it would; a socket is refused.
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw error(errno);
    bool ok = WriteAll(fd, bytes);
    int err = errno;
    if (::close(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (!ok) throw error(err);
    return;
  }
  // A regular file (or none yet) is written beside the target and renamed, so a
  // failed write never leaves half a file; the partial file goes too.
  std::filesystem::path tmp = path;
  tmp += ".part";
  auto fail = [&](int err) {
    ::unlink(tmp.c_str());
    return error(err);
  };
  // Not through a link, and only into a regular file, whatever lies at ".part".
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                  executable ? 0777 : 0666);
  auto inTheWay = [&] {
    return std::runtime_error("cannot write \"" + given.string() + "\": \"" + tmp.string() +
                              "\" is in the way and is not a regular file");
  };
  if (fd < 0) throw errno == ELOOP ? inTheWay() : error(errno);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw inTheWay();
  }
  bool ok = WriteAll(fd, bytes);
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) throw fail(err);
  if (::rename(tmp.c_str(), path.c_str()) != 0) throw fail(errno);
}

}  // namespace mirevale
