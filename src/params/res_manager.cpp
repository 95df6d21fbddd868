/*
 * Converts GUIDs to and from their braced text form and visits the resource store's sections in
 * stored order. Each section is a list of entries: a key group (path and stamp) followed by a
 * nested list. Later sections are read only when the stored version is at least 2 or 3, so older
 * documents end earlier.
 */
#include "params/res_manager.h"

#include <cstdio>

namespace mirevale {

namespace {

// Byte order of the text form: Data1 (4, little-endian), Data2 (2), Data3 (2), then 8 bytes in order.
constexpr int kTextOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

void VisitKey(Archive& ar, DS_ResKey& key) {
  ar.BeginGroup("key");
  ar.Str("path", key.path);
  ar.I64("stamp", key.stamp);
  ar.EndGroup();
}

void VisitRecordsSection(Archive& ar, const char* name, std::vector<DS_DocResManager::Records>& section) {
  VisitList(ar, name, section, kMinStringBytes + 8 + 4, [&](DS_DocResManager::Records& e) {
    VisitKey(ar, e.key);
    VisitList(ar, "records", e.records, kMinResDataBytes, [&](DS_ResData& r) { VisitResData(ar, nullptr, r); });
  });
}

}  // namespace

ds_string FormatGuid(const Guid& g) {
  // 38 characters plus a terminator. Each snprintf writes two digits and a NUL, and the next write
  // overwrites that NUL.
  char buf[39];
  int n = 0;
  buf[n++] = '{';
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 split the 32 hex digits into groups of 8-4-4-4-12.
    if (i == 4 || i == 6 || i == 8 || i == 10) buf[n++] = '-';
    n += std::snprintf(buf + n, 3, "%02X", g[kTextOrder[i]]);
  }
  buf[n++] = '}';
  return FromUtf8(std::string_view(buf, n));
}

bool ParseGuid(std::u16string_view t, Guid& g) {
  // Clearing `g` first means every false return leaves it all zero.
  g = {};
  Guid out{};
  // 38 characters: two braces, 32 hex digits and 4 dashes, which also keeps every t[p++] below
  // within range.
  if (t.size() != 38 || t[0] != u'{' || t[37] != u'}') return false;
  size_t p = 1;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      if (t[p++] != u'-') return false;
    }
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      char16_t c = t[p++];
      int d = (c >= u'0' && c <= u'9') ? c - u'0' : (c >= u'a' && c <= u'f') ? c - u'a' + 10
                                                  : (c >= u'A' && c <= u'F') ? c - u'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    // The same order table as FormatGuid, so parsing formatted text returns the original bytes.
    out[kTextOrder[i]] = uint8_t(v);
  }
  // `g` is written only once all 32 digits have parsed.
  g = out;
  return true;
}

void DS_DocResManager::Visit(Archive& ar, uint32_t v) {
  VisitRecordsSection(ar, "pictureSources", pictureSources);
  VisitList(ar, "frameTimes", frameTimes, kMinStringBytes + 8 + 4, [&](FrameTimes& e) {
    VisitKey(ar, e.key);
    VisitList(ar, "seconds", e.seconds, 4, [&](float& s) { ar.F32(nullptr, s); });
  });
  // Documents of version 1 end after the frame times, so reading must stop before the later
  // sections.
  if (v < 2) return;
  VisitRecordsSection(ar, "rawData", rawData);
  if (v < 3) return;
  VisitList(ar, "guidPictures", guidPictures, 3 * kMinStringBytes + 1 + 4, [&](DS_GuidRes& e) {
    // When writing, the text form is what gets stored; when reading, Str replaces `text` and
    // ParseGuid fills the GUID.
    ds_string text = FormatGuid(e.guid);
    ar.Str("guid", text);
    if (ar.Reading()) ParseGuid(text, e.guid);  // a bad GUID string leaves the null GUID
    ar.Str("name", e.name);
    ar.Bool("flag", e.flag);
    ar.Buffer("picture", e.picture);
  });
}

}  // namespace mirevale
