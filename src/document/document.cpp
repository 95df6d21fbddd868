#include "document/document.h"

#include "archive/binary_reader.h"
#include "archive/binary_writer.h"
#include "document/class_table.h"

namespace mirevale {

void Document::Visit(Archive& ar) {
  ds_string header = kDocumentHeader;
  ar.Str("header", header);  // never compared
  VisitSection(ar, *root);
  VisitSection(ar, store);
}

Document ReadDocument(std::span<const uint8_t> bytes) {
  Document doc;
  BinaryReader reader(bytes, &SceneClasses());
  doc.Visit(reader);
  doc.trailingBytes = reader.remaining();
  for (const auto& slide : doc.root->slides) {
    for (auto* list : {&slide->constructors, &slide->otherConstructors})
      for (const auto& c : *list) c->ImportInlinePictures(doc.store);
  }
  return doc;
}

std::vector<uint8_t> WriteDocument(Document& doc) {
  BinaryWriter writer;
  doc.Visit(writer);
  return std::move(writer.bytes());
}

Json DocumentToJson(Document& doc, bool withData) {
  JsonWriter writer(withData);
  doc.Visit(writer);
  return std::move(writer.root());
}

Document DocumentFromJson(const Json& json, const std::filesystem::path& baseDir) {
  if (!json.is_object()) throw DocumentError("in JSON: the scene must be an object");
  Document doc;
  JsonReader reader(json, baseDir, &SceneClasses());
  doc.Visit(reader);
  reader.Finish();
  return doc;
}

}  // namespace mirevale
