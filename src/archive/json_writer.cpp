// The JSON writer: a stored object's fields as JSON, in field order; buffers
// as base64 or, without data, by size and hash.
#include "archive/json_archive.h"

#include <bit>
#include <cstdio>

#include "archive/item.h"
#include "archive/registry.h"

namespace mirevale {

namespace {

std::string HexBits(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08x", std::bit_cast<uint32_t>(v));
  return buf;
}

Json TextJson(const ds_string& v) {
  std::string utf8;
  if (Utf16ToUtf8(v, utf8)) return utf8;
  // Unpaired surrogates have no UTF-8 form: keep the exact code units.
  Json units = Json::array();
  for (char16_t c : v) units.push_back(int(c));
  return Json{{"utf16", units}};
}

}  // namespace

JsonWriter::JsonWriter(std::ostream& out, bool withData) : out_(out), withData_(withData) {
  out_ << '{';
  depth_ = 1;
  frames_.push_back({Kind::Object});
}

void JsonWriter::Start(const char* name) {
  if (frames_.back().kind == Kind::Element) {
    frames_.pop_back();
    Start(nullptr);  // the element's place in its array
    if (!name) {
      frames_.push_back({Kind::Written});
      return;
    }
    out_ << '{';
    ++depth_;
    frames_.push_back({Kind::ElementObject});
  }
  Frame& f = frames_.back();
  if (f.any) out_ << ',';
  f.any = true;
  out_ << '\n' << std::string(size_t(2 * depth_), ' ');
  if (name) out_ << Json(name).dump() << ": ";
}

void JsonWriter::Open(const char* name, char bracket) {
  Start(name);
  out_ << bracket;
  ++depth_;
  frames_.push_back({bracket == '[' ? Kind::Array : Kind::Object});
}

void JsonWriter::Close() {
  Frame f = frames_.back();
  frames_.pop_back();
  --depth_;
  if (f.any) out_ << '\n' << std::string(size_t(2 * depth_), ' ');
  out_ << (f.kind == Kind::Array ? ']' : '}');
}

void JsonWriter::EndElement() {
  switch (frames_.back().kind) {
    case Kind::Element:  // nothing visited: an empty object, as the element stands for one
      frames_.pop_back();
      Start(nullptr);
      out_ << "{}";
      break;
    case Kind::ElementObject:
      Close();
      break;
    default:
      frames_.pop_back();
  }
}

void JsonWriter::Scalar(const char* name, const Json& v) {
  Start(name);
  out_ << v.dump();
}

void JsonWriter::Value(const char* name, const Json& v) {
  if (!v.is_structured()) return Scalar(name, v);
  Open(name, v.is_array() ? '[' : '{');
  for (auto it = v.begin(); it != v.end(); ++it) Value(v.is_array() ? nullptr : it.key().c_str(), *it);
  Close();
}

void JsonWriter::Finish() {
  Close();
  out_ << '\n';
}

void JsonWriter::F32(const char* name, float& v) {
  // Non-finite values have no JSON number form: keep their exact bits.
  if (std::isfinite(v)) Scalar(name, v);
  else Scalar(name, HexBits(v));
}

void JsonWriter::Pt(const char* name, Point& v) {
  Open(name, '{');
  Scalar("x", v.x);
  Scalar("y", v.y);
  Close();
}

void JsonWriter::Str(const char* name, ds_string& v) { Value(name, TextJson(v)); }

void JsonWriter::Buffer(const char* name, DS_DataBuffer& v) {
  Open(name, '{');
  Value("name", TextJson(v.name));
  Scalar("size", v.bytes.size());
  if (!v.bytes.empty()) Scalar("fnv1a64", Fnv1a64Hex(v.bytes));
  if (withData_ && !v.bytes.empty()) {
    Start("base64");
    out_ << '"' << Base64Encode(v.bytes) << '"';  // the alphabet needs no escapes
  }
  Close();
}

void JsonWriter::Section(const char16_t* cls, uint32_t newest, FunctionRef<void(uint32_t)> visit) {
  Open(ToUtf8(cls).c_str(), '{');
  visit(newest);
  Close();
}

void JsonWriter::Object(const char* name, Family, std::shared_ptr<DS_IOF_Item>& obj) {
  if (!obj) return Scalar(name, nullptr);
  Open(name, '{');
  Scalar("class", ToUtf8(obj->ClassName()));
  obj->Visit(*this, obj->NewestVersion());
  Close();
}

uint32_t JsonWriter::BeginList(const char* name, uint32_t count, size_t) {
  Open(name, '[');
  return count;
}

}  // namespace mirevale
