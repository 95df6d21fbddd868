// A piece of text at a fixed place that fades in, stays, fades out and repeats.
#pragma once

#include "params/compound.h"
#include "particles/explosion.h"

namespace mirevale {

class DS_StaticTextConstructor : public DS_StatBaseFXCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_StaticTextConstructor, 1)
  MIREVALE_CLONE(DS_StaticTextConstructor)

  // Red text by default (red is the lowest colour byte).
  DS_StaticTextConstructor();
  DS_StaticTextConstructor(const DS_StaticTextConstructor&) = default;

  // Section: alignments, text, font, the four times, then the
  // positioned-effect section.
  void Visit(Archive& ar, uint32_t version) override;

  MediaParamT<int> verticalAlign;    // 0 top, 1 centre, 2 bottom
  MediaParamT<int> horizontalAlign;  // 0 left, 1 centre, 2 right
  MediaParamT<ds_string> text;
  FontMediaParam font;
  // Cycle phases in milliseconds: delay, fade in, hold, fade out.
  MediaParamT<unsigned int> fadeInTime;
  MediaParamT<unsigned int> fadeOutTime;
  MediaParamT<unsigned int> holdTime;
  MediaParamT<unsigned int> startDelay;
};

}  // namespace mirevale
