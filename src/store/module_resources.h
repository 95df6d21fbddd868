// Resources of modules named by documents. "common_res.dll" is answered by a
// real common_res.dll (a Windows PE file) when one was given, and by the
// built-in pack for every resource that file does not hold.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/pe_reader.h"
#include "gfx/log.h"

namespace mirevale {

inline constexpr char16_t kCommonResModule[] = u"common_res.dll";

// A common_res.dll larger than this is refused before it is read.
inline constexpr uintmax_t kMaxCommonResBytes = 256u << 20;

class ModuleResources {
 public:
  // Reads a real common_res.dll, replacing one read before. On failure returns
  // false with *error naming the file and the fault, and nothing changes (the
  // built-in pack alone keeps answering if no file was read before).
  bool SetCommonResPath(const std::filesystem::path& path, std::string* error);
  bool HasCommonRes() const { return pe_ != nullptr; }

  // Resource `id` of `type` of the module named `moduleName` (a file name or a
  // path; compared by file name without regard to ASCII case). Only
  // "common_res.dll" is known; an empty name (the document's own program) and
  // every other module give nullopt. The bytes stay valid while this object
  // lives and no other file is read into it. A damaged entry of the real file
  // is answered by the pack's copy and said in `log`, when one is given.
  std::optional<std::span<const uint8_t>> Find(std::u16string_view moduleName, const ResourceId& type,
                                               uint32_t id, gfx::Log* log = nullptr) const;

 private:
  std::vector<uint8_t> bytes_;
  std::unique_ptr<PeFile> pe_;
  std::string path_;  // of the file read, for messages
};

// True when `moduleName` names common_res.dll: its last path part (after "\" or
// "/") equals "common_res.dll" without regard to ASCII case.
bool IsCommonRes(std::u16string_view moduleName);

// A common_res.dll in the folder of `document`, found without regard to the
// case of its name (a copy from Windows may be "Common_Res.DLL").
std::optional<std::filesystem::path> CommonResBeside(const std::filesystem::path& document);

}  // namespace mirevale
