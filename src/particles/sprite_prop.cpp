/*
 * Implements the sprite properties' stored section and the rules every particle system shares.
 * Visit reads or writes the fields in version order and, when reading version 1, turns the inline
 * pictures into links. ImportInlinePictures later hands those records to the document store. The
 * particle-system part creates the render object from a clone and supplies the defaults, sizing,
 * colour, fading, timer, edge tests and random placement that particle classes call from their
 * spawn and update.
 */
#include "particles/sprite_prop.h"

#include <cmath>
#include <stdexcept>

#include "params/res_manager.h"
#include "particles/sprite_array.h"
#include "scene/random.h"
#include "scene/scene_context.h"
#include "params/param_io.h"

namespace mirevale {

namespace {
// An inline record carries a picture when it names a module resource or holds bytes.
bool HasInlinePicture(const DS_ResData& r) { return r.id != 0 || !r.data.bytes.empty(); }
}  // namespace

void DS_BaseSpriteProp::Visit(Archive& ar, uint32_t v) {
  VisitBase<DS_ViewObjCtrl>(ar, this);
  Store(ar, "count", count);
  // Before version 3 the speed sat here rather than in the view section.
  if (v < 3) Store(ar, "speed", speed);
  Store(ar, "spriteSize", spriteSize);
  StoreNotify(ar, "transparency", transparency);
  Store(ar, "blendMode", blendMode);
  Store(ar, "color", color);
  ar.F32("fadeRate", fadeRate);
  ar.F32("fadeMin", fadeMin);
  ar.F32("fadeMax", fadeMax);
  ar.F32("scaleMin", scaleMin);
  ar.F32("scaleMax", scaleMax);
  // Version 1 stores inline records in place of the two links; every other version stores the
  // links.
  if (v != 1) {
    picture.Visit(ar, "picture");
    overlayPicture.Visit(ar, "overlayPicture");
  } else {
    VisitList(ar, "legacyFrames", legacyFrames, kMinResDataBytes,
              [&](DS_ResData& r) { VisitResData(ar, nullptr, r); });
    VisitResData(ar, "legacyOverlay", legacyOverlay);
  }
  ar.I32("reservedCount", reservedCount);
  ar.F32("reservedFloat", reservedFloat);
  ar.I32("stripFrames", stripFrames);
  ar.F32("stripRate", stripRate);
  ar.Bool("stripEnabled", stripEnabled);
  // Frame times exist only in version 1, after the strip fields.
  if (v == 1) VisitList(ar, "legacyFrameTimes", legacyFrameTimes, 4, [&](float& f) { ar.F32(nullptr, f); });
  if (v >= 4) ar.I32("pictureKind", pictureKind);
  if (v >= 5) {
    Store(ar, "flipVertical", flipVertical);
    Store(ar, "flipHorizontal", flipHorizontal);
  }
  if (v >= 6) Store(ar, "rebuildOnFrameChange", rebuildOnFrameChange);

  // Writers always write the newest layout, so the inline pictures become
  // links now: the frames under the key of the first record, the overlay
  // under its own. The records stay for the store to import.
  if (ar.Reading() && v == 1) {
    // The frames link is set from the first record only when reading left it empty.
    if (picture.key.path.empty() && !legacyFrames.empty())
      picture.Assign(DS_FileLink3::FromResData(legacyFrames.front(), CurrentScene().linkCounter));
    if (HasInlinePicture(legacyOverlay))
      overlayPicture.Assign(DS_FileLink3::FromResData(legacyOverlay, CurrentScene().linkCounter));
  }
}

void DS_BaseSpriteProp::ImportInlinePictures(DS_DocResManager& store) {
  auto has = [&](const DS_ResKey& key) {
    for (const auto& p : store.pictureSources)
      if (p.key == key) return true;
    return false;
  };
  // Pictures move only under keys the store has no source for yet; frame times are recorded only
  // when there is more than one frame.
  if (!legacyFrames.empty() && !has(picture.key)) {
    if (legacyFrames.size() > 1) store.frameTimes.push_back({picture.key, legacyFrameTimes});
    store.pictureSources.push_back({picture.key, std::move(legacyFrames)});
  }
  if (HasInlinePicture(legacyOverlay) && !has(overlayPicture.key))
    store.pictureSources.push_back({overlayPicture.key, {std::move(legacyOverlay)}});
  // The legacy data is cleared in every case, so records whose key was already taken are dropped.
  legacyFrames.clear();
  legacyFrameTimes.clear();
  legacyOverlay = DS_ResData{};
}

// [SECTION] DS_ParticleSystemCtrl

std::shared_ptr<DS_ABObj> DS_ParticleSystemCtrl::CreateObject() const {
  // Clone yields the base constructor type; ownership passes through release into the
  // particle-system pointer that the render object takes.
  std::unique_ptr<DS_ABObj_Constructor> copy = Clone();
  auto* clone = static_cast<DS_ParticleSystemCtrl*>(copy.release());
  return std::make_shared<DS_SpriteArrayObj>(std::unique_ptr<DS_ParticleSystemCtrl>(clone));
}

int32_t DS_ParticleSystemCtrl::NextStripFrame(int32_t index) const {
  // A stored strip of no frames stays on its first.
  return stripFrames > 0 ? (index + 1) % stripFrames : 0;
}

void DS_ParticleSystemCtrl::ParticleDefaults(SpriteParticle& p) const {
  p.factor = {};
  p.velocity = {};
  p.vRange = {0, 1};
  p.uRange = {0, 1};
  p.center = {100, 100, 0};
  p.aspect = pictureAspect;
  p.axisU = {1, 0, 0};
  p.axisV = {0, 1, 0};
  // Scale is drawn before Sizing, which needs scale and aspect; Colour comes last because it reads
  // fade.
  p.scale = Rnd(scaleMin, scaleMax);
  Sizing(p, spriteSize.value);
  p.fade = 1;
  p.timerStamp = p.delayEnd = p.delayClock = 0;
  p.reentering = 0;
  p.paused = false;
  p.activeBound = -1;
  p.fadeRate = RandomSign() * fadeRate;
  Colour(p);
}

void DS_ParticleSystemCtrl::Sizing(SpriteParticle& p, unsigned int size) {
  // With scale 1 and size 40: aspect 0.5 gives halfWidth 20 and halfHeight 10, aspect 2 gives
  // halfHeight 20 and halfWidth 10. An aspect of 0 takes the first branch and gives zero height.
  float c = p.scale * float(size) * 0.5f;
  if (p.aspect < 1) {
    p.halfWidth = c;
    p.halfHeight = p.aspect * c;
  } else {
    p.halfHeight = c;
    p.halfWidth = c / p.aspect;
  }
}

void DS_ParticleSystemCtrl::Colour(SpriteParticle& p) const {
  // Only the low byte of the product counts: a fade above 1 wraps as it always has.
  uint32_t a = uint32_t(int64_t(float(transparency.output) * p.fade)) & 0xFF;
  uint32_t c = color.value;
  // The colour keeps red in its low byte, while the vertex wants it in bits 16 to 23, so 0x0000FF
  // becomes 0xFF0000 under the alpha.
  p.vertexColor = a << 24 | (c & 0xFF) << 16 | (c >> 8 & 0xFF) << 8 | (c >> 16 & 0xFF);
}

void DS_ParticleSystemCtrl::FadeStep(SpriteParticle& p, bool respawn) {
  // Bounces off the limits. On a respawn the spawn runs first, so the particle still starts at
  // fadeMin, and any fadeRate the spawn set is then negated.
  p.fade += step * p.fadeRate;
  if (p.fade < fadeMin) {
    if (respawn) SpawnParticle(p);
    p.fade = fadeMin;
    p.fadeRate = -p.fadeRate;
  } else if (p.fade > fadeMax) {
    p.fade = fadeMax;
    p.fadeRate = -p.fadeRate;
  }
}

bool DS_ParticleSystemCtrl::PeriodicTimer(SpriteParticle& p, float now, float period) {
  // Fires only when strictly more than `period` has passed; the negated test also keeps a NaN
  // difference from firing.
  if (!(period < now - p.timerStamp)) return false;
  p.timerStamp = now;
  return true;
}

bool DS_ParticleSystemCtrl::Beyond(int32_t edge, const SpriteParticle& p) const {
  // Absolute half sizes give a mirrored sprite the same extent. With y growing downwards, leaving
  // over the top means its bottom edge is above TopPx.
  float w = std::fabs(p.halfWidth), h = std::fabs(p.halfHeight);
  switch (edge) {
    case kTop: return TopPx() > p.center.y + h;
    case kBottom: return BottomPx() < p.center.y - h;
    case kLeft: return LeftPx() > p.center.x + w;
    case kRight: return RightPx() < p.center.x - w;
  }
  return false;
}

bool DS_ParticleSystemCtrl::Touching(int32_t edge, const SpriteParticle& p) const {
  switch (edge) {
    case kTop: return TopPx() > p.center.y - p.halfHeight;
    case kBottom: return BottomPx() < p.center.y + p.halfHeight;
    case kLeft: return LeftPx() > p.center.x - p.halfWidth;
    case kRight: return RightPx() < p.center.x + p.halfWidth;
  }
  return false;
}

Vec3 DS_ParticleSystemCtrl::RandomPoint() const {
  float x = Rnd(LeftPx(), RightPx());
  float y = Rnd(TopPx(), BottomPx());
  return {x, y, 0};
}

Vec3 DS_ParticleSystemCtrl::RandomPointInset(const SpriteParticle& p) const {
  // Shrinks the range by the half sizes so the whole sprite lands inside the view.
  float x = Rnd(LeftPx() + p.halfWidth, RightPx() - p.halfWidth);
  float y = Rnd(TopPx() + p.halfHeight, BottomPx() - p.halfHeight);
  return {x, y, 0};
}

}  // namespace mirevale
