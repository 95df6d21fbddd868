// The sprite section the particle fixtures build by hand.
#pragma once

#include "support/sections.h"

namespace mirevale::test {

// The sprite fields shared by every version (with links for version != 1).
struct SpriteFields {
  int32_t count = 3, spriteSize = 64, transparency = 20, blendMode = 0;
  uint32_t color = 0x00112233;
  std::u16string picture = u"fish.png";
  int64_t pictureStamp = 7;
};

// A sprite section of version `v` >= 2, with pictureKind 1, both flips 1 and
// rebuildOnFrameChange 1 where the version has them; speed 80 where v < 3.
inline void SpriteSection(Bytes& b, uint32_t v, const SpriteFields& f = {}) {
  b.header(u"DS_BaseSpriteProp", v);
  ViewSection(b, u"sprites", 50);
  b.i32(f.count);
  if (v < 3) b.i32(80);
  b.i32(f.spriteSize).i32(f.transparency).i32(f.blendMode).u32(f.color);
  b.f32(0.5f).f32(0.1f).f32(0.9f).f32(0.75f).f32(1.25f);
  b.str(f.picture).i64(f.pictureStamp).str(u"").i64(0);
  b.i32(2).f32(0.25f).i32(4).f32(8.0f).u8(1);
  if (v >= 4) b.i32(1);
  if (v >= 5) b.i32(1).i32(1);
  if (v >= 6) b.i32(1);
}

}  // namespace mirevale::test
