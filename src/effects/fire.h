// DS_FireFX: animated fire over the effect's own grid.
#pragma once

#include "effects/effect_base.h"

namespace mirevale {

class DS_FireFX : public DS_FX_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_FireFX, 3)
  MIREVALE_CLONE(DS_FireFX)

  DS_FireFX();
  DS_FireFX(const DS_FireFX&) = default;
  // The flame layer copies a stored fire into its own.
  DS_FireFX& operator=(const DS_FireFX&) = default;

  // v <= 1: nothing of its own. v = 2 carries the base's quad first and its
  // reserved integer after the pictures. Then, in every version, the
  // DS_FX_Constructor section (which, from its version 3, sets both again).
  void Visit(Archive& ar, uint32_t version) override;

  MediaColor highColor{0x0000FFFFu};  // yellow
  MediaColor lowColor{0x000000FFu};   // red
  MediaParamT<int> spareFlag{0};
  DS_ImageFileLink patternPicture{u"common_res.dll", 93};
  DS_ImageFileLink noisePicture{u"common_res.dll", 8};
  UINTSclaleTo<float> density{0.01f, -1.0f, 100};
  UINTSclaleTo<float> brightness{0.02f, 0.0f, 15};
  UINTSclaleTo<float> patternLength{0.01f, 0.0f, 100};  // the grid's u runs to 1 / value

  // The effect and mask, both pictures, the 8 x 8 grid.
  void CreateDeviceObjects(std::shared_ptr<gfx::Texture> mask) override;
  // Texture v runs along each row, u from the first row (0) to the last (1 / k).
  void RebuildGrid() override;
  void RenderEffect(DS_2D_Light& layer) override;
  bool DrawsWholePicture() const override { return false; }  // its own grid

  std::shared_ptr<gfx::Texture> patternTexture, noiseTexture;

  // One side of the heat map for a fire `pixels` long on screen that way: about a
  // third (the heat is soft at that scale; finer maps looked the same), but all of
  // it up to 128 (a small fire costs little and shows the map's texels), in steps
  // of 32 so a slowly zooming camera seldom asks for a new map, 32 to 1024.
  static int HeatMapSize(float pixels);

 private:
  // The heat worked out once a frame over the grid; each fire makes its own.
  struct HeatMap {
    HeatMap() = default;
    HeatMap(const HeatMap&) {}
    HeatMap& operator=(const HeatMap&) { return *this; }
    std::shared_ptr<gfx::Texture> target;
  } heat_;
  gfx::Texture* HeatTarget(const Matrix& worldViewProj);
};

}  // namespace mirevale
