// DS_FX_Constructor: the base of every screen-space effect. The document's
// constructor is only cloned; the clone, held by a DS_BrushObj, loads the
// effect, runs the effect clock and draws over the layer.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "effects/effect_grid.h"
#include "params/file_link.h"
#include "scene/guid_picture_ref.h"
#include "gfx/math_types.h"
#include "params/compound.h"
#include "params/scaled.h"
#include "scene/constructor.h"
#include "store/effect_programs.h"

namespace mirevale {

class DS_2D_Light;

namespace gfx {
class Effect;
class Texture;
}  // namespace gfx

// What an effect class changes of the base defaults.
struct FxDefaults {
  // The effect a new object names (its id, a raw-data resource of
  // "common_res.dll"; 0: none) and our program for this class, used whenever
  // the effect the document names is not one of ours.
  EffectProgram effect;
  float speedScale = 1.0f;
  unsigned int speedValue = 0;
  unsigned int scaleValue = 50;
};

class DS_FX_Constructor : public DS_ABObj_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_FX_Constructor, 3)

  // Section: speed, background copy, mask, effect file; scale (v >= 2);
  // quad and reserved (v >= 3); then the DS_ABObj_Constructor section.
  void Visit(Archive& ar, uint32_t version) override;

  MediaSpeedParam speed;  // its total is the effect time
  MediaParamT<int> backgroundCopy{0};
  DS_HLSLEffectFile effectFile;
  UINTSclaleTo<float> scale{0.02f, 0.0f, 50};
  MediaQuad quad;  // corners of the effect's own grid, in layer pixels
  MediaParamTB<int> reserved{0};
  DS_GuidPictureRef maskRef;

  // [SECTION] Run time (the clone's)
  // A DS_BrushObj holding a clone whose device objects are made.
  std::shared_ptr<DS_ABObj> CreateObject() const override;
  // The effect from the store (replacing any earlier one), then the mask.
  virtual void CreateDeviceObjects(std::shared_ptr<gfx::Texture> mask);
  virtual void Hook() {}
  // Fills the grid from `quad`, with texture coordinates in scene units.
  virtual void RebuildGrid();
  std::shared_ptr<gfx::Texture>& MaskTexture() { return maskTexture; }
  // Advances the effect clock; subclasses then compute their animated values.
  virtual void FrameMove(float t);
  // Sets the effect's parameters and draws over the layer.
  virtual void RenderEffect(DS_2D_Light& layer) = 0;
  // True when RenderEffect draws the picture's whole quad through an opaque technique.
  bool RedrawsPicture();
  // Whether RenderEffect draws the picture's whole quad (DrawCommon) rather
  // than a grid or region of its own.
  virtual bool DrawsWholePicture() const { return true; }
  void SetMaskTexture(std::shared_ptr<gfx::Texture> texture);

  // The effect time: the clock's accumulated value.
  float Time() const { return speed.total; }
  std::string_view DefaultProgram() const { return program_; }

  std::shared_ptr<gfx::Effect> effect;
  std::shared_ptr<gfx::Texture> maskTexture;
  EffectGrid grid;

 protected:
  explicit DS_FX_Constructor(const FxDefaults& d);
  DS_FX_Constructor(const DS_FX_Constructor&) = default;
  DS_FX_Constructor& operator=(const DS_FX_Constructor&) = default;

  // The draw most effects share: technique "Main" or "MainFX", "Scale",
  // the mask and "Background", then the picture quad once per pass.
  void DrawCommon(DS_2D_Light& layer);
  // "Mask" and "MaskOn" (0 without a mask picture: the effect applies
  // everywhere), "Background", and "Beneath" (the background again, with a
  // mask only).
  void BindMaskAndBackground(DS_2D_Light& layer);
  // Technique `name`, or without a mask picture its "<name>Unmasked" twin when the
  // program has one: a software rasteriser pays for the mask's lookups even where
  // no mask is bound.
  void SetTechniqueFor(std::string_view name);
  // "Main", or "MainFX" over a copy of the background, through SetTechniqueFor.
  void SetMainTechnique(bool fx) { SetTechniqueFor(fx ? "MainFX" : "Main"); }
  // Makes a columns x rows grid and fills it (RebuildGrid).
  void BuildGrid(int columns, int rows);

 private:
  std::string_view program_;
};

// The picture's width over its height; 1 when there is no picture.
float PictureAspect(const DS_2D_Light& layer);

// The first texture of a picture link in the current store; null when there
// is no store or the link does not resolve.
std::shared_ptr<gfx::Texture> FirstTexture(const DS_ImageFileLink& link);

// The unit vector (1, 0) turned about z by `degrees` taken as unsigned
// (row vector times the rotation): (cos, sin), in single precision.
Vec2 TurnedAxis(uint32_t degrees);

}  // namespace mirevale
