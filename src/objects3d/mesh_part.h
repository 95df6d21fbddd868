// The pieces 3D object models are made of: a drawable mesh part and the root
// node of one model copy, which owns the nodes below it.
#pragma once

#include <memory>
#include <vector>

#include "gfx/math.h"
#include "params/file_link.h"
#include "scene/mesh_blocks.h"

namespace mirevale {

namespace gfx {
struct Mesh;
class Texture;
}  // namespace gfx

class DS_2D_Light;

// One drawable piece of a model: a mesh of 32-byte vertices with its picture,
// drawn at every node in `nodes`. The mesh and picture are shared with the
// resource store, which gives them their contents while the part's slide is
// shown or next; a part whose mesh is missing draws nothing.
struct DS_MeshPart {
  // Takes the mesh and picture of two links from the scene's resource store.
  void Load(const DS_MeshFile& meshLink, const DS_ImageFileLink& imageLink);
  // The layer's two-sided drawing at every node.
  void Render(DS_2D_Light& layer) const;

  DS_Frame frame;  // parent of the nodes when the part owns the copies (drifting objects)
  std::shared_ptr<const gfx::Mesh> mesh;
  std::shared_ptr<gfx::Texture> texture;
  bool blended = false;
  std::vector<DS_Frame*> nodes;  // not owned
};
using DS_MeshParts = std::vector<std::unique_ptr<DS_MeshPart>>;

// The root node of one model copy. Its children (wings, hands) are owned here
// and destroyed with it.
class DS_ModelCopy : public DS_Frame {
 public:
  // Appends a child node and returns it.
  DS_Frame& AddChild(std::unique_ptr<DS_AnimationBase> controller, const Matrix& local);

 private:
  std::vector<std::unique_ptr<DS_Frame>> owned_;
};
using DS_ModelCopies = std::vector<std::unique_ptr<DS_ModelCopy>>;

// The first texture of a picture link in the scene's store; null without one.
std::shared_ptr<gfx::Texture> FirstTexture(const DS_FileLink3& link);

// Angles in degrees, as documents and the animation give them.
Matrix RotationXDeg(float degrees);
Matrix RotationYDeg(float degrees);
Matrix RotationZDeg(float degrees);
inline Matrix UniformScaling(float s) { return Scaling(s, s, s); }

}  // namespace mirevale
