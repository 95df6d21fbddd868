// JSON text parsed within bounds, and the encodings the JSON form of a
// document uses (FNV-1a hashes, base64). The writer and the reader are in
// json_writer.cpp and json_reader.cpp.
#include "archive/json_archive.h"

#include <cstdio>
#include <istream>
#include <streambuf>

namespace mirevale {

// ---- Text ------------------------------------------------------------------

namespace {

// The base64 alphabet: each character's index is its 6-bit value, the mapping that val() in
// Base64Decode inverts.
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The text as a stream whose read position tells how far the parser has come.
struct TextBuffer : std::streambuf {
  // setg takes char pointers, so the read-only text is cast. The get area spans the whole text and
  // is never refilled, so Offset() is the number of bytes consumed.
  explicit TextBuffer(std::span<const uint8_t> text) {
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
    setg(begin, begin, begin + text.size());
  }
  size_t Offset() const { return size_t(gptr() - eback()); }
};

// Thrown from the parse callback to stop the parse. It carries the read position at the moment the
// too-deep bracket was read.
struct TooDeep {
  size_t offset;
};

}  // namespace

Json ParseJson(std::span<const uint8_t> text) {
  // Room for a whole document's bytes in base64, and no more.
  if (text.size() > 2 * kMaxDocumentBytes)
    throw DocumentError("the JSON is " + std::to_string(text.size() >> 20) + " MiB; a scene's JSON is at most " +
                        std::to_string(2 * kMaxDocumentBytes >> 20) + " MiB");
  TextBuffer buffer(text);
  std::istream in(&buffer);
  // Example: the outermost container opens at depth 0, so 256 nested levels pass, and opening a
  // 257th (depth 256) throws.
  auto limit = [&](int depth, Json::parse_event_t event, Json&) {
    // `depth` counts the arrays and objects around the one just opened.
    if ((event == Json::parse_event_t::array_start || event == Json::parse_event_t::object_start) &&
        depth >= kMaxJsonDepth)
      throw TooDeep{buffer.Offset()};
    return true;
  };
  try {
    return Json::parse(in, limit);
  } catch (const Json::parse_error& e) {
    throw DocumentError(std::string("not valid JSON: ") + e.what());
  } catch (const TooDeep& deep) {
    // The read position is one past the offending bracket, so lines and columns are counted over
    // the bytes before it, and byte offset-1 is the one reported.
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < deep.offset; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    throw DocumentError("arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) +
                        " levels at line " + std::to_string(line) + ", column " + std::to_string(column) +
                        " (byte " + std::to_string(deep.offset - 1) + "); no scene nests this deep");
  }
}

// ---- Encodings ---------------------------------------------------------------

std::string Fnv1a64Hex(const std::vector<uint8_t>& bytes) {
  // These are the FNV-1a 64-bit offset basis and prime. Each byte is XORed in before the multiply,
  // and empty input yields the basis itself.
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string Base64Encode(const std::vector<uint8_t>& in) {
  std::string out;
  // Every started group of three bytes becomes four characters: 4 bytes give (4+2)/3*4 = 8.
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    uint32_t n = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    out += kB64[n >> 18];
    out += kB64[(n >> 12) & 63];
    out += kB64[(n >> 6) & 63];
    out += kB64[n & 63];
  }
  // One leftover byte gives two characters plus "==", and two leftover bytes give three characters
  // plus "=".
  if (i < in.size()) {
    uint32_t n = in[i] << 16;
    if (i + 1 < in.size()) n |= in[i + 1] << 8;
    out += kB64[n >> 18];
    out += kB64[(n >> 12) & 63];
    out += i + 1 < in.size() ? kB64[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool Base64Decode(std::string_view text, std::vector<uint8_t>& out) {
  if (text.size() % 4) return false;
  out.clear();
  out.reserve(text.size() / 4 * 3);
  auto val = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  for (size_t i = 0; i < text.size(); i += 4) {
    // Only the final group may carry padding; an '=' anywhere else fails val(). An '=' in the
    // third place without one in the fourth is refused, and empty text decodes to no bytes.
    bool last = i + 4 == text.size();
    int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    if (pad == 1 && text[i + 2] == '=') return false;
    uint32_t n = 0;
    for (int k = 0; k < 4 - pad; ++k) {
      int d = val(text[i + k]);
      if (d < 0) return false;
      n |= uint32_t(d) << (18 - 6 * k);
    }
    out.push_back(uint8_t(n >> 16));
    if (pad < 2) out.push_back(uint8_t(n >> 8));
    if (pad < 1) out.push_back(uint8_t(n));
  }
  return true;
}

}  // namespace mirevale
