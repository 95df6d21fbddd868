/*
 * Reads the stored form through the Archive interface by advancing one offset through a byte span,
 * while an ArchivePath tracks where the reader is so each failure can name its field. Every
 * primitive goes through Take, which checks the bytes left before copying; strings, buffers and
 * lists check their lengths or counts before anything is allocated. Sections and objects read a
 * class name and a version, then hand that version to the visitor; objects are created from the
 * class table by name. Failure throws a DocumentError, and several paths first rewind the offset
 * so the message points at the start of the bad value.
 */
#include "archive/binary_reader.h"

#include <bit>
#include <cstring>

#include "archive/item.h"
#include "archive/registry.h"

namespace mirevale {

// Primitives are copied with memcpy straight into native integers and floats, which yields the
// stored little-endian values only on a little-endian host.
static_assert(std::endian::native == std::endian::little, "documents are little-endian; add byte swapping here");

void BinaryReader::Take(const char* name, void* dst, size_t n) {
  if (remaining() < n)
    Fail(name, "needs " + std::to_string(n) + " bytes, " + std::to_string(remaining()) + " remain");
  std::memcpy(dst, bytes_.data() + pos_, n);
  pos_ += n;
}

void BinaryReader::U8(const char* name, uint8_t& v) { Take(name, &v, 1); }

void BinaryReader::Bool(const char* name, bool& v) {
  uint8_t b;
  Take(name, &b, 1);
  v = b != 0;
}

void BinaryReader::I32(const char* name, int32_t& v) { Take(name, &v, 4); }
void BinaryReader::U32(const char* name, uint32_t& v) { Take(name, &v, 4); }
void BinaryReader::I64(const char* name, int64_t& v) { Take(name, &v, 8); }
void BinaryReader::F32(const char* name, float& v) { Take(name, &v, 4); }

void BinaryReader::Pt(const char* name, Point& v) {
  Take(name, &v.x, 4);
  Take(name, &v.y, 4);
}

void BinaryReader::Str(const char* name, ds_string& v) {
  size_t start = pos_;
  uint8_t prefix[4];  // three marker bytes (not checked), then the length byte
  Take(name, prefix, 4);
  // A length byte below 255 is the unit count; 255 means a 16-bit count follows, and 65535 there
  // means a 32-bit count follows, so 300 units are stored as 255 and then 300.
  uint32_t len = prefix[3];
  if (len == 255) {
    uint16_t m;
    Take(name, &m, 2);
    len = m;
    if (m == 65535) Take(name, &len, 4);
  }
  // The product is taken in 64 bits so that a 32-bit length doubled cannot overflow; on failure
  // the offset returns to the start of the prefix.
  if (uint64_t(len) * 2 > remaining()) {
    pos_ = start;
    Fail(name, "string of " + std::to_string(len) + " code units runs past the end (" +
                   std::to_string(remaining()) + " bytes remain after its prefix)");
  }
  if (len == 0) return;  // an empty stored string keeps the default
  const uint8_t* p = bytes_.data() + pos_;
  size_t units = 0;
  while (units < len && (p[2 * units] | p[2 * units + 1]) != 0) ++units;
  v.resize(units);
  std::memcpy(v.data(), p, units * 2);
  pos_ += size_t(len) * 2;
}

void BinaryReader::Buffer(const char* name, DS_DataBuffer& v) {
  path_.PushName(name);
  uint32_t n;
  Take("count", &n, 4);
  if (n > remaining())
    Fail("bytes", "buffer of " + std::to_string(n) + " bytes runs past the end (" + std::to_string(remaining()) +
                      " remain)");
  v.bytes.assign(bytes_.data() + pos_, bytes_.data() + pos_ + n);
  pos_ += n;
  Str("name", v.name);
  path_.Pop();
}

void BinaryReader::Section(const char16_t* cls, uint32_t, FunctionRef<void(uint32_t)> visit) {
  path_.PushClass(cls);
  ds_string stored;
  Str("class name", stored);  // never compared: the layout decides what follows
  uint32_t version;
  U32("version", version);
  visit(version);
  path_.Pop();
}

void BinaryReader::Object(const char* name, Family family, std::shared_ptr<DS_IOF_Item>& obj) {
  path_.PushName(name);
  size_t start = pos_;
  ds_string cls;
  Str("class name", cls);
  uint32_t version;
  U32("version", version);
  obj = ClassesOfReader(classes_).Create(family, cls);
  if (!obj) {
    pos_ = start;
    Fail("class name", "unknown " + std::string(FamilyName(family)) + " class \"" + ToUtf8(cls) + "\"");
  }
  path_.SetClass(obj->ClassName());
  obj->Visit(*this, version);
  path_.Pop();
}

uint32_t BinaryReader::BeginList(const char* name, uint32_t, size_t minElementBytes) {
  path_.PushName(name);
  uint32_t n;
  Take("count", &n, 4);
  // A minElementBytes of zero skips the bound. The offset steps back over the count so the error
  // points at it, and remaining() - 4 then reports the bytes left after the count.
  if (minElementBytes && uint64_t(n) * minElementBytes > remaining()) {
    pos_ -= 4;
    Fail("count", "count " + std::to_string(n) + " needs at least " + std::to_string(uint64_t(n) * minElementBytes) +
                      " bytes, " + std::to_string(remaining() - 4) + " remain");
  }
  return n;
}

void BinaryReader::BeginElement(uint32_t index) { path_.PushIndex(index); }
void BinaryReader::EndElement() { path_.Pop(); }
void BinaryReader::EndList() { path_.Pop(); }
void BinaryReader::BeginGroup(const char* name) { path_.PushName(name); }
void BinaryReader::EndGroup() { path_.Pop(); }

void BinaryReader::Fail(const char* field, const std::string& why) const {
  throw DocumentError("at byte " + std::to_string(pos_) + ", reading " + path_.Format(field) + ": " + why);
}

}  // namespace mirevale
