// Generators: constructors that build their own quad meshes. DS_ParticleGenerator
// is the family's base; DS_TexParticleGenerator adds pictures, an effect, two
// colours and a blend mode; DS_StringGenerator adds a start and an end point.
// None of them is created on its own: the concrete generators derive from them.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "params/file_link.h"
#include "params/compound.h"
#include "params/scaled.h"
#include "scene/constructor.h"

namespace mirevale {

class DS_2D_Light;
class DS_ParticlesObj;

namespace gfx {
class Effect;
class Texture;
}  // namespace gfx

class DS_ParticleGenerator : public DS_ABObj_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_ParticleGenerator, 1)

  // Section: no fields of its own, then the DS_ABObj_Constructor section.
  void Visit(Archive& ar, uint32_t version) override;
};

// A colour (red in the lowest byte) with a transparency in percent whose byte
// output is the alpha: 0 % gives 255, 100 % gives 0.
struct DS_GeneratorColor {
  MediaColor color{0xFFFFFF};
  UINTSclaleTo<unsigned char> transparency{-2.55f, 255.0f, 0};

  uint8_t Alpha() const { return transparency.output; }
};

class DS_TexParticleGenerator : public DS_ParticleGenerator {
 public:
  MIREVALE_STORED_CLASS(DS_TexParticleGenerator, 1)

  // Section: pictures (count, links), effect link, colorA, colorB (colour, then
  // the transparency through the notifying setter), blendMode (long), then the
  // DS_ParticleGenerator section.
  void Visit(Archive& ar, uint32_t version) override;

  // Blend modes 1 (screen) and 2 (colour dodge) mix the glow with the layer's
  // picture, so the object must be drawn over a copy of it.
  bool UsesLayerPicture() const { return blendMode.value == 1 || blendMode.value == 2; }

  // A DS_ParticlesObj holding a clone of this generator.
  std::shared_ptr<DS_ABObj> CreateObject() const override;
  virtual void Draw(DS_2D_Light& layer, DS_ParticlesObj& obj) = 0;
  // t: the frame time in seconds.
  virtual void Update(float t, DS_ParticlesObj& obj) = 0;
  // Resolves the pictures (first frame of each) and the effect.
  virtual void SetUp(DS_ParticlesObj& obj);
  // Our program for effects we have none of.
  virtual std::string_view DefaultProgram() const = 0;

  std::vector<DS_ImageFileLink> pictures;  // picture of mesh i
  DS_HLSLEffectFile effectFile;
  DS_GeneratorColor colorA;
  DS_GeneratorColor colorB;
  MediaParamT<int> blendMode;

  // Run state of the clone a DS_ParticlesObj holds.
  std::vector<std::shared_ptr<gfx::Texture>> textures;  // first frame of picture i; may be empty
  float pictureAspect = 1;  // height / width of picture 0
  std::shared_ptr<gfx::Effect> effect;
  std::shared_ptr<gfx::Texture> renderTarget;

 protected:
  // The off-screen target, made again when it was lost or the size changed;
  // null when the device gives none.
  gfx::Texture* Target(int width, int height);
};

class DS_StringGenerator : public DS_TexParticleGenerator {
 public:
  MIREVALE_STORED_CLASS(DS_StringGenerator, 1)

  // Section: pointA, pointB (three floats each), then the DS_TexParticleGenerator section.
  void Visit(Archive& ar, uint32_t version) override;

  // Start and end of the string, in layer pixels.
  MediaParamT<Vec3> pointA;
  MediaParamT<Vec3> pointB;
};

}  // namespace mirevale
