// DS_3D_Obj_Ctrl: the base of constructors that place copies of a small animated
// mesh model on a rectangle of the picture (butterflies, clocks).
#pragma once

#include "params/file_link.h"
#include "scene/view_obj_ctrl.h"

namespace mirevale {

class DS_3D_Obj_Ctrl : public DS_ViewObjCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_3D_Obj_Ctrl, 1)

  // Section: count, size (signed, assigned directly), image link, mesh link,
  // then the DS_ViewObjCtrl section.
  void Visit(Archive& ar, uint32_t version) override;

  MediaParamT<unsigned int> count{1};  // number of model copies
  MediaParamT<unsigned int> size{50};  // the subclass gives its meaning
  DS_ImageFileLink image;              // picture of the main mesh part
  DS_MeshFile mesh;                    // main mesh

 protected:
  // Subclasses replace the size, image and mesh defaults.
  DS_3D_Obj_Ctrl(unsigned int defaultSize, const DS_ImageFileLink& defaultImage, const DS_MeshFile& defaultMesh);
  DS_3D_Obj_Ctrl(const DS_3D_Obj_Ctrl&) = default;
};

}  // namespace mirevale
