// The archive: one interface through which every stored class visits its fields.
//
// Each stored class has a single Visit(Archive&, version) that names its fields in
// stored order, with their version conditions, then visits its base section. The
// binary reader and writer, the JSON reader and writer (and the tests' random
// filler) implement this interface, so reading, writing, dump and build can never
// disagree about a layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/ds_string.h"
#include "archive/function_ref.h"

namespace mirevale {

struct Point {
  int32_t x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// A named byte buffer: count, bytes, then the name.
struct DS_DataBuffer {
  ds_string name;
  std::vector<uint8_t> bytes;
  bool operator==(const DS_DataBuffer&) const = default;
};

// A resource data record: id, module name, then a named buffer. Carries its bytes
// itself, or points to resource `id` of `module`.
struct DS_ResData {
  DS_DataBuffer data;
  uint32_t id = 0;
  ds_string module;
  bool operator==(const DS_ResData&) const = default;
};

// The three families whose class is chosen by the document.
enum class Family { Layer, Slide, Constructor };

class DS_IOF_Item;

// The most a document may carry: real scenes (a few pictures, sounds and
// songs) come to tens of megabytes; anything larger is refused, so reading,
// building or dumping one never needs more than a few times this much memory.
inline constexpr size_t kMaxDocumentBytes = size_t(256) << 20;
inline constexpr char kMaxDocumentText[] = "256 MiB";

// A bad document: what was being read, where, and why.
class DocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Archive {
 public:
  virtual ~Archive() = default;

  // True when the archive fills the fields it visits.
  virtual bool Reading() const = 0;

  // Primitives (little-endian, no padding in the binary form).
  virtual void U8(const char* name, uint8_t& v) = 0;      // character or byte
  virtual void Bool(const char* name, bool& v) = 0;       // one byte, non-zero is true
  virtual void I32(const char* name, int32_t& v) = 0;     // signed or long integer
  virtual void U32(const char* name, uint32_t& v) = 0;
  virtual void I64(const char* name, int64_t& v) = 0;
  virtual void F32(const char* name, float& v) = 0;
  virtual void Pt(const char* name, Point& v) = 0;        // x then y, signed 32-bit
  // A string. Reading an empty stored string leaves `v` as it was; a zero code
  // unit ends the text (the remaining units are still consumed).
  virtual void Str(const char* name, ds_string& v) = 0;
  virtual void Buffer(const char* name, DS_DataBuffer& v) = 0;

  // A base-class or fixed-place section: header (class name, version), then the
  // fields that `visit` names for the version. Writers write `newest`.
  virtual void Section(const char16_t* cls, uint32_t newest, FunctionRef<void(uint32_t)> visit) = 0;

  // An object of a family: header (class name, version), then its fields.
  // Reading creates the object from the family's registry; an unknown name,
  // or a name of another family, is an error.
  virtual void Object(const char* name, Family family, std::shared_ptr<DS_IOF_Item>& obj) = 0;

  // A counted list: an unsigned 32-bit count, then the elements. Returns the
  // count (read, or `count` when writing). When reading, the count is checked
  // against the bytes left, each element needing at least `minElementBytes`.
  virtual uint32_t BeginList(const char* name, uint32_t count, size_t minElementBytes) = 0;
  virtual void BeginElement(uint32_t index) = 0;
  virtual void EndElement() = 0;
  virtual void EndList() = 0;

  // A group of fields shown together (no bytes of its own).
  virtual void BeginGroup(const char* name) = 0;
  virtual void EndGroup() = 0;
};

// ---- Helpers for composite values -------------------------------------------

void VisitResData(Archive& ar, const char* name, DS_ResData& r);

// A counted list of elements visited by `f(element)`. Reading grows the list
// as elements arrive instead of sizing it from the stored count: a count that
// claims more than the document holds fails at the first missing element,
// after allocating only for the elements really there.
template <class T, class F>
void VisitList(Archive& ar, const char* name, std::vector<T>& v, size_t minElementBytes, F&& f) {
  uint32_t n = ar.BeginList(name, uint32_t(v.size()), minElementBytes);
  if (ar.Reading()) v.clear();
  for (uint32_t i = 0; i < n; ++i) {
    if (ar.Reading()) v.emplace_back();
    ar.BeginElement(i);
    f(v[i]);
    ar.EndElement();
  }
  ar.EndList();
}

// Smallest stored sizes, for bounding list counts.
inline constexpr size_t kMinStringBytes = 4;
inline constexpr size_t kMinHeaderBytes = kMinStringBytes + 4;
inline constexpr size_t kMinResDataBytes = 4 + kMinStringBytes + 4 + kMinStringBytes;

}  // namespace mirevale
