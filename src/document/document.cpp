/*
 * Converts a Document to and from stored bytes, JSON text and parsed JSON. Each direction runs the
 * same Document::Visit with a different Archive (binary reader or writer, JSON writer or reader),
 * so the field order in Visit sets every format at once. Both binary directions refuse documents
 * over kMaxDocumentBytes.
 */
#include "document/document.h"

#include <sstream>

#include "archive/binary_reader.h"
#include "archive/binary_writer.h"
#include "document/class_table.h"

namespace mirevale {

void Document::Visit(Archive& ar) {
  ds_string header = kDocumentHeader;
  // When reading, the header goes into a local and is dropped. When writing, that local holds
  // kDocumentHeader, so the constant is what gets written.
  ar.Str("header", header);  // never compared
  VisitSection(ar, *root);
  VisitSection(ar, store);
}

Document ReadDocument(std::span<const uint8_t> bytes) {
  if (bytes.size() > kMaxDocumentBytes)
    throw DocumentError("the document is " + std::to_string(bytes.size() >> 20) + " MiB; a document carries at most " +
                        kMaxDocumentText);
  Document doc;
  BinaryReader reader(bytes, &SceneClasses());
  doc.Visit(reader);
  doc.trailingBytes = reader.remaining();
  // This runs after Visit because the store is the last section read. Constructors in both lists
  // of each slide move their inline pictures into the store.
  for (const auto& slide : doc.root->slides) {
    for (auto* list : {&slide->constructors, &slide->otherConstructors})
      for (const auto& c : *list) c->ImportInlinePictures(doc.store);
  }
  return doc;
}

std::vector<uint8_t> WriteDocument(Document& doc) {
  BinaryWriter writer;
  doc.Visit(writer);
  // What a reader would refuse is not written.
  if (writer.bytes().size() > kMaxDocumentBytes)
    throw DocumentError("the document would be " + std::to_string(writer.bytes().size() >> 20) +
                        " MiB; a document carries at most " + kMaxDocumentText);
  return std::move(writer.bytes());
}

void WriteDocumentJson(Document& doc, bool withData, std::ostream& out) {
  JsonWriter writer(out, withData);
  doc.Visit(writer);
  writer.Finish();
}

Json DocumentToJson(Document& doc, bool withData) {
  std::ostringstream text;
  WriteDocumentJson(doc, withData, text);
  const std::string& s = text.str();
  // Round-tripping through text makes the Json exactly what WriteDocumentJson prints.
  return ParseJson({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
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
