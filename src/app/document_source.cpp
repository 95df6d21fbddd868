/*
 * Finds the document bytes to play. The order is a named file, then one packed into the program
 * itself, then the remembered scene. Returned spans point into the caller's `storage`, which must
 * outlive them. ChooseDocument lets a named file's errors throw. A remembered scene that is gone
 * or unreadable instead yields an empty result with a fallback message, so the demo plays.
 */
#include "app/document_source.h"

#include <filesystem>

#include "app/player_log.h"
#include "archive/archive.h"
#include "archive/source.h"
#include "document/document.h"
#include "document/document_file.h"
#include "scene/scene_context.h"

namespace mirevale::app {

std::span<const uint8_t> FindDocument(const std::string& file, const std::string& self,
                                      std::vector<uint8_t>& storage) {
  if (!file.empty()) {
    storage = ReadFileBytes(file);
    std::span<const uint8_t> doc = DocumentInFile(storage, std::filesystem::path(file).parent_path());
    // An empty file is a broken document, not a wish for the demo.
    if (doc.empty()) throw DocumentError("the document is empty (0 bytes)");
    return doc;
  }
  try {
    storage = ReadFileBytes(self);
  } catch (const std::exception&) {
    return {};  // the program cannot read itself: nothing packed to find
  }
  // Only a packed origin counts; anything else means there is no document in the program.
  DocumentBytes found = LocateDocument(storage);
  if (found.origin == Origin::Packed) {
    if (found.bytes.empty()) throw DocumentError("the packed document is empty (0 bytes)");
    return found.bytes;
  }
  // The program's own bytes are released, so they are not kept for the whole run.
  storage.clear();
  storage.shrink_to_fit();
  return {};
}

PlayedDocument ChooseDocument(const std::string& file, const std::string& self, const std::string& remembered,
                              std::vector<uint8_t>& storage) {
  // Errors in a named file propagate: no demo fallback for what the user asked for.
  if (!file.empty()) return {FindDocument(file, self, storage), file, false};
  if (std::span<const uint8_t> packed = FindDocument("", self, storage); !packed.empty()) return {packed, "", true};
  // Nothing remembered: an empty result with no fallback text, which means the demo plays with no
  // warning.
  if (remembered.empty()) return {};
  auto demo = [&](const std::string& why) {
    PlayedDocument none;
    none.fallback = "the scene played last, \"" + remembered + "\", " + why + "; playing the demo scene";
    Say(gfx::LogLevel::Warning, none.fallback);
    storage.clear();
    return none;
  };
  std::error_code ec;
  if (!std::filesystem::exists(remembered, ec)) return demo("is gone");
  try {
    PlayedDocument played{FindDocument(remembered, self, storage), remembered, false};
    StandaloneScene scene;
    ReadDocument(played.bytes);  // read here, so that a broken one falls back like a missing one
    return played;
  } catch (const std::exception& e) {
    return demo(std::string("cannot be played (") + e.what() + ")");
  }
}

}  // namespace mirevale::app
