// File links: parameters that name a picture, mesh, effect or raw data by
// resource key. The resource store resolves them.
#pragma once

#include <compare>

#include "archive/archive.h"
#include "params/media_param.h"

namespace mirevale {

// A path (or module name, or document-only name) and a signed 64-bit stamp:
// file modification time, module resource id, or a running number.
struct DS_ResKey {
  ds_string path;
  int64_t stamp = 0;
  auto operator<=>(const DS_ResKey&) const = default;
  bool operator==(const DS_ResKey&) const = default;
  // A path ending in ".dll" (ASCII letters compared lower-cased) names a module.
  bool IsModule() const;
};

// The text from the last "." to the end, ASCII lower-cased; empty without ".".
ds_string LowerExtension(std::u16string_view path);

class DS_FileLink3 : public MediaParam {
 public:
  DS_FileLink3() = default;
  DS_FileLink3(ds_string module, uint32_t id) : key{std::move(module), int64_t(int32_t(id))} {}
  // A link from a resource record: (module, id) for a non-zero id, else the
  // record's buffer name with the next number of `counter` (the scene's).
  static DS_FileLink3 FromResData(const DS_ResData& r, int64_t& counter);

  // Assigns the key; observers are not told.
  void Assign(const DS_FileLink3& o) { key = o.key; }
  // Stored form: the path (string), then the stamp (64-bit).
  void Visit(Archive& ar, const char* name);

  DS_ResKey key;
};

class DS_ImageFileLink : public DS_FileLink3 {
 public:
  // Keeps a copy of the key (an editor's undo snapshot).
  class UndoImage : public MediaControl {
   public:
    void Update(MediaControl*) override {
      if (param_) cached = static_cast<DS_FileLink3*>(param_)->key;
    }
    DS_ResKey cached;
  };

  DS_ImageFileLink() { undo_.Attach(this); }
  DS_ImageFileLink(ds_string module, uint32_t id) : DS_FileLink3(std::move(module), id) { undo_.Attach(this); }
  DS_ImageFileLink(const DS_ImageFileLink& o) : DS_FileLink3(o) { undo_.Attach(this); }
  DS_ImageFileLink& operator=(const DS_ImageFileLink& o) {
    key = o.key;
    return *this;
  }

 private:
  UndoImage undo_;
};

class DS_MeshFile : public DS_FileLink3 {
 public:
  using DS_FileLink3::DS_FileLink3;
};

class DS_HLSLEffectFile : public DS_FileLink3 {
 public:
  using DS_FileLink3::DS_FileLink3;
};

}  // namespace mirevale
