#include "params/audio_file.h"

#include <fstream>

namespace mirevale {

void DS_AudioFile::Visit(Archive& ar, uint32_t) {
  ar.Str("name", name);
  ar.Buffer("data", data);
}

namespace {

// The file-name part of a stored path (after its last backslash or slash),
// reduced to characters safe in a file name. Never empty, never "." or "..".
std::string SafeBaseName(const ds_string& path) {
  size_t cut = path.find_last_of(u"\\/");
  std::string base = ToUtf8(cut == ds_string::npos ? std::u16string_view(path) : std::u16string_view(path).substr(cut + 1));
  for (char& c : base)
    if (c == '\0' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
  if (base.empty() || base == "." || base == "..") base = "music";
  return base;
}

}  // namespace

void DS_AudioFile::PrepareForPlayback(const std::filesystem::path& tempDir) {
  if (data.bytes.empty()) return;
  std::error_code ec;
  std::filesystem::path stored = std::filesystem::u8path(ToUtf8(data.name));
  if (!data.name.empty() && std::filesystem::is_regular_file(stored, ec)) {
    data.bytes.clear();
    data.bytes.shrink_to_fit();
    return;
  }
  // Two files of one name (from different folders) must not overwrite each other.
  std::filesystem::path base = std::filesystem::u8path(SafeBaseName(data.name));
  std::filesystem::path target = tempDir / base;
  for (int n = 2; std::filesystem::exists(target, ec); ++n)
    target = tempDir / (base.stem().string() + "-" + std::to_string(n) + base.extension().string());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.bytes.data()), std::streamsize(data.bytes.size()));
  out.close();
  data.name = FromUtf8(target.string());
  data.bytes.clear();
  data.bytes.shrink_to_fit();
}

}  // namespace mirevale
