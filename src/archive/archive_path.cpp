/*
 * Joins the path's frames into dotted text, with indices in brackets, a class in parentheses after
 * its name, and the field last; an empty path with no field reads "document".
 */
#include "archive/archive_path.h"

namespace mirevale {

std::string ArchivePath::Format(const char* field) const {
  std::string s;
  auto dot = [&] {
    if (!s.empty()) s += '.';
  };
  for (const Frame& f : frames_) {
    if (f.index >= 0) {
      s += "[" + std::to_string(f.index) + "]";
    } else if (f.name) {
      dot();
      s += f.name;
      if (f.cls) s += "(" + ToUtf8(f.cls) + ")";
    } else if (f.cls) {
      // A list element's object reads "slides[0](DS_SlideContainer)".
      if (!s.empty() && s.back() == ']') {
        s += "(" + ToUtf8(f.cls) + ")";
      } else {
        dot();
        s += ToUtf8(f.cls);
      }
    }
  }
  // The field goes last: a frame "layer" with class DS_2D_Light and field "zoom" give
  // "layer(DS_2D_Light).zoom".
  if (field) {
    dot();
    s += field;
  }
  return s.empty() ? "document" : s;
}

}  // namespace mirevale
