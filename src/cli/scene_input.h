// The document a command plays: a file (document, packed player or Windows
// executable) or the built-in demo, and where its module pictures come from.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "store/module_resources.h"
#include "store/resource_store.h"

namespace mirevale::cli {

struct SceneInput {
  std::vector<uint8_t> storage;
  std::span<const uint8_t> document;
  std::shared_ptr<ModuleResources> resources = std::make_shared<ModuleResources>();
  // The module look-up a scene loads with; damaged entries are said in `log`.
  ModuleLookup Modules(gfx::Log& log) const;
};

// `path` empty: the built-in demo scene. Module resources: `commonRes` when
// given, else a common_res.dll beside the document, else the built-in pack.
// False with *error when the document cannot be read; a bad common_res.dll
// is only a warning (in *warning).
bool LoadSceneInput(const std::string& path, const std::string& commonRes, SceneInput& out, std::string* error,
                    std::string* warning);

}  // namespace mirevale::cli
