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

void WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  // Written beside the target and renamed, so a failed write never leaves half
  // a file; the partial file goes too.
  std::filesystem::path tmp = path;
  tmp += ".part";
  auto fail = [&](int err) {
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    return std::runtime_error("cannot write \"" + path.string() + "\": " + std::strerror(err));
  };
  FILE* out = std::fopen(tmp.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write \"" + path.string() + "\": " + std::strerror(errno));
  // An empty span may carry a null pointer, which fwrite must not be given.
  bool ok = (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size()) && std::fflush(out) == 0;
  int err = errno;
  if (std::fclose(out) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) throw fail(err ? err : EIO);
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) throw fail(ec.value());
}

}  // namespace mirevale
