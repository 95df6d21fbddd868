/*
 * Converts between UTF-16 and UTF-8 one code point at a time. NextUtf16 and NextUtf8 each decode a
 * single code point and return U+FFFFFFFF for malformed input, while AppendUtf8 and AppendUtf16
 * encode one. The strict converters stop and return false at the first bad code point, leaving
 * `out` partly filled. ToUtf8 and FromUtf8 instead substitute U+FFFD and always finish.
 */
#include "archive/ds_string.h"

namespace mirevale {

namespace {

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    // Four bytes cover code points from 0x10000 up; the decoders never produce a value above
    // 0x10FFFF.
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Decodes one code point of UTF-16 at `i`; returns U+FFFFFFFF for an unpaired surrogate.
char32_t NextUtf16(std::u16string_view in, size_t& i) {
  char32_t c = in[i++];
  if (c >= 0xD800 && c <= 0xDBFF) {
    if (i < in.size() && in[i] >= 0xDC00 && in[i] <= 0xDFFF)
      return 0x10000 + ((c - 0xD800) << 10) + (in[i++] - 0xDC00);
    return 0xFFFFFFFF;
  }
  if (c >= 0xDC00 && c <= 0xDFFF) return 0xFFFFFFFF;
  return c;
}

// Decodes one code point of UTF-8 at `i`; returns U+FFFFFFFF for malformed input.
char32_t NextUtf8(std::string_view in, size_t& i) {
  unsigned char b = in[i++];
  if (b < 0x80) return b;
  int extra;
  char32_t c;
  if ((b & 0xE0) == 0xC0) { extra = 1; c = b & 0x1F; }
  else if ((b & 0xF0) == 0xE0) { extra = 2; c = b & 0x0F; }
  else if ((b & 0xF8) == 0xF0) { extra = 3; c = b & 0x07; }
  else return 0xFFFFFFFF;
  for (int k = 0; k < extra; ++k) {
    if (i >= in.size() || (static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) return 0xFFFFFFFF;
    c = (c << 6) | (static_cast<unsigned char>(in[i++]) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (C0 80 decodes to 0, which is below kMin[1] = 0x80), values beyond
  // U+10FFFF, and encoded surrogates.
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFFFFFF;
  return c;
}

void AppendUtf16(char32_t c, ds_string& out) {
  if (c < 0x10000) {
    out += char16_t(c);
  } else {
    // Splits the value into a surrogate pair: 0x1F600 becomes 0xF600 here, which gives D83D and
    // DE00.
    c -= 0x10000;
    out += char16_t(0xD800 + (c >> 10));
    out += char16_t(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

bool Utf16ToUtf8(std::u16string_view in, std::string& out) {
  out.clear();
  // Reserves one byte per code unit as a starting size; multi-byte sequences make the string grow
  // past it.
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    char32_t c = NextUtf16(in, i);
    if (c == 0xFFFFFFFF) return false;
    AppendUtf8(c, out);
  }
  return true;
}

bool Utf8ToUtf16(std::string_view in, ds_string& out) {
  out.clear();
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    char32_t c = NextUtf8(in, i);
    if (c == 0xFFFFFFFF) return false;
    AppendUtf16(c, out);
  }
  return true;
}

std::string ToUtf8(std::u16string_view in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    char32_t c = NextUtf16(in, i);
    AppendUtf8(c == 0xFFFFFFFF ? 0xFFFD : c, out);
  }
  return out;
}

ds_string FromUtf8(std::string_view in) {
  ds_string out;
  for (size_t i = 0; i < in.size();) {
    char32_t c = NextUtf8(in, i);
    AppendUtf16(c == 0xFFFFFFFF ? 0xFFFD : c, out);
  }
  return out;
}

}  // namespace mirevale
