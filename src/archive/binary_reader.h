// Reads a document's bytes. Every read is bounded by the bytes that remain;
// counts and lengths are checked before anything is allocated. A short or
// corrupt document is a DocumentError naming the byte offset and the field.
#pragma once

#include <span>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_path.h"
#include "archive/registry.h"

namespace mirevale {

class BinaryReader : public Archive {
 public:
  // Objects are created through `classes`; without it only plain values can be read.
  explicit BinaryReader(std::span<const uint8_t> bytes, const ClassTable* classes = nullptr)
      : bytes_(bytes), classes_(classes) {}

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

  size_t offset() const { return pos_; }
  size_t remaining() const { return bytes_.size() - pos_; }

  // Throws a DocumentError at the current offset, naming `field` within the
  // current path.
  [[noreturn]] void Fail(const char* field, const std::string& why) const;

 private:
  void Take(const char* name, void* dst, size_t n);

  std::span<const uint8_t> bytes_;
  const ClassTable* classes_;
  size_t pos_ = 0;
  ArchivePath path_;
};

}  // namespace mirevale
