/*
 * Four sprite-particle constructors: drifting fog, lightning-like flashes, god rays and sparkles.
 * Each Visit stores its own fields and then the DS_BaseSpriteProp section. SpawnParticle sets a
 * particle's starting position, motion and fade. UpdateParticle moves the particle by `step`,
 * advances its fade and recolours it. Timers compare against the shared `total`, and sizes come
 * from `spriteSize`.
 */
#include "particles/atmosphere.h"

#include <cmath>

#include "gfx/math.h"
#include "scene/random.h"
#include "scene/view_info.h"

#include "params/param_io.h"

namespace mirevale {

DS_FogConstructor::DS_FogConstructor() {
  // The transparency goes through the notifying setter so its observers match the new default.
  fadeMin = 0.2f;
  fadeMax = 1.0f;
  transparency.Set(50);
}

void DS_FogConstructor::Visit(Archive& ar, uint32_t) {
  // Raw floats, stored before the base section.
  ar.F32("maxSpeedX", maxSpeedX);
  ar.F32("maxSpeedY", maxSpeedY);
  VisitBase<DS_BaseSpriteProp>(ar, this);
}

DS_LightingConstructor::DS_LightingConstructor() { blendMode.Set(1); }

void DS_LightingConstructor::Visit(Archive& ar, uint32_t) { VisitBase<DS_BaseSpriteProp>(ar, this); }

void DS_GodRayConstructor::Visit(Archive& ar, uint32_t) {
  Store(ar, "rayAngle", rayAngle);
  VisitBase<DS_BaseSpriteProp>(ar, this);
}

void DS_SparkleConstructor::Visit(Archive& ar, uint32_t) { VisitBase<DS_BaseSpriteProp>(ar, this); }


// [SECTION] Motion

void DS_FogConstructor::SpawnParticle(SpriteParticle& p) {
  p.center = RandomPoint();
  // Each axis is uniform within plus or minus its maximum: maxSpeedX 20 gives vx in [-20, 20].
  const float vx = Rnd(-maxSpeedX, maxSpeedX);
  const float vy = Rnd(-maxSpeedY, maxSpeedY);
  p.velocity = {vx, vy, 0};
  p.fade = Rnd(0, 1);
  // A small z-rotation of at most 0.004, applied on every update.
  p.spin = RotationZ(Rnd(-0.004f, 0.004f));
}

void DS_FogConstructor::UpdateParticle(SpriteParticle& p) {
  p.center.x += p.velocity.x * step;
  p.center.y += p.velocity.y * step;
  FadeStep(p, false);
  // Forcing the sign inward rather than negating it keeps a particle that stays past an edge for
  // several updates from flipping back and forth.
  if (p.center.y > BottomPx()) p.velocity.y = -std::fabs(p.velocity.y);
  if (p.center.y < TopPx()) p.velocity.y = std::fabs(p.velocity.y);
  if (p.center.x < LeftPx()) p.velocity.x = std::fabs(p.velocity.x);
  if (p.center.x > RightPx()) p.velocity.x = -std::fabs(p.velocity.x);
  // Per update, not per time: the turn rate follows the frame rate.
  p.axisU = TransformNormal(p.axisU, p.spin);
  p.axisV = TransformNormal(p.axisV, p.spin);
  Colour(p);
}

void DS_LightingConstructor::SpawnParticle(SpriteParticle& p) {
  // Sizing runs first because RandomPointInset is given the sized particle.
  Sizing(p, spriteSize.value);
  p.center = RandomPointInset(p);
  const Matrix r = RotationZ(Rnd(-kPi / 8, kPi / 8));
  // RandomSign may mirror the flash horizontally before a tilt of up to pi/8 either way.
  p.axisU = TransformNormal({RandomSign(), 0, 0}, r);
  p.axisV = TransformNormal({0, 1, 0}, r);
  // A fade of 0 marks an idle flash that waits for its timer.
  p.fade = 0;
}

void DS_LightingConstructor::UpdateParticle(SpriteParticle& p) {
  if (p.fade != 0) {
    // A lit flash fades at 6 per second, so it goes from 1 to 0 in about 1/6 s unless a timer tick
    // and a coin flip relight it.
    p.fade -= step * 6;
    if (PeriodicTimer(p, total, 0.15f) && Coin()) p.fade = 1;
  } else if (PeriodicTimer(p, total, 1.0f) && Coin()) {
    SpawnParticle(p);
    p.fade = 1;
  }
  if (p.fade < 0) {
    p.fade = 0;
    // The stamp restarts here so the idle wait counts from the moment the flash went out.
    p.timerStamp = total;
  }
  Colour(p);
}

void DS_GodRayConstructor::SpawnParticle(SpriteParticle& p) {
  const float x = Rnd(LeftPx(), RightPx());
  p.center = {x, (BottomPx() - TopPx()) * 0.5f, 0};
  p.velocity = {Rnd(-10, 10), 0, 0};
  p.halfWidth = float(spriteSize.value) * 0.5f;
  // The half-height comes from the whole picture height rather than from the rectangle.
  p.halfHeight = float(ViewInfo().pictureHeight) * 0.5f;
  const unsigned int a = rayAngle.value;
  // Example: a = 45 gives t = 135 degrees and tan = -1, so axisV = {-1, 1, 0}; a = 200 gives t =
  // 160 degrees.
  const float t = (a < 180 ? 180.0f - float(a) : 360.0f - float(a)) * kPi / 180.0f;
  // 0 and 180 degrees would lie flat with an unbounded slant: drawn upright.
  const float tanT = std::tan(t);
  p.axisV = {std::fabs(tanT) < 1e-6f ? 0.0f : 1.0f / tanT, 1, 0};
  p.fade = Rnd(0, 1);
}

void DS_GodRayConstructor::UpdateParticle(SpriteParticle& p) {
  // Every 0.25 s of `total`, a coin flip may pick a new horizontal drift within plus or minus 10.
  if (total - p.timerStamp > 0.25f) {
    p.timerStamp = total;
    if (Coin()) p.velocity = {Rnd(-10, 10), 0, 0};
  }
  p.center.x += p.velocity.x * step;
  // velocity.y is always 0 for rays, so they drift only sideways.
  p.center.y += p.velocity.y * step;
  FadeStep(p, true);
  Colour(p);
}

void DS_SparkleConstructor::SpawnParticle(SpriteParticle& p) {
  const float vx = Rnd(-25, 25);
  const float vy = Rnd(-25, 25);
  p.velocity = {vx, vy, 0};
  p.center = RandomPoint();
  p.fade = Rnd(0, 1);
}

void DS_SparkleConstructor::UpdateParticle(SpriteParticle& p) {
  p.center.x += p.velocity.x * step;
  p.center.y += p.velocity.y * step;
  FadeStep(p, true);
  Colour(p);
  const float a = p.scale * float(spriteSize.value) * 0.5f;
  // Example: scale 1 and spriteSize 40 give a = 20. A fade of 0 gives half sizes 10 by 10, a fade
  // of 0.5 gives 15 by 13.75, and a fade of 1 gives 20 by 20.
  p.halfWidth = a / 2 * (1 + p.fade);
  p.halfHeight = a / 2 + p.fade * p.halfWidth / 2;
}

}  // namespace mirevale
