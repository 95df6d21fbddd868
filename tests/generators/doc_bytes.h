// Stored pieces that the generator, 3D object and sound fixtures share, built by
// hand on the shared byte builder, independent of the project's writer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "archive/binary_reader.h"
#include "document/byte_builder.h"
#include "archive/item.h"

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

// Reads one constructor object; `left` receives the bytes it did not use.
template <class T>
std::shared_ptr<T> ReadConstructor(const Bytes& b, size_t* left = nullptr) {
  BinaryReader reader(b.get());
  std::shared_ptr<DS_IOF_Item> item;
  reader.Object("constructor", Family::Constructor, item);
  if (left) *left = reader.remaining();
  return std::dynamic_pointer_cast<T>(item);
}

}  // namespace mirevale::test
