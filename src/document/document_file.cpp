#include "document/document_file.h"

#include <string>

#include "archive/source.h"
#include "document/document.h"
#include "scene/scene_context.h"

namespace mirevale {

bool IsJsonScene(std::span<const uint8_t> bytes) {
  size_t i = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return i < bytes.size() && bytes[i] == '{';
}

std::span<const uint8_t> DocumentInFile(std::vector<uint8_t>& storage, const std::filesystem::path& baseDir) {
  if (!IsJsonScene(storage)) return LocateDocument(storage).bytes;
  try {
    // Converted in a scene of its own: the same JSON gives the same bytes
    // whatever ran before it in this process.
    StandaloneScene scene;
    Json json = ParseJson(storage);
    Document doc = DocumentFromJson(json, baseDir);
    storage = WriteDocument(doc);
  } catch (const std::exception& e) {
    throw DocumentError(std::string("this JSON scene cannot be used: ") + e.what());
  }
  return storage;
}

}  // namespace mirevale
