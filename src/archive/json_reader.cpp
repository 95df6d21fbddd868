// The JSON reader: fills a stored object's fields from JSON, naming the path
// of anything wrong (and the key a misspelt one meant); buffer files must lie
// in the scene's folder.
#include "archive/json_archive.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "archive/item.h"
#include "archive/registry.h"

namespace mirevale {

namespace {

// A default Json is null. Pushed for a missing group, section or list, it makes every Find inside
// return null, so fields keep their defaults, and Pop skips its key check.
const Json kAbsent;  // stands for a group or section missing from the JSON

// `name` resolved in `folder`, or empty when it leads outside it (an absolute
// path, "..", or a link pointing out): a scene received from someone else must
// not carry the user's other files into a document that is then shared.
std::filesystem::path InsideFolder(const std::filesystem::path& folder, const std::filesystem::path& name) {
  // weakly_canonical resolves links in the existing part of each path. A target outside `folder`
  // then has a leading ".." relative to it. Example: "tex/a.png" in "scene" passes, "../a.png"
  // does not.
  if (name.empty() || name.is_absolute() || name.has_root_name()) return {};
  std::error_code ec;
  std::filesystem::path base = std::filesystem::weakly_canonical(folder.empty() ? "." : folder, ec);
  if (ec) return {};
  std::filesystem::path full = std::filesystem::weakly_canonical(base / name, ec);
  if (ec) return {};
  std::filesystem::path rel = full.lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..") return {};
  return full;
}

// Edit distance, for suggesting the field a misspelt key meant.
size_t Distance(std::string_view a, std::string_view b) {
  // This is one row of the Levenshtein table, updated in place; `diagonal` keeps the previous
  // row's value at j-1. Example: "colour" against "color" gives 1.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = up;
    }
  }
  return row[b.size()];
}

}  // namespace

void JsonReader::Push(const Json* j) {
  stack_.push_back(j);
  known_.emplace_back();
}

// Every key of an object must be a field some visit asked for: a misspelt
// name would otherwise be dropped in silence and the default used instead.
void JsonReader::Pop() {
  const Json* j = stack_.back();
  std::vector<std::string> known = std::move(known_.back());
  known_.pop_back();
  stack_.pop_back();
  // An object that is itself a list element shares its JSON with the element:
  // the element's frame, left next, checks the keys with what the object asked.
  if (!stack_.empty() && stack_.back() == j) {
    known_.back().insert(known_.back().end(), known.begin(), known.end());
    return;
  }
  if (!j->is_object()) return;
  for (const auto& item : j->items()) {
    const std::string& key = item.key();
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    std::string_view best;
    // A suggestion is made only within max(2, key length / 3) edits: a 9-letter key allows 3, "sz"
    // allows 2. The closest name wins, the first one on ties. The first unknown key in object
    // order fails the read.
    size_t bestDistance = std::max<size_t>(2, key.size() / 3) + 1;
    for (std::string_view k : known) {
      size_t d = Distance(key, k);
      if (d < bestDistance) {
        best = k;
        bestDistance = d;
      }
    }
    Fail(key.c_str(), best.empty() ? "unknown key (no field of this name here)"
                                   : "unknown key; did you mean \"" + std::string(best) + "\"?");
  }
}

void JsonReader::Finish() { Pop(); }

const Json* JsonReader::Find(const char* name) const {
  const Json* cur = stack_.back();
  // A null name reads the current value itself, as an unnamed list element does; a JSON null
  // counts as absent.
  if (!name) return cur->is_null() ? nullptr : cur;
  // The name is recorded before the lookup, so it counts as known whether or not the JSON has it;
  // known_ is mutable for this.
  known_.back().push_back(name);
  if (!cur->is_object()) return nullptr;
  auto it = cur->find(name);
  return it == cur->end() ? nullptr : &*it;
}

void JsonReader::Fail(const char* field, const std::string& why) const {
  throw DocumentError("in JSON at " + path_.Format(field) + ": " + why);
}

