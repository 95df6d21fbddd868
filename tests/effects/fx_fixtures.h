// Hand-made base sections shared by the effect and layer fixtures.
#pragma once

#include <string>

#include "byte_builder.h"

namespace mirevale::testing {

// The DS_FX_Constructor section as a document stores it.
struct FxSection {
  uint32_t version = 3;
  uint32_t speed = 60;
  int32_t backgroundCopy = 1;
  std::u16string guid = u"{00112233-4455-6677-8899-AABBCCDDEEFF}";
  std::u16string maskName = u"mask";
  bool maskFlag = false;
  std::u16string effectPath = u"effect.fxo";
  int64_t effectStamp = 42;
  uint32_t scale = 25;         // v >= 2
  float quadBase = 1.0f;       // v >= 3: corner coordinates quadBase, quadBase + 1, ...
  int32_t reserved = 9;        // v >= 3
  std::u16string name = u"Glow";
};

inline Bytes& AppendFx(Bytes& b, const FxSection& s) {
  b.Header(u"DS_FX_Constructor", s.version).U32(s.speed).I32(s.backgroundCopy);
  b.GuidRef(s.guid, s.maskName, s.maskFlag).Link(s.effectPath, s.effectStamp);
  if (s.version >= 2) b.U32(s.scale);
  if (s.version >= 3) {
    for (int i = 0; i < 12; ++i) b.F32(s.quadBase + float(i));
    b.I32(s.reserved);
  }
  return b.Header(u"DS_ABObj_Constructor", 1).Str(s.name);
}

}  // namespace mirevale::testing
