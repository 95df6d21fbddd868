/*
 * Loads what a command plays, either a file or the built-in demo, and hands its module resources
 * out as a lookup. The file's bytes stay in `storage` because the document span points into them
 * or into what DocumentInFile rebuilt there.
 */
#include "cli/scene_input.h"

#include "cli/commands.h"
#include "demo/demo_document.h"
#include "archive/archive.h"
#include "archive/source.h"
#include "document/document_file.h"

namespace mirevale::cli {

bool LoadSceneInput(const std::string& path, const std::string& commonRes, SceneInput& out, std::string* error,
                    std::string* warning) {
  if (path.empty()) {
    out.document = DemoDocument();
  } else {
    try {
      out.storage = ReadFileBytes(path);
      out.document = DocumentInFile(out.storage, std::filesystem::path(path).parent_path());
    } catch (const DocumentError& e) {
      *error = std::string(kWrongFormat) + "\n" + path + ": " + e.what();
      return false;
    } catch (const std::exception& e) {
      // The file could not be read at all: its format is not what is wrong.
      *error = e.what();
      return false;
    }
  }
  std::optional<std::filesystem::path> dll;
  if (!commonRes.empty()) dll = commonRes;
  else if (!path.empty()) dll = CommonResBeside(path);
  // A failed SetCommonResPath only fills *warning; the load still succeeds.
  if (dll && !out.resources->SetCommonResPath(*dll, warning)) {
    // The built-in pack keeps answering.
  }
  return true;
}

ModuleLookup SceneInput::Modules(gfx::Log& log) const {
  // The lambda copies the shared_ptr, so the resources outlive this SceneInput. `log` is held by
  // reference and must outlive the lookup.
  return [res = resources, &log](std::u16string_view name, const ResourceId& type, uint32_t id) {
    return res->Find(name, type, id, &log);
  };
}

}  // namespace mirevale::cli
