/*
 * Helpers shared by the 3D models. Mesh parts take their mesh and picture from the scene's
 * resource store, model copies own the child nodes they add, and the rotation helpers convert
 * degrees to radians.
 */
#include "objects3d/mesh_part.h"

#include <numbers>

#include "scene/layer.h"
#include "scene/scene_context.h"
#include "store/resource_store.h"

namespace mirevale {

std::shared_ptr<gfx::Texture> FirstTexture(const DS_FileLink3& link) {
  ResourceStore* store = SceneStore();
  if (!store) return nullptr;
  const TextureArray& a = store->Textures(link);
  // Null when there is no store or when the link yields no textures.
  return a.textures.empty() ? nullptr : a.textures.front();
}

void DS_MeshPart::Load(const DS_MeshFile& meshLink, const DS_ImageFileLink& imageLink) {
  ResourceStore* store = SceneStore();
  // Without a store the part has no mesh, and Render then draws nothing.
  mesh = store ? store->Mesh(meshLink) : nullptr;
  texture = FirstTexture(imageLink);
}

void DS_MeshPart::Render(DS_2D_Light& layer) const {
  if (mesh && !nodes.empty()) layer.DrawTwoSided(*mesh, texture.get(), nodes, blended);
}

DS_Frame& DS_ModelCopy::AddChild(std::unique_ptr<DS_AnimationBase> controller, const Matrix& local) {
  auto child = std::make_unique<DS_Frame>();
  child->transformSource = std::move(controller);
  child->local = local;
  children.push_back(child.get());
  // The node is heap-allocated, so the returned reference and the raw pointer in children stay
  // valid as owned_ grows.
  owned_.push_back(std::move(child));
  return *owned_.back();
}

namespace {
// 90 degrees become π/2.
constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
}

Matrix RotationXDeg(float degrees) { return RotationX(degrees * kRadians); }
Matrix RotationYDeg(float degrees) { return RotationY(degrees * kRadians); }
Matrix RotationZDeg(float degrees) { return RotationZ(degrees * kRadians); }

}  // namespace mirevale
