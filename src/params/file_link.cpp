/*
 * Lower-cases an extension to test for modules, builds link keys from resource records, and stores
 * a link as a group holding its path and stamp.
 */
#include "params/file_link.h"

namespace mirevale {

ds_string LowerExtension(std::u16string_view path) {
  size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos) return {};
  ds_string ext(path.substr(dot));
  for (char16_t& c : ext)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return ext;
}

bool DS_ResKey::IsModule() const { return LowerExtension(path) == u".dll"; }

DS_FileLink3 DS_FileLink3::FromResData(const DS_ResData& r, int64_t& counter) {
  DS_FileLink3 link;
  // With id 4294967295 the stamp stays 4294967295, while the two-argument constructor sign-extends
  // the same id to -1.
  if (r.id != 0) link.key = {r.module, int64_t(r.id)};  // zero-extended
  else link.key = {r.data.name, counter++};
  return link;
}

void DS_FileLink3::Visit(Archive& ar, const char* name) {
  ar.BeginGroup(name);
  ar.Str("path", key.path);
  ar.I64("stamp", key.stamp);
  ar.EndGroup();
}

}  // namespace mirevale
