#include "app/document_source.h"

#include "archive/source.h"

namespace mirevale::app {

std::span<const uint8_t> FindDocument(const std::string& file, const std::string& self,
                                      std::vector<uint8_t>& storage) {
  if (!file.empty()) {
    storage = ReadFileBytes(file);
    return LocateDocument(storage).bytes;
  }
  try {
    storage = ReadFileBytes(self);
  } catch (const std::exception&) {
    return {};  // the program cannot read itself: nothing packed to find
  }
  DocumentBytes found = LocateDocument(storage);
  if (found.origin == Origin::Packed) return found.bytes;
  storage.clear();
  storage.shrink_to_fit();
  return {};
}

}  // namespace mirevale::app
