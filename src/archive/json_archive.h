// The document as JSON: every class by name, every field by a readable name.
//
// Objects are {"class": "DS_FishConstructor", ...fields..., "DS_BaseSpriteProp": {...}}:
// each base section is a member named by its class. Buffers (pictures, sounds,
// meshes) show their size and an FNV-1a hash, plus "base64" with their bytes
// when asked; when building, a buffer may name a "file" to carry instead.
// Fields absent from the JSON keep the class defaults.
#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <nlohmann/json.hpp>

#include "archive/archive.h"
#include "archive/archive_path.h"
#include "archive/registry.h"

namespace mirevale {

using Json = nlohmann::ordered_json;

// Writes the JSON text as the visit goes, in the layout of nlohmann's dump(2),
// so a large document never exists a second time as a tree of values.
class JsonWriter : public Archive {
 public:
  JsonWriter(std::ostream& out, bool withData);

  bool Reading() const override { return false; }
  void U8(const char* name, uint8_t& v) override { Scalar(name, v); }
  void Bool(const char* name, bool& v) override { Scalar(name, v); }
  void I32(const char* name, int32_t& v) override { Scalar(name, v); }
  void U32(const char* name, uint32_t& v) override { Scalar(name, v); }
  void I64(const char* name, int64_t& v) override { Scalar(name, v); }
  void F32(const char* name, float& v) override;
  void Pt(const char* name, Point& v) override;
  void Str(const char* name, ds_string& v) override;
  void Buffer(const char* name, DS_DataBuffer& v) override;
  void Section(const char16_t* cls, uint32_t newest, FunctionRef<void(uint32_t)> visit) override;
  void Object(const char* name, Family family, std::shared_ptr<DS_IOF_Item>& obj) override;
  uint32_t BeginList(const char* name, uint32_t count, size_t minElementBytes) override;
  void BeginElement(uint32_t index) override { frames_.push_back({Kind::Element}); }
  void EndElement() override;
  void EndList() override { Close(); }
  void BeginGroup(const char* name) override { Open(name, '{'); }
  void EndGroup() override { Close(); }

  // Closes the root object and ends the line.
  void Finish();

 private:
  // An open object or array, or a list element not yet written: an element
  // is whatever its visit gives it, one unnamed value (Written) or the object
  // its named fields make (ElementObject).
  enum class Kind { Object, Array, Element, Written, ElementObject };
  struct Frame {
    Kind kind;
    bool any = false;  // a member or item was written
  };
  // Writes what comes before a value named `name` (null: an array item).
  void Start(const char* name);
  void Open(const char* name, char bracket);
  void Close();
  void Scalar(const char* name, const Json& v);
  // A small value (a text, a point) written out member by member.
  void Value(const char* name, const Json& v);

  std::ostream& out_;
  bool withData_;
  std::vector<Frame> frames_;
  int depth_ = 0;  // open brackets
};

class JsonReader : public Archive {
 public:
  // `baseDir` resolves relative "file" paths of buffers. Objects are created
  // through `classes`; without it only plain values can be read.
  JsonReader(const Json& root, std::filesystem::path baseDir, const ClassTable* classes = nullptr)
      : baseDir_(std::move(baseDir)), classes_(classes) {
    Push(&root);
  }

  // After the visit: fails on top-level keys no field asked for (keys of
  // nested objects are checked as each one is left).
  void Finish();

  bool Reading() const override { return true; }
  void U8(const char* name, uint8_t& v) override;
  void Bool(const char* name, bool& v) override;
  void I32(const char* name, int32_t& v) override;
  void U32(const char* name, uint32_t& v) override;
  void I64(const char* name, int64_t& v) override;
  void F32(const char* name, float& v) override;
  void Pt(const char* name, Point& v) override;
  void Str(const char* name, ds_string& v) override;
  void Buffer(const char* name, DS_DataBuffer& v) override;
  void Section(const char16_t* cls, uint32_t newest, FunctionRef<void(uint32_t)> visit) override;
  void Object(const char* name, Family family, std::shared_ptr<DS_IOF_Item>& obj) override;
  uint32_t BeginList(const char* name, uint32_t count, size_t minElementBytes) override;
  void BeginElement(uint32_t index) override;
  void EndElement() override;
  void EndList() override;
  void BeginGroup(const char* name) override;
  void EndGroup() override;

 private:
  // The value of a field, or null when absent.
  const Json* Find(const char* name) const;
  template <class T>
  void Number(const char* name, T& v);
  [[noreturn]] void Fail(const char* field, const std::string& why) const;
  void Push(const Json* j);
  void Pop();

  std::filesystem::path baseDir_;
  size_t carried_ = 0;  // bytes of every buffer so far, bounded by kMaxDocumentBytes
  const ClassTable* classes_;
  std::vector<const Json*> stack_;
  // Per open object: the field names visits asked for.
  mutable std::vector<std::vector<std::string>> known_;
  ArchivePath path_;
};

// Arrays and objects within one another: a scene nests about ten deep, and
// text nested far deeper is refused before it could exhaust the stack of any
// code that walks it.
inline constexpr int kMaxJsonDepth = 256;

// `text` as JSON. Throws DocumentError saying where it stops being JSON, or
// where it nests deeper than kMaxJsonDepth; text beyond twice
// kMaxDocumentBytes (a whole document in base64) is refused unread.
Json ParseJson(std::span<const uint8_t> text);

// FNV-1a, 64-bit, as 16 hex digits: a fingerprint of a buffer's bytes.
std::string Fnv1a64Hex(const std::vector<uint8_t>& bytes);
std::string Base64Encode(const std::vector<uint8_t>& bytes);
// False on characters outside the base64 alphabet or bad padding.
bool Base64Decode(std::string_view text, std::vector<uint8_t>& out);

}  // namespace mirevale
