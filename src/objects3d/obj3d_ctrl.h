// DS_3D_Obj_Ctrl: the base of constructors that place copies of a small animated
// mesh model on a rectangle of the picture (butterflies, clocks), and
// DS_3DObjArray, the run-time object that owns the copies.
#pragma once

#include "objects3d/mesh_part.h"
#include "params/file_link.h"
#include "params/media_control.h"
#include "scene/object.h"
#include "scene/view_obj_ctrl.h"

namespace mirevale {

class DS_3D_Obj_Ctrl : public DS_ViewObjCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_3D_Obj_Ctrl, 1)

  // Section: count, size (signed, assigned directly), image link, mesh link,
  // then the DS_ViewObjCtrl section.
  void Visit(Archive& ar, uint32_t version) override;
  // A DS_3DObjArray holding a copy of this constructor, with its model built
  // and `count` copies made.
  std::shared_ptr<DS_ABObj> CreateObject() const override;

  // Fills the model's mesh parts.
  virtual void BuildParts(DS_MeshParts& parts) = 0;
  // Tells each part at which nodes of the copies it is drawn.
  virtual void LinkParts(const DS_ModelCopies& copies, DS_MeshParts& parts) {}
  // One model copy: its root node with controllers and children.
  virtual std::unique_ptr<DS_ModelCopy> CreateInstance() = 0;

  MediaParamT<unsigned int> count{1};  // number of model copies
  MediaParamT<unsigned int> size{50};  // the subclass gives its meaning
  DS_ImageFileLink image;              // picture of the main mesh part
  DS_MeshFile mesh;                    // main mesh

 protected:
  // Part 0 at every copy's root, part 1 at the roots' children, in order.
  static void LinkRootsAndChildren(const DS_ModelCopies& copies, DS_MeshParts& parts);
  // Subclasses replace the size, image and mesh defaults.
  DS_3D_Obj_Ctrl(unsigned int defaultSize, const DS_ImageFileLink& defaultImage, const DS_MeshFile& defaultMesh);
  DS_3D_Obj_Ctrl(const DS_3D_Obj_Ctrl&) = default;
};

// The model (its mesh parts) and the copies of it, animated from the held
// constructor's clock.
class DS_3DObjArray : public DS_ABObj {
 public:
  explicit DS_3DObjArray(std::unique_ptr<DS_3D_Obj_Ctrl> clone);

  void Render(DS_2D_Light& layer) override;
  // Advances the clone's clock, then updates every copy's node tree.
  void FrameMove(float t) override;
  // Appends copies up to n or destroys the oldest down to n, then relinks.
  void CountChanged(unsigned int n);

  DS_3D_Obj_Ctrl& clone() { return *clone_; }
  const DS_ModelCopies& copies() const { return copies_; }
  const DS_MeshParts& parts() const { return parts_; }

 private:
  // Destroyed in reverse: the bindings first, then the copies, then the parts.
  DS_3D_Obj_Ctrl* clone_;
  DS_MeshParts parts_;
  DS_ModelCopies copies_;
  ControlList bindings_;
};

}  // namespace mirevale
