// DS_MatrixCodeLight: columns of glyphs raining down over the picture.
#pragma once

#include <memory>
#include <vector>

#include "layers/code_rain.h"
#include "params/compound.h"
#include "params/scaled.h"
#include "scene/layer.h"

namespace mirevale {

class DS_MatrixCodeLight : public DS_2D_Light {
 public:
  MIREVALE_STORED_CLASS(DS_MatrixCodeLight, 2)

  // Grid and feeder settings, colours, brightness; the glyph picture
  // (v >= 2); then the DS_2D_Light section.
  void Visit(Archive& ar, uint32_t version) override;

  void CreateResources() override;
  void OnResetDevice() override;
  void OnLostDevice() override;
  void FrameMove(float t) override;
  void DrawBackground(int pass) override;
  // The rain falls as it is drawn.
  bool MovesWhenDrawn() const override { return true; }
  void SetPicturePosition(int mode) override;

  const CodeRain& rain() const { return rain_; }
  // Quads written by the last frame.
  uint32_t VisibleQuads() const { return visible_; }
  static constexpr uint32_t kQuadsPerMesh = 16383;  // 4 vertices each within 16-bit indices

  MediaParamT<unsigned int> cellSize{16};  // picture pixels; 0 is used as 1
  MediaParamT<unsigned int> density{20};   // used clamped to 1..100
  MediaParamT<unsigned int> spinners{50};  // spinner cells plus one
  MediaParamT<int> flicker{0};
  MediaParamT<int> drawMode{0};    // 0 picture then glyphs, 1 glyphs shaded by the picture, other glyphs only
  MediaParamT<int> insertMode{2};  // 0 from the top, 1 part-way down, 2 either
  MediaColor glyphColor{0};
  MediaColor brightColor{0};
  UINTSclaleTo<float> brightness{-0.01f, 1.0f, 0};  // glyph opacity
  DS_ImageFileLink glyphPicture{u"common_res.dll", 40};

 private:
  // Pre-transformed glyph corner: screen position, colour, texture coordinate.
  struct GlyphVertex {
    float x, y, z, rhw;
    uint32_t argb;
    float u, v;
  };
  struct Mesh {
    std::shared_ptr<gfx::VertexBuffer> vertices;
    uint32_t quads = 0;
  };
  void Rebuild();
  void BuildLuminance();
  bool EnsureMeshes();
  void WriteQuads();

  CodeRain rain_;
  std::shared_ptr<gfx::Texture> glyphs_;
  uint32_t glyphCount_ = 1;
  std::vector<Mesh> meshes_;
  std::shared_ptr<gfx::IndexBuffer> indices_;
  std::vector<float> luminance_;  // 256 x 256, draw mode 1 only
  uint32_t capacity_ = 0, visible_ = 0;
  float time_ = 0;
};

}  // namespace mirevale