template <class T>
void JsonReader::Number(const char* name, T& v) {
  const Json* j = Find(name);
  if (!j) return;
  // nlohmann keeps non-negative integers as unsigned and negative ones as signed, so each branch
  // checks the bounds it can break. 300 into U8 fails in the first branch, -1 into U32 in the
  // second, and 1.5 fails as not an integer.
  if (!j->is_number_integer()) Fail(name, "expected an integer");
  if (j->is_number_unsigned()) {
    auto u = j->get<uint64_t>();
    if (u > uint64_t(std::numeric_limits<T>::max())) Fail(name, "number out of range");
    v = T(u);
  } else {
    auto s = j->get<int64_t>();
    if (s < int64_t(std::numeric_limits<T>::min()) || (s > 0 && uint64_t(s) > uint64_t(std::numeric_limits<T>::max())))
      Fail(name, "number out of range");
    v = T(s);
  }
}

void JsonReader::U8(const char* name, uint8_t& v) { Number(name, v); }
void JsonReader::I32(const char* name, int32_t& v) { Number(name, v); }
void JsonReader::U32(const char* name, uint32_t& v) { Number(name, v); }
void JsonReader::I64(const char* name, int64_t& v) { Number(name, v); }

void JsonReader::Bool(const char* name, bool& v) {
  const Json* j = Find(name);
  if (!j) return;
  if (!j->is_boolean()) Fail(name, "expected true or false");
  v = j->get<bool>();
}

void JsonReader::F32(const char* name, float& v) {
  const Json* j = Find(name);
  if (!j) return;
  if (j->is_number()) {
    v = j->get<float>();
  } else if (j->is_string()) {
    const std::string& s = j->get_ref<const std::string&>();
    unsigned bits;
    char tail;
    // Only HexBits' form is accepted: ten characters, "0x" then eight hex digits. The %c makes
    // sscanf return 2 when anything follows them.
    if (s.size() != 10 || std::sscanf(s.c_str(), "0x%8x%c", &bits, &tail) != 1)
      Fail(name, "expected a number or the bits of a float as \"0x7fc00000\"");
    v = std::bit_cast<float>(uint32_t(bits));
  } else {
    Fail(name, "expected a number");
  }
}

void JsonReader::Pt(const char* name, Point& v) {
  BeginGroup(name);
  I32("x", v.x);
  I32("y", v.y);
  EndGroup();
}

void JsonReader::Str(const char* name, ds_string& v) {
  const Json* j = Find(name);
  if (!j) return;
  ds_string s;
  if (j->is_string()) {
    if (!Utf8ToUtf16(j->get_ref<const std::string&>(), s)) Fail(name, "text is not valid UTF-8");
  } else if (j->is_object() && j->contains("utf16") && (*j)["utf16"].is_array()) {
    for (const Json& u : (*j)["utf16"]) {
      if (!u.is_number_unsigned() || u.get<uint64_t>() > 0xFFFF) Fail(name, "utf16 code units are 0 to 65535");
      s += char16_t(u.get<unsigned>());
    }
  } else {
    Fail(name, "expected a string");
  }
  // As in the stored form: empty keeps the default, a zero unit ends the text.
  if (s.empty()) return;
  v = s.substr(0, s.find(u'\0'));
}

void JsonReader::Buffer(const char* name, DS_DataBuffer& v) {
  const Json* j = Find(name);
  if (!j) return;
  if (!j->is_object()) Fail(name, "expected an object with \"name\" and \"base64\" or \"file\"");
  path_.PushName(name);
  // The buffer gets its own frame. Its keys other than "name" are read straight from `j`, so they
  // are marked known here; this lets a dump's "size" and "fnv1a64" pass the key check.
  Push(j);
  known_.back().insert(known_.back().end(), {"base64", "file", "size", "fnv1a64"});
  Str("name", v.name);
  auto bound = [&](const char* field, uintmax_t size) {
    // The check is written as a subtraction so it cannot overflow; carried_ stays at most
    // kMaxDocumentBytes over all buffers of the read.
    if (size > kMaxDocumentBytes - carried_)
      Fail(field, "the buffers come to more than " + std::string(kMaxDocumentText) + ", the most a document carries");
    carried_ += size_t(size);
  };
  if (auto it = j->find("base64"); it != j->end()) {
    if (!it->is_string()) Fail("base64", "not valid base64");
    // Length/4*3 bounds the decoded size from above, since padding counts as bytes, and it is
    // charged before decoding.
    bound("base64", it->get_ref<const std::string&>().size() / 4 * 3);
    if (!Base64Decode(it->get_ref<const std::string&>(), v.bytes)) Fail("base64", "not valid base64");
  } else if (auto f = j->find("file"); f != j->end()) {
    if (!f->is_string()) Fail("file", "expected a path");
    std::filesystem::path p = InsideFolder(baseDir_, std::filesystem::u8path(f->get_ref<const std::string&>()));
    if (p.empty())
      Fail("file", "\"" + f->get_ref<const std::string&>() +
                       "\" is not in the scene's folder: buffer files must lie in the JSON file's folder or below");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) Fail("file", "\"" + p.string() + "\" is not a readable file");
    uintmax_t size = std::filesystem::file_size(p, ec);
    if (ec) Fail("file", "cannot read \"" + p.string() + "\": " + ec.message());
    bound("file", size);
    std::ifstream in(p, std::ios::binary);
    v.bytes.resize(size_t(size));
    if (!in.read(reinterpret_cast<char*>(v.bytes.data()), std::streamsize(size)))
      Fail("file", "cannot read \"" + p.string() + "\"");
  } else if (auto s = j->find("size"); s != j->end() && !(s->is_number() && s->get<double>() == 0)) {
    Fail("size", "the bytes are missing: give \"base64\" (dump --with-data) or \"file\"");
  } else {
    v.bytes.clear();
  }
  Pop();
  path_.Pop();
}

