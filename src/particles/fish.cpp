/*
 * Moves sprites in straight lines at random speeds within ± the two limits. They bounce vertically
 * on touching the top or bottom and turn horizontally only once fully past a side. The sign of
 * halfWidth mirrors each sprite so it faces its travel. Bird and ghost reuse this update, adding
 * speed floors or fading.
 */
#include "particles/fish.h"

#include <cmath>

#include "params/param_io.h"
#include "scene/random.h"

namespace mirevale {

void DS_FishConstructor::Visit(Archive& ar, uint32_t) {
  ar.F32("maxSpeedX", maxSpeedX);
  ar.F32("maxSpeedY", maxSpeedY);
  VisitBase<DS_BaseSpriteProp>(ar, this);
}

void DS_BirdConstructor::Visit(Archive& ar, uint32_t) { VisitBase<DS_FishConstructor>(ar, this); }

DS_GhostConstructor::DS_GhostConstructor() {
  maxSpeedX = 50.0f;
  maxSpeedY = 50.0f;
  fadeRate = 0.66f;
  transparency.Set(50);
  scaleMin = 1.0f;
  scaleMax = 1.0f;
}

void DS_GhostConstructor::Visit(Archive& ar, uint32_t) { VisitBase<DS_FishConstructor>(ar, this); }


// [SECTION] Motion

void DS_FishConstructor::SpawnParticle(SpriteParticle& p) {
  const float vx = Rnd(-maxSpeedX, maxSpeedX);
  const float vy = Rnd(-maxSpeedY, maxSpeedY);
  p.velocity = {vx, vy, 0};
  p.factor = {};
  p.center = RandomPoint();
  Sizing(p, spriteSize.value);
  Colour(p);
  // Sizing sets a positive half width first, and making it negative mirrors the sprite to face
  // left.
  if (p.velocity.x < 0) p.halfWidth = -p.halfWidth;
}

void DS_FishConstructor::UpdateParticle(SpriteParticle& p) {
  p.center.x += p.velocity.x * step;
  p.center.y += p.velocity.y * step;
  // The sides use Beyond, so a fish swims fully off before turning. The top and bottom use
  // Touching.
  if (Beyond(kLeft, p)) {
    p.velocity.x = std::fabs(p.velocity.x);
    p.halfWidth = std::fabs(p.halfWidth);
  } else if (Beyond(kRight, p)) {
    p.velocity.x = -std::fabs(p.velocity.x);
    p.halfWidth = -std::fabs(p.halfWidth);
  }
  if (Touching(kTop, p))
    p.velocity.y = std::fabs(p.velocity.y);
  else if (Touching(kBottom, p))
    p.velocity.y = -std::fabs(p.velocity.y);
  // Frame time, not object time: changes come once a second whatever the speed.
  if (PeriodicTimer(p, lastTime, 1.0f) && Coin()) {
    // Keeps the horizontal heading but draws a new magnitude; the vertical speed is drawn anew
    // with either sign.
    p.velocity.x = std::copysign(Rnd(-maxSpeedX, maxSpeedX), p.velocity.x);
    p.velocity.y = Rnd(-maxSpeedY, maxSpeedY);
    p.velocity.z = 0;
  }
}

void DS_BirdConstructor::UpdateParticle(SpriteParticle& p) {
  DS_FishConstructor::UpdateParticle(p);
  // Example with maxSpeedY 50: vy = −10 becomes 35 − 4.29 = 30.71. Any vy in (−35, 35) maps into
  // (20, 50), so the result is positive.
  if (std::fabs(p.velocity.y) < 0.7f * maxSpeedY) p.velocity.y = 0.7f * maxSpeedY + p.velocity.y * 0.3f / 0.7f;
  if (std::fabs(p.velocity.x) < 0.7f * maxSpeedX)
    p.velocity.x = std::copysign(Rnd(0.7f * maxSpeedX, maxSpeedX), p.velocity.x);
}

void DS_GhostConstructor::SpawnParticle(SpriteParticle& p) {
  DS_FishConstructor::SpawnParticle(p);
  p.fade = Rnd(0, 1);
}

void DS_GhostConstructor::UpdateParticle(SpriteParticle& p) {
  DS_FishConstructor::UpdateParticle(p);
  FadeStep(p, true);
  Colour(p);
}

}  // namespace mirevale
