/*
 * Appends the stored form to a growing byte vector: primitives as raw little-endian bytes, strings
 * with a marker and a length prefix, and sections and objects with their class name and newest
 * version ahead of their fields.
 */
#include "archive/binary_writer.h"

#include <cstring>

#include "archive/item.h"

namespace mirevale {

void BinaryWriter::Put(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  out_.insert(out_.end(), b, b + n);
}

void BinaryWriter::PutString(std::u16string_view s) {
  // These are the three marker bytes that the reader skips without checking.
  const uint8_t marker[3] = {0xFF, 0xFE, 0xFF};
  Put(marker, 3);
  size_t n = s.size();
  // Lengths below 255 take one byte; lengths from 255 to 65534 take 255 and then 16 bits; larger
  // ones take 255, then 65535, then 32 bits, matching what BinaryReader::Str expects.
  if (n < 255) {
    uint8_t l = uint8_t(n);
    Put(&l, 1);
  } else {
    uint8_t l = 255;
    Put(&l, 1);
    if (n < 65535) {
      uint16_t m = uint16_t(n);
      Put(&m, 2);
    } else {
      uint16_t m = 65535;
      uint32_t big = uint32_t(n);
      Put(&m, 2);
      Put(&big, 4);
    }
  }
  Put(s.data(), n * 2);
}

void BinaryWriter::Str(const char*, ds_string& v) { PutString(v); }

void BinaryWriter::Buffer(const char*, DS_DataBuffer& v) {
  uint32_t n = uint32_t(v.bytes.size());
  Put(&n, 4);
  Put(v.bytes.data(), n);
  PutString(v.name);
}

void BinaryWriter::Section(const char16_t* cls, uint32_t newest, FunctionRef<void(uint32_t)> visit) {
  PutString(cls);
  Put(&newest, 4);
  visit(newest);
}

void BinaryWriter::Object(const char* name, Family, std::shared_ptr<DS_IOF_Item>& obj) {
  if (!obj) throw DocumentError(std::string("cannot write ") + name + ": no object");
  PutString(obj->ClassName());
  uint32_t v = obj->NewestVersion();
  Put(&v, 4);
  obj->Visit(*this, v);
}

uint32_t BinaryWriter::BeginList(const char*, uint32_t count, size_t) {
  Put(&count, 4);
  return count;
}

}  // namespace mirevale
