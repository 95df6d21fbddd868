// DS_2D_Light: the mesh services of the 3D objects. Every node of a part is one
// instance of a single instanced draw per pass, in node order, so hundreds of
// small models cost a few draw calls.
#include <vector>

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
gfx::Cull CullOf(const DS_Frame& node) {
  return node.cullCounterClockwise ? gfx::Cull::CounterClockwise : gfx::Cull::Clockwise;
}

// The instance list, kept between frames so drawing allocates nothing once it
// has grown to the largest part.
std::vector<gfx::InstanceDraw>& Instances() {
  static std::vector<gfx::InstanceDraw> instances;
  instances.clear();
  return instances;
}

// View and projection for the instances, whose worlds carry the layer's placement.
void SetViewTransforms(gfx::Device& d) {
  const DS_ViewState& vs = ViewState();
  d.SetTransform(gfx::TransformKind::View, vs.view);
  d.SetTransform(gfx::TransformKind::Projection, vs.projection);
}

}  // namespace

void DS_2D_Light::DrawTwoSided(const gfx::Mesh& mesh, gfx::Texture* texture, const std::vector<DS_Frame*>& nodes,
                               bool blended) {
  gfx::Device& d = SceneDevice();
  const DS_ViewState& vs = ViewState();
  PictureOnly(d, texture);
  SetViewTransforms(d);
  std::vector<gfx::InstanceDraw>& instances = Instances();
  for (const DS_Frame* node : nodes) instances.push_back({vs.WorldFor(node->world), CullOf(*node)});
  d.States().alphaBlend = false;
  mesh.DrawInstanced(d, instances);
  if (blended) {
    for (gfx::InstanceDraw& i : instances) i.cull = Opposite(i.cull);
    d.States().alphaBlend = true;
    mesh.DrawInstanced(d, instances);
  }
  d.States().cull = gfx::Cull::None;
  d.States().alphaBlend = false;
}

void DS_2D_Light::DrawBothSides(const gfx::Mesh& mesh, gfx::Texture* texture, const std::vector<DS_Frame*>& nodes) {
  gfx::Device& d = SceneDevice();
  const DS_ViewState& vs = ViewState();
  PictureOnly(d, texture);
  SetViewTransforms(d);
  std::vector<gfx::InstanceDraw>& instances = Instances();
  for (const DS_Frame* node : nodes) {
    Matrix world = vs.WorldFor(node->world);
    instances.push_back({world, gfx::Cull::CounterClockwise});
    instances.push_back({world, gfx::Cull::Clockwise});
  }
  d.States().alphaBlend = true;
  mesh.DrawInstanced(d, instances);
  d.States().cull = gfx::Cull::None;
  d.States().alphaBlend = false;
}

}  // namespace mirevale
