// SpriteParticle: one particle of a sprite system. Positions are layer pixels
// (y downwards); times are the owning system's object time.
#pragma once

#include <cstdint>

#include "gfx/math_types.h"

namespace mirevale {

struct SpriteParticle {
  Vec3 factor;    // per-class multipliers (flow: direction signs x, y)
  Vec3 velocity;  // pixels per time unit; some classes reuse y and z
  Vec3 center{100, 100, 0};
  float scale = 1;
  Matrix spin;     // per-update rotation (sparkles)
  Vec2 vRange{0, 1};  // v of the top and bottom edge
  Vec2 uRange{0, 1};  // u of the left and right edge
  float halfWidth = 0;  // negative mirrors the sprite
  float halfHeight = 0;
  float aspect = 0;  // height / width of one frame
  Vec3 axisU{1, 0, 0};
  Vec3 axisV{0, 1, 0};
  float fade = 1;  // opacity factor multiplied into the alpha
  float timerStamp = 0;
  int32_t activeBound = -1;  // edge handling the particle, -1 none
  int32_t reentering = 0;
  float delayEnd = 0;
  float delayClock = 0;
  bool paused = false;
  uint32_t vertexColor = 0;  // A8R8G8B8
  float fadeRate = 0;        // signed speed of `fade`
};

}  // namespace mirevale
