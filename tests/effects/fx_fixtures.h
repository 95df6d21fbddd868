// Hand-made base sections shared by the effect and layer fixtures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "archive/binary_reader.h"
#include "document/byte_builder.h"
#include "archive/item.h"

namespace mirevale::test {

// GUID picture reference: GUID text, name, flag byte.
inline Bytes& GuidRef(Bytes& b, const std::u16string& text, const std::u16string& name, bool flag) {
  return b.str(text).str(name).u8(flag ? 1 : 0);
}

// Reads one object of `family` and checks that every byte was used.
template <class T>
std::shared_ptr<T> ReadObject(const Bytes& b, Family family) {
  BinaryReader r(b.get());
  std::shared_ptr<DS_IOF_Item> obj;
  r.Object("object", family, obj);
  EXPECT_EQ(r.remaining(), 0u) << "bytes left after the object";
  auto typed = std::dynamic_pointer_cast<T>(obj);
  EXPECT_NE(typed, nullptr) << "the registry made another class";
  return typed;
}

// The DS_FX_Constructor section as a document stores it.
struct FxSection {
  uint32_t version = 3;
  uint32_t speed = 60;
  int32_t backgroundCopy = 1;
  std::u16string guid = u"{00112233-4455-6677-8899-AABBCCDDEEFF}";
  std::u16string maskName = u"mask";
  bool maskFlag = false;
  std::u16string effectPath = u"effect.fxo";
  int64_t effectStamp = 42;
  uint32_t scale = 25;         // v >= 2
  float quadBase = 1.0f;       // v >= 3: corner coordinates quadBase, quadBase + 1, ...
  int32_t reserved = 9;        // v >= 3
  std::u16string name = u"Glow";
};

inline Bytes& AppendFx(Bytes& b, const FxSection& s) {
  b.header(u"DS_FX_Constructor", s.version).u32(s.speed).i32(s.backgroundCopy);
  GuidRef(b, s.guid, s.maskName, s.maskFlag).link(s.effectPath, s.effectStamp);
  if (s.version >= 2) b.u32(s.scale);
  if (s.version >= 3) {
    for (int i = 0; i < 12; ++i) b.f32(s.quadBase + float(i));
    b.i32(s.reserved);
  }
  return b.header(u"DS_ABObj_Constructor", 1).str(s.name);
}

}  // namespace mirevale::test
