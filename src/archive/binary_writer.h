// Writes a document in its stored form; each class writes its newest layout.
#pragma once

#include <vector>

#include "archive/archive.h"

namespace mirevale {

// Writes fields in visit order into an in-memory vector. Field names are ignored, and the list,
// element and group markers write nothing, so the stored form holds only the values.
class BinaryWriter : public Archive {
 public:
  bool Reading() const override { return false; }
  void U8(const char*, uint8_t& v) override { Put(&v, 1); }
  // Stored as exactly 0 or 1, while the reader accepts any non-zero byte as true.
  void Bool(const char*, bool& v) override {
    uint8_t b = v ? 1 : 0;
    Put(&b, 1);
  }
  void I32(const char*, int32_t& v) override { Put(&v, 4); }
  void U32(const char*, uint32_t& v) override { Put(&v, 4); }
  void I64(const char*, int64_t& v) override { Put(&v, 8); }
  void F32(const char*, float& v) override { Put(&v, 4); }
  void Pt(const char*, Point& v) override {
    Put(&v.x, 4);
    Put(&v.y, 4);
  }
  void Str(const char* name, ds_string& v) override;
  void Buffer(const char* name, DS_DataBuffer& v) override;
  void Section(const char16_t* cls, uint32_t newest, FunctionRef<void(uint32_t)> visit) override;
  void Object(const char* name, Family family, std::shared_ptr<DS_IOF_Item>& obj) override;
  uint32_t BeginList(const char* name, uint32_t count, size_t minElementBytes) override;
  void BeginElement(uint32_t) override {}
  void EndElement() override {}
  void EndList() override {}
  void BeginGroup(const char*) override {}
  void EndGroup() override {}

  // Writes a string in its stored form.
  void PutString(std::u16string_view s);
  // The bytes written so far, as a mutable reference, so callers can take them or change them.
  std::vector<uint8_t>& bytes() { return out_; }

 private:
  void Put(const void* p, size_t n);
  // Grows with each Put; the writer never clears it.
  std::vector<uint8_t> out_;
};

}  // namespace mirevale
