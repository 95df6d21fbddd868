// Builds stored bytes by hand, independent of our writer, for fixtures.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mirevale::test {

class Bytes {
 public:
  Bytes& u8(uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  Bytes& raw(std::initializer_list<uint8_t> v) {
    b_.insert(b_.end(), v);
    return *this;
  }
  Bytes& u16(uint16_t v) { return put(&v, 2); }
  Bytes& u32(uint32_t v) { return put(&v, 4); }
  Bytes& i32(int32_t v) { return put(&v, 4); }
  Bytes& i64(int64_t v) { return put(&v, 8); }
  Bytes& f32(float v) { return put(&v, 4); }
  // The stored string form: FF FE FF, a length byte (with the longer forms),
  // then UTF-16LE code units.
  Bytes& str(const std::u16string& s) {
    raw({0xFF, 0xFE, 0xFF});
    if (s.size() < 255) {
      u8(uint8_t(s.size()));
    } else if (s.size() < 65535) {
      u8(255).u16(uint16_t(s.size()));
    } else {
      u8(255).u16(65535).u32(uint32_t(s.size()));
    }
    for (char16_t c : s) u16(c);
    return *this;
  }
  Bytes& header(const std::u16string& cls, uint32_t version) { return str(cls).u32(version); }
  // A file link: path, then the 64-bit stamp.
  Bytes& link(const std::u16string& path, int64_t stamp) { return str(path).i64(stamp); }
  Bytes& vec3(float x, float y, float z) { return f32(x).f32(y).f32(z); }
  Bytes& append(const std::vector<uint8_t>& v) {
    b_.insert(b_.end(), v.begin(), v.end());
    return *this;
  }
  const std::vector<uint8_t>& get() const { return b_; }
  size_t size() const { return b_.size(); }

 private:
  Bytes& put(const void* p, size_t n) {
    const auto* c = static_cast<const uint8_t*>(p);
    b_.insert(b_.end(), c, c + n);
    return *this;
  }
  std::vector<uint8_t> b_;
};

}  // namespace mirevale::test
