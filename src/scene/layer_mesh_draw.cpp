// DS_2D_Light: the mesh services of the 3D objects.
#include "gfx/device.h"
#include "gfx/mesh.h"
#include "scene/layer.h"
#include "scene/scene_context.h"

namespace mirevale {

namespace {

// The mesh picture as it is, colour and alpha.
void PictureOnly(gfx::Device& d, gfx::Texture* texture) {
  gfx::StageState& s = d.Stage(0);
  s.colorOp = gfx::TextureOp::SelectArg1;
  s.colorArg1 = gfx::TextureArg::Texture;
  s.alphaOp = gfx::TextureOp::SelectArg1;
  s.alphaArg1 = gfx::TextureArg::Texture;
  d.SetTexture(0, texture);
}

gfx::Cull Opposite(gfx::Cull c) { return c == gfx::Cull::Clockwise ? gfx::Cull::CounterClockwise : gfx::Cull::Clockwise; }

}  // namespace

void DS_2D_Light::DrawTwoSided(const gfx::Mesh& mesh, gfx::Texture* texture, const std::vector<DS_Frame*>& nodes,
                               bool blended) {
  gfx::Device& d = *SceneDevice();
  PictureOnly(d, texture);
  d.States().alphaBlend = false;
  auto pass = [&](bool flip) {
    for (DS_Frame* node : nodes) {
      gfx::Cull c = node->cullCounterClockwise ? gfx::Cull::CounterClockwise : gfx::Cull::Clockwise;
      d.States().cull = flip ? Opposite(c) : c;
      SetTransforms(node->world);
      mesh.Draw(d);
    }
  };
  pass(false);
  if (blended) {
    d.States().alphaBlend = true;
    pass(true);
  }
  d.States().cull = gfx::Cull::None;
  d.States().alphaBlend = false;
}

void DS_2D_Light::DrawBothSides(const gfx::Mesh& mesh, gfx::Texture* texture, const std::vector<DS_Frame*>& nodes) {
  gfx::Device& d = *SceneDevice();
  PictureOnly(d, texture);
  d.States().alphaBlend = true;
  for (DS_Frame* node : nodes) {
    SetTransforms(node->world);
    d.States().cull = gfx::Cull::CounterClockwise;
    mesh.Draw(d);
    d.States().cull = gfx::Cull::Clockwise;
    mesh.Draw(d);
  }
  d.States().cull = gfx::Cull::None;
  d.States().alphaBlend = false;
}

}  // namespace mirevale
