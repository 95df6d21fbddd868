// Where a reader is inside a document, for error messages:
// "slides[0].layer(DS_2D_Light).DSM_Camera.zoom".
#pragma once

#include <string>
#include <vector>

#include "archive/ds_string.h"

namespace mirevale {

// A stack of frames that the reader pushes and pops in step with its nesting, so every push needs
// a matching Pop.
class ArchivePath {
 public:
  void PushName(const char* name) { frames_.push_back({name, nullptr, -1}); }
  void PushClass(const char16_t* cls) { frames_.push_back({nullptr, cls, -1}); }
  void PushIndex(int64_t i) { frames_.push_back({nullptr, nullptr, i}); }
  // Gives the top frame a class, so a named object frame formats as name(class); a frame must
  // already be pushed.
  void SetClass(const char16_t* cls) { frames_.back().cls = cls; }
  void Pop() { frames_.pop_back(); }
  std::string Format(const char* field) const;

 private:
  // Each frame holds a name, a class, a name with a class, or an index; an index of -1 means the
  // frame has none.
  struct Frame {
    const char* name;
    const char16_t* cls;
    int64_t index;
  };
  std::vector<Frame> frames_;
};

}  // namespace mirevale
