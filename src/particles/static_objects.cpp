/*
 * Stored parameter sets for pictures fixed at one point (static objects, flowers, discharges) and
 * for grass, and how their sprite particles move. CreateObject hands a clone to a sprite array
 * object. SpawnParticle sets each particle's centre, size and axes. The flower and grass
 * UpdateParticle then shear the vertical axis by a sine sway every frame, moving the centre so
 * that the foot stays in place.
 */
#include "particles/static_objects.h"

#include <cmath>

#include "gfx/math.h"
#include "params/param_io.h"
#include "particles/sprite_array.h"
#include "scene/random.h"
#include "scene/view_info.h"

namespace mirevale {

void DS_StatObjConstructor::Visit(Archive& ar, uint32_t v) {
  Store(ar, "objectRect", objectRect);
  Store(ar, "objectAngle", objectAngle);
  // The flips moved into the sprite section (its version 5).
  if (v < 2) {
    // The two flip flags are only in sections of version 0 or 1; from version 2 on they are
    // neither read nor written.
    Store(ar, "flipVertical", flipVertical);
    Store(ar, "flipHorizontal", flipHorizontal);
  }
  VisitBase<DS_BaseSpriteProp>(ar, this);
}

void DS_FlowerConstructor::Visit(Archive& ar, uint32_t) {
  ar.F32("swayAngle", swayAngle);
  VisitBase<DS_StatObjConstructor>(ar, this);
}

void DS_DischargeConstructor::Visit(Archive& ar, uint32_t) { VisitBase<DS_StatObjConstructor>(ar, this); }

void DS_GrassConstructor::Visit(Archive& ar, uint32_t) {
  ar.F32("grassSway", grassSway);
  VisitBase<DS_BaseSpriteProp>(ar, this);
}


// [SECTION] Motion

namespace {

// The shear of a sway of `b` (-1..1) times `amplitude` degrees: tan of that angle.
float Shear(float b, float amplitude) { return 1.0f / std::tan((90.0f - b * amplitude) * kPi / 180.0f); }

}  // namespace

std::shared_ptr<DS_ABObj> DS_StatObjConstructor::CreateObject() const {
  // The clone takes the placement, so this const constructor keeps its own flag.
  std::unique_ptr<DS_ABObj_Constructor> copy = Clone();
  auto* clone = static_cast<DS_StatObjConstructor*>(copy.get());
  if (clone->TakePlacement()) {
    clone->objectRect.fifth.value = ViewInfo().pictureWidth / 2;
    clone->objectRect.sixth.value = ViewInfo().pictureHeight / 2;
  }
  // Ownership passes from copy to the unique_ptr below, since clone points to the same object.
  copy.release();
  return std::make_shared<DS_SpriteArrayObj>(std::unique_ptr<DS_ParticleSystemCtrl>(clone));
}

void DS_StatObjConstructor::SpawnParticle(SpriteParticle& p) {
  const float x = float(objectRect.fifth.value), y = float(objectRect.sixth.value);
  p.center.x = x;
  p.center.y = y;
  Sizing(p, spriteSize.value);
  Colour(p);
  // The negated angle in radians; the flower's UpdateParticle reuses this matrix every frame.
  rotation = RotationZ(-float(objectAngle.value) * kPi / 180.0f);
  p.axisU = TransformNormal({1, 0, 0}, rotation);
  p.axisV = TransformNormal({0, 1, 0}, rotation);
  // These are the half extents of the rotated box: at 0 degrees ax = halfWidth and ay =
  // halfHeight, and at 90 degrees the two swap.
  const float ax = std::fabs(p.axisU.x * p.halfWidth) + std::fabs(p.axisV.x * p.halfHeight);
  const float ay = std::fabs(p.axisV.y * p.halfHeight) + std::fabs(p.axisU.y * p.halfWidth);
  objectRect.left.value = int(x - ax);
  objectRect.right.value = int(x + ax);
  objectRect.top.value = int(y - ay);
  objectRect.bottom.value = int(y + ay);
}

void DS_FlowerConstructor::UpdateParticle(SpriteParticle& p) {
  const float b = std::sin(total + p.velocity.y);
  const float k = Shear(b, swayAngle);
  p.axisV = TransformNormal({k, 1, 0}, rotation);
  // axisV is k*axisU plus the unsheared V axis, so pulling the centre back by halfHeight*k along
  // axisU keeps the point halfHeight along +axisV where it was: the foot.
  p.center.x = float(objectRect.fifth.value) - p.halfHeight * k * p.axisU.x;
  p.center.y = float(objectRect.sixth.value) - p.halfHeight * k * p.axisU.y;
}

int32_t DS_DischargeConstructor::NextStripFrame(int32_t index) const {
  // One frame (or none) leaves nothing else to choose.
  if (stripFrames <= 1) return 0;
  int32_t r;
  // Drawn again until it differs from index; with two frames and index 0 the result is always 1.
  do r = Rand() % stripFrames;
  while (r == index);
  return r;
}

void DS_GrassConstructor::SpawnParticle(SpriteParticle& p) {
  const float x = Rnd(LeftPx(), RightPx());
  p.center.x = x;
  p.center.y = BottomPx() - p.halfHeight;
  // The foot's x, about which UpdateParticle swings the centre.
  p.velocity.z = x;
  p.velocity.y = float(Rand()) / 32767.0f * kPi / 2;
  p.axisU = {RandomSign(), 0, 0};
}

void DS_GrassConstructor::UpdateParticle(SpriteParticle& p) {
  const float width = float(ViewInfo().pictureWidth);
  // The phase turns once across the layer width, so a blade at mid-width lags by pi; a zero width
  // gives no wave.
  const float wave = width > 0 ? p.center.x / width * 2 * kPi : 0;
  const float b = std::sin(total + p.velocity.y + wave);
  const float k = Shear(b, grassSway);
  p.axisV = {k, 1, 0};
  p.center.x = p.velocity.z - p.halfHeight * k;
}

}  // namespace mirevale
