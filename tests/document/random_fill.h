// An archive that fills every field it visits with pseudo-random values, and
// every object slot with a random class of its family: the input of the
// round-trip tests over every stored class.
#pragma once

#include <random>

#include "archive/archive.h"
#include "archive/item.h"
#include "archive/registry.h"
#include "document/class_table.h"

namespace mirevale::test {

class RandomFill : public Archive {
 public:
  explicit RandomFill(uint32_t seed) : rng_(seed) {}

  bool Reading() const override { return true; }
  void U8(const char*, uint8_t& v) override { v = uint8_t(rng_()); }
  void Bool(const char*, bool& v) override { v = rng_() & 1; }
  void I32(const char*, int32_t& v) override { v = int32_t(rng_()); }
  void U32(const char*, uint32_t& v) override { v = uint32_t(rng_()); }
  void I64(const char*, int64_t& v) override { v = int64_t((uint64_t(rng_()) << 32) | rng_()); }
  void F32(const char*, float& v) override { v = float(int32_t(rng_() % 200001) - 100000) / 64.0f; }
  void Pt(const char*, Point& v) override { v = {int32_t(rng_()), int32_t(rng_())}; }
  // Never empty: an empty stored string means "keep the default".
  void Str(const char*, ds_string& v) override {
    static const char16_t kUnits[] = u"abcXYZ 09_é€\U0001F600";
    v.clear();
    size_t n = 1 + rng_() % 6;
    for (size_t i = 0; i < n; ++i) {
      size_t k = rng_() % (std::size(kUnits) - 1);
      // Keep surrogate pairs whole.
      if (kUnits[k] >= 0xD800 && kUnits[k] <= 0xDBFF) v += kUnits[k], v += kUnits[k + 1];
      else if (kUnits[k] >= 0xDC00 && kUnits[k] <= 0xDFFF) v += u'q';
      else v += kUnits[k];
    }
  }
  void Buffer(const char* name, DS_DataBuffer& v) override {
    v.bytes.resize(rng_() % 9);
    for (auto& b : v.bytes) b = uint8_t(rng_());
    Str(name, v.name);
  }
  void Section(const char16_t*, uint32_t newest, FunctionRef<void(uint32_t)> visit) override { visit(newest); }
  void Object(const char*, Family family, std::shared_ptr<DS_IOF_Item>& obj) override {
    if (!obj) {
      std::vector<const RegistryEntry*> pick;
      for (const RegistryEntry& e : SceneClasses().Entries())
        if (e.family == family) pick.push_back(&e);
      obj = pick[rng_() % pick.size()]->create();
    }
    obj->Visit(*this, obj->NewestVersion());
  }
  uint32_t BeginList(const char*, uint32_t, size_t) override { return rng_() % 3; }
  void BeginElement(uint32_t) override {}
  void EndElement() override {}
  void EndList() override {}
  void BeginGroup(const char*) override {}
  void EndGroup() override {}

 private:
  std::mt19937 rng_;
};

}  // namespace mirevale::test
