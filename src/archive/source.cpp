#include "archive/source.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "archive/archive.h"
#include "archive/pe_reader.h"

namespace mirevale {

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
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot open \"" + path.string() + "\": " + std::strerror(errno));
  std::streamoff size = in.tellg();
  if (size < 0) throw std::runtime_error("cannot read \"" + path.string() + "\"");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) throw std::runtime_error("cannot read \"" + path.string() + "\"");
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  // Written beside the target and renamed, so a failed write never leaves half a file.
  std::filesystem::path tmp = path;
  tmp += ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write \"" + path.string() + "\": " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write \"" + path.string() + "\": " + std::strerror(errno));
  }
  std::filesystem::rename(tmp, path);
}

}  // namespace mirevale
