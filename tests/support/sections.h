// Stored sections built by hand on the byte builder, independent of the project's
// writer, and readers that check a fixture was used up. Shared by every family.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/binary_reader.h"
#include "archive/item.h"
#include "document/class_table.h"
#include "support/byte_builder.h"

namespace mirevale::test {

// A resource data record: id, module, then the buffer (count, bytes, name).
inline Bytes& ResData(Bytes& b, uint32_t id, const std::u16string& module, const std::vector<uint8_t>& data,
                      const std::u16string& bufferName) {
  return b.u32(id).str(module).u32(uint32_t(data.size())).append(data).str(bufferName);
}

// The constructor base section: header, then the name.
inline Bytes& ConstructorSection(Bytes& b, const std::u16string& name) {
  return b.header(u"DS_ABObj_Constructor", 1).str(name);
}

// A version 2 placement section: rectangle, fractions, option, speed, then the
// constructor section.
inline Bytes& PlacementSection(Bytes& b, const int32_t (&rect)[6], const float (&fractions)[4], bool option,
                               uint32_t speed, const std::u16string& name) {
  b.header(u"DS_ViewObjCtrl", 2);
  for (int32_t v : rect) b.i32(v);
  for (float f : fractions) b.f32(f);
  b.u8(option ? 1 : 0).u32(speed);
  return ConstructorSection(b, name);
}

// The usual placement: the whole view (fractions 0..1), no option.
inline Bytes& ViewSection(Bytes& b, const std::u16string& name, uint32_t speed = 50) {
  return PlacementSection(b, {0, 0, 0, 0, 0, 0}, {0, 1, 0, 1}, false, speed, name);
}

// GUID picture reference: GUID text, name, flag byte.
inline Bytes& GuidRef(Bytes& b, const std::u16string& text, const std::u16string& name, bool flag) {
  return b.str(text).str(name).u8(flag ? 1 : 0);
}

// The DS_FX_Constructor section as a document stores it (effects and layers).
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
  return ConstructorSection(b, s.name);
}

// Reads one object of `family` and checks that every byte was used.
template <class T>
std::shared_ptr<T> ReadObject(const Bytes& b, Family family) {
  BinaryReader r(b.get(), &SceneClasses());
  std::shared_ptr<DS_IOF_Item> obj;
  r.Object("object", family, obj);
  EXPECT_EQ(r.remaining(), 0u) << "bytes left after the object";
  auto typed = std::dynamic_pointer_cast<T>(obj);
  EXPECT_NE(typed, nullptr) << "the registry made another class";
  return typed;
}

// Reads one constructor object; `left` receives the bytes it did not use.
template <class T>
std::shared_ptr<T> ReadConstructor(const Bytes& b, size_t* left = nullptr) {
  BinaryReader reader(b.get(), &SceneClasses());
  std::shared_ptr<DS_IOF_Item> item;
  reader.Object("constructor", Family::Constructor, item);
  if (left) *left = reader.remaining();
  return std::dynamic_pointer_cast<T>(item);
}

}  // namespace mirevale::test
