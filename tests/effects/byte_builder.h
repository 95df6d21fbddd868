// A tiny builder of stored bytes for hand-made document fixtures. It knows the
// primitive forms only, never our writer, so fixtures check the reader against
// the layout itself.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "document/binary_reader.h"
#include "document/item.h"

namespace mirevale::testing {

class Bytes {
 public:
  Bytes& U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Bytes& I32(int32_t v) { return Raw(&v, 4); }
  Bytes& U32(uint32_t v) { return Raw(&v, 4); }
  Bytes& I64(int64_t v) { return Raw(&v, 8); }
  Bytes& F32(float v) { return Raw(&v, 4); }
  Bytes& Vec3(float x, float y, float z) { return F32(x).F32(y).F32(z); }
  // String form: FF FE FF, a length byte (short strings), UTF-16LE units.
  Bytes& Str(std::u16string_view s) {
    U8(0xFF).U8(0xFE).U8(0xFF).U8(uint8_t(s.size()));
    for (char16_t c : s) U8(uint8_t(c & 0xFF)).U8(uint8_t(c >> 8));
    return *this;
  }
  // Object or section header: class name, version.
  Bytes& Header(std::u16string_view cls, uint32_t version) { return Str(cls).U32(version); }
  // File link: path, 64-bit stamp.
  Bytes& Link(std::u16string_view path, int64_t stamp) { return Str(path).I64(stamp); }
  // GUID picture reference: GUID text, name, flag byte.
  Bytes& GuidRef(std::u16string_view text, std::u16string_view name, bool flag) {
    return Str(text).Str(name).U8(flag ? 1 : 0);
  }
  // A DS_2D_Light section of version 1 (no fields).
  Bytes& PlainLayerSection() { return Header(u"DS_2D_Light", 1); }

  std::vector<uint8_t> bytes;

 private:
  Bytes& Raw(const void* p, size_t n) {
    auto b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
    return *this;
  }
};

// Reads one object of `family` and checks that every byte was used.
template <class T>
std::shared_ptr<T> ReadObject(const Bytes& b, Family family) {
  BinaryReader r(b.bytes);
  std::shared_ptr<DS_IOF_Item> obj;
  r.Object("object", family, obj);
  EXPECT_EQ(r.remaining(), 0u) << "bytes left after the object";
  auto typed = std::dynamic_pointer_cast<T>(obj);
  EXPECT_NE(typed, nullptr) << "the registry made another class";
  return typed;
}

}  // namespace mirevale::testing
