// A piece of text at a fixed place that fades in, stays, fades out and repeats.
#pragma once

#include <string_view>

#include "gfx/picture.h"
#include "params/compound.h"
#include "params/res_manager.h"
#include "particles/explosion.h"

namespace mirevale {

namespace gfx {
class Font;
}

// One text cycle in milliseconds: delay, fade in, hold, fade out.
struct TextPhases {
  float delay = 0, fadeIn = 0, hold = 0, fadeOut = 0;
};

// The opacity at cycle time t into *opacity; false when the cycle is over,
// which leaves *opacity as it was (the caller restarts the cycle).
bool TextOpacityAt(const TextPhases& p, float t, float* opacity);
// The drawn text's alpha byte for an opacity, rounded.
uint8_t TextAlpha(float opacity);
// Text format flags of the alignments: 1 centre, 2 right; 4 vertical centre,
// 8 bottom; anything else is left and top.
uint32_t TextDrawFlags(int horizontalAlign, int verticalAlign);

// The text laid out in a width x height box as white texels with the glyph
// coverage in alpha: lines break only at '\n' (or "\r\n"), never to fit the
// box; each line is aligned by the draw flags and the block of lines placed
// vertically by them; what does not fit is cut off. Empty text or box: an
// empty picture.
gfx::Picture LayoutText(gfx::Font& font, std::u16string_view text, int width, int height, uint32_t flags);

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

  TextPhases Phases() const;
  void Restart() override { textTime = 0; }
  // The base's load; the target of the box size, the font and the laid-out text.
  void LoadEffect() override;
  std::string_view DefaultProgram() const override { return kTextEffect.name; }
  // The sprite covers the box; the cycle runs on real milliseconds.
  void UpdateParticle(SpriteParticle& p) override;
  // Draws the text with this frame's opacity into the target and hands the
  // target to the effect.
  void PrepareFrame(DS_2D_Light* layer) override;

  std::shared_ptr<gfx::Font> textFont;
  std::shared_ptr<gfx::Texture> textTarget;  // boxWidth x boxHeight
  std::shared_ptr<gfx::Texture> textPicture; // the laid-out text, made once
  uint32_t drawFlags = 0;
  float textTime = 0;  // milliseconds into the cycle
  float textOpacity = 1;

 private:
  Guid fontEntry_{};  // this object's font in the store
};

}  // namespace mirevale
