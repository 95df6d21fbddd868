// A whole scene document: header, root slide show (slides and music), resource store.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

#include "archive/json_archive.h"
#include "params/res_manager.h"
#include "scene/slide_show.h"

namespace mirevale {

inline constexpr char16_t kDocumentHeader[] = u"RVL v 4.0.0";

struct Document {
  std::shared_ptr<DS_SlideShow_Light> root = std::make_shared<DS_SlideShow_Light>();
  DS_DocResManager store;
  // Bytes after the last store section when read (a document has none).
  size_t trailingBytes = 0;

  // Header (read and discarded), root, store.
  void Visit(Archive& ar);
};

// Reads a document from its stored bytes. Throws DocumentError naming the byte
// offset and the field on any fault.
Document ReadDocument(std::span<const uint8_t> bytes);
std::vector<uint8_t> WriteDocument(Document& doc);

// The document as JSON text (layout of dump(2), a line end after it), written
// as it is visited: its memory stays that of the document.
void WriteDocumentJson(Document& doc, bool withData, std::ostream& out);
Json DocumentToJson(Document& doc, bool withData);
// `baseDir` resolves buffers given as relative file paths. Throws DocumentError.
Document DocumentFromJson(const Json& json, const std::filesystem::path& baseDir);

}  // namespace mirevale
