#include "store/module_resources.h"

#include <system_error>

#include "archive/source.h"
#include "pack/builtin_pack.h"

namespace mirevale {
namespace {

char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The pack's type for a resource type, if it is one a module is asked for.
std::optional<resources::PackType> PackTypeOf(const ResourceId& type) {
  if (const auto* n = std::get_if<uint16_t>(&type)) {
    if (*n == kRtRcData) return resources::PackType::RcData;
  } else if (EqualsIgnoringCase(std::get<std::u16string>(type), u"DDS")) {
    return resources::PackType::Dds;
  }
  return std::nullopt;
}

}  // namespace

bool IsCommonRes(std::u16string_view moduleName) {
  size_t slash = moduleName.find_last_of(u"\\/");
  std::u16string_view file = slash == std::u16string_view::npos ? moduleName : moduleName.substr(slash + 1);
  return EqualsIgnoringCase(file, kCommonResModule);
}

bool ModuleResources::SetCommonResPath(const std::filesystem::path& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "common_res.dll \"" + path.string() + "\": " + why;
    return false;
  };
  std::error_code ec;
  // Only regular files: opening a pipe or a device could block or never end.
  if (!std::filesystem::is_regular_file(path, ec)) return fail("not a readable file");
  uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return fail(ec.message());
  if (size > kMaxCommonResBytes) return fail("larger than " + std::to_string(kMaxCommonResBytes >> 20) + " MiB");
  try {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    auto pe = std::make_unique<PeFile>(bytes);
    // The type directories are checked now, so a broken file is reported here
    // rather than skipped quietly at every look-up.
    pe->FindResource(std::u16string(u"DDS"), uint16_t(1));
    pe->FindResource(kRtRcData, uint16_t(1));
    bytes_ = std::move(bytes);  // the vector's buffer, which `pe` reads, moves with it
    pe_ = std::move(pe);
    path_ = path.string();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return true;
}

std::optional<std::span<const uint8_t>> ModuleResources::Find(std::u16string_view moduleName, const ResourceId& type,
                                                              uint32_t id, gfx::Log* log) const {
  if (!IsCommonRes(moduleName)) return std::nullopt;
  std::optional<resources::PackType> packType = PackTypeOf(type);
  if (!packType) return std::nullopt;
  std::span<const uint8_t> builtin = resources::BuiltinResource(*packType, id);
  if (pe_ && id <= 0xFFFF) {
    try {
      if (auto found = pe_->FindResource(type, uint16_t(id))) return found;
    } catch (const PeError& e) {
      // A damaged entry of the real file: the pack's copy is the best we have.
      if (log)
        log->Problem("common_res.dll \"" + path_ + "\", " + (*packType == resources::PackType::Dds ? "DDS " : "RCDATA ") +
                     std::to_string(id) + ": " + e.what() + (builtin.empty() ? "" : " (using the built-in copy)"));
    }
  }
  if (builtin.empty()) return std::nullopt;
  return builtin;
}

std::optional<std::filesystem::path> CommonResBeside(const std::filesystem::path& document) {
  std::filesystem::path dir = document.parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  if (std::filesystem::is_regular_file(dir / "common_res.dll", ec)) return dir / "common_res.dll";
  std::optional<std::filesystem::path> best;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    std::error_code typeError;
    if (!IsCommonRes(p.filename().u16string()) || !it->is_regular_file(typeError)) continue;
    // Of several spellings, always the same one.
    if (!best || p.filename() < best->filename()) best = p;
  }
  return best;
}

}  // namespace mirevale
