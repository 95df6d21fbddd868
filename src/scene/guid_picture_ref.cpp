#include "scene/guid_picture_ref.h"

#include <random>

#include "scene/scene_context.h"

namespace mirevale {

Guid NewGuid() {
  // The scene context's fixed-seed sequence: building the same scene twice gives the same bytes.
  std::mt19937_64& gen = CurrentScene().guids;
  Guid g;
  for (size_t i = 0; i < g.size(); i += 8) {
    uint64_t r = gen();
    for (size_t k = 0; k < 8; ++k) g[i + k] = uint8_t(r >> (8 * k));
  }
  // Version 4 (random) and the standard variant, in the Windows byte layout:
  // the version is the high nibble of Data3 (byte 7), the variant tops byte 8.
  g[7] = uint8_t((g[7] & 0x0F) | 0x40);
  g[8] = uint8_t((g[8] & 0x3F) | 0x80);
  return g;
}

void DS_GuidPictureRef::Visit(Archive& ar, const char* n) {
  ar.BeginGroup(n);
  ds_string text = FormatGuid(guid);
  ar.Str("guid", text);
  if (ar.Reading()) ParseGuid(text, guid);
  ar.Str("name", name);
  ar.Bool("flag", flag);
  ar.EndGroup();
}

}  // namespace mirevale
