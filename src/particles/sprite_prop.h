// Sprite properties shared by every particle system: count, size, alpha,
// blending, colour, fading, scale, pictures and strip animation.
#pragma once

#include <memory>
#include <vector>

#include "params/file_link.h"
#include "params/compound.h"
#include "params/scaled.h"
#include "particles/sprite_particle.h"
#include "scene/view_obj_ctrl.h"

namespace mirevale {

class DS_BaseSpriteProp : public DS_ViewObjCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_BaseSpriteProp, 6)

  DS_BaseSpriteProp() = default;
  DS_BaseSpriteProp(const DS_BaseSpriteProp&) = default;
  DS_BaseSpriteProp& operator=(const DS_BaseSpriteProp&) = delete;

  // Section: the view section first, then the sprite fields. Version 1 carries
  // its pictures inline; reading it also sets the links (see the .cpp).
  void Visit(Archive& ar, uint32_t version) override;

  MediaParamT<unsigned int> count{1};
  MediaParamT<unsigned int> spriteSize;
  // Percent; the byte output is the sprites' alpha (0 % -> 255, 100 % -> 0).
  UINTSclaleTo<unsigned char> transparency{-2.55f, 255.0f, 0};
  MediaParamT<int> blendMode{0};  // 0 alpha blending, 1 additive
  MediaColor color{0xFFFFFFu};
  float fadeRate = 0;
  float fadeMin = 0;
  float fadeMax = 1;
  float scaleMin = 1;
  float scaleMax = 1;
  DS_ImageFileLink picture;
  DS_ImageFileLink overlayPicture;
  int32_t reservedCount = 1;  // stored and copied, never used
  float reservedFloat = 0;    // stored and copied, never used
  int32_t stripFrames = 1;
  float stripRate = 0;
  bool stripEnabled = false;
  int32_t pictureKind = 0;  // 1: `picture` names an animated module picture
  MediaParamT<int> flipVertical{0};
  MediaParamT<int> flipHorizontal{0};
  MediaParamT<int> rebuildOnFrameChange{0};

  // Moves version-1 inline pictures into the store under `picture` and
  // `overlayPicture` (keys already taken keep their pictures).
  void ImportInlinePictures(DS_DocResManager& store) override;

  // Version-1 inline pictures, until the document hands them to its store
  // under the keys that `picture` and `overlayPicture` were given on reading.
  std::vector<float> legacyFrameTimes;
  std::vector<DS_ResData> legacyFrames;
  DS_ResData legacyOverlay;
};

// The abstract particle system: every particle constructor derives from it.
// It has no stored section of its own; its section is DS_BaseSpriteProp's.
// The render object owns a clone and drives it: AdvanceClock once a frame,
// then UpdateParticle for every particle. The helpers below are the rules all
// particle classes share; every random draw comes from the scene generator.
class DS_ParticleSystemCtrl : public DS_BaseSpriteProp {
 public:
  // Rectangle edges, in the order flow bounds use them.
  enum Edge : int32_t { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

  DS_ParticleSystemCtrl() = default;
  DS_ParticleSystemCtrl(const DS_ParticleSystemCtrl&) = default;

  // A sprite array owning a clone of this constructor.
  std::shared_ptr<DS_ABObj> CreateObject() const override;

  // [SECTION] Particle operations
  virtual void SpawnParticle(SpriteParticle& p) {}
  virtual void UpdateParticle(SpriteParticle& p) {}
  virtual int32_t NextStripFrame(int32_t index) const;
  // The static-object family is drawn as static (an editing aid only).
  virtual bool IsStaticFamily() const { return false; }

  // [SECTION] Object clock: frameDelta = step, objectTime = total.
  void AdvanceClock(float t) { Step(t); }
  float FrameDelta() const { return step; }
  float ObjectTime() const { return total; }
  float FrameTime() const { return lastTime; }

  // [SECTION] Shared rules
  // Run on every new particle before its first spawn.
  void ParticleDefaults(SpriteParticle& p) const;
  // Half sizes from `scale`, `aspect` and size: the longer side is scale x size.
  static void Sizing(SpriteParticle& p, unsigned int size);
  // vertexColor from the transparency alpha, `fade` and the colour.
  void Colour(SpriteParticle& p) const;
  // Swings `fade` between fadeMin and fadeMax; with respawn a particle that
  // fades out is spawned anew.
  void FadeStep(SpriteParticle& p, bool respawn);
  // True (and restarts) when more than `period` has passed since it last fired.
  static bool PeriodicTimer(SpriteParticle& p, float now, float period);
  // Against the view rectangle: "beyond" when the whole sprite has left over
  // that edge, "touching" when its edge has crossed it (the touching tests use
  // the signed half sizes, so a mirrored sprite tests its other side).
  bool Beyond(int32_t edge, const SpriteParticle& p) const;
  bool Touching(int32_t edge, const SpriteParticle& p) const;
  Vec3 RandomPoint() const;
  Vec3 RandomPointInset(const SpriteParticle& p) const;

  // Height / width of the resolved picture (last frame), times stripFrames when
  // the strip is animated; set by the render object before any particle exists.
  float pictureAspect = 0;
};

}  // namespace mirevale