// The JSON holds no layout version, so the visit always runs as the newest one. A missing section
// is visited over kAbsent.
void JsonReader::Section(const char16_t* cls, uint32_t newest, FunctionRef<void(uint32_t)> visit) {
  std::string key = ToUtf8(cls);
  const Json* j = Find(key.c_str());
  if (j && !j->is_object()) Fail(key.c_str(), "expected an object");
  path_.PushClass(cls);
  Push(j ? j : &kAbsent);
  visit(newest);
  Pop();
  path_.Pop();
}

void JsonReader::Object(const char* name, Family family, std::shared_ptr<DS_IOF_Item>& obj) {
  const Json* j = Find(name);
  // An absent key keeps an object already present, and it is an error only where there is none.
  if (!j) {
    if (!obj) Fail(name, std::string("a ") + FamilyName(family) + " object is required here");
    return;
  }
  if (!j->is_object() || !j->contains("class") || !(*j)["class"].is_string())
    Fail(name, "expected an object with a \"class\" name");
  ds_string cls;
  if (!Utf8ToUtf16((*j)["class"].get_ref<const std::string&>(), cls)) Fail(name, "class name is not valid UTF-8");
  // The "class" name picks the type within `family`. The new object replaces what `obj` held, then
  // visits its fields in its newest layout.
  obj = ClassesOfReader(classes_).Create(family, cls);
  if (!obj) Fail(name, "unknown " + std::string(FamilyName(family)) + " class \"" + ToUtf8(cls) + "\"");
  path_.PushName(name);
  path_.SetClass(obj->ClassName());
  Push(j);
  // "class" was read here, not by a visit, so it is marked known before Pop checks the keys.
  known_.back().push_back("class");
  obj->Visit(*this, obj->NewestVersion());
  Pop();
  path_.Pop();
}

// The count and size hints go unused: the array's own length is returned, and an absent list gives
// 0 elements.
uint32_t JsonReader::BeginList(const char* name, uint32_t, size_t) {
  const Json* j = Find(name);
  if (j && !j->is_array()) Fail(name, "expected an array");
  if (j && j->size() > std::numeric_limits<uint32_t>::max()) Fail(name, "too many elements");
  path_.PushName(name);
  Push(j ? j : &kAbsent);
  return j ? uint32_t(j->size()) : 0;
}

void JsonReader::BeginElement(uint32_t index) {
  path_.PushIndex(index);
  // `index` must be below the count BeginList returned. An object element then shares this frame's
  // JSON (see Pop).
  Push(&(*stack_.back())[index]);
}

void JsonReader::EndElement() {
  Pop();
  path_.Pop();
}

void JsonReader::EndList() {
  Pop();
  path_.Pop();
}

void JsonReader::BeginGroup(const char* name) {
  const Json* j = Find(name);
  if (j && !j->is_object()) Fail(name, "expected an object");
  path_.PushName(name);
  Push(j ? j : &kAbsent);
}

void JsonReader::EndGroup() {
  Pop();
  path_.Pop();
}

}  // namespace mirevale
