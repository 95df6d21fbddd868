// Sprite properties shared by every particle system: count, size, alpha,
// blending, colour, fading, scale, pictures and strip animation.
#pragma once

#include <vector>

#include "params/file_link.h"
#include "params/compound.h"
#include "params/scaled.h"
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
class DS_ParticleSystemCtrl : public DS_BaseSpriteProp {
 public:
  DS_ParticleSystemCtrl() = default;
  DS_ParticleSystemCtrl(const DS_ParticleSystemCtrl&) = default;
};

}  // namespace mirevale
