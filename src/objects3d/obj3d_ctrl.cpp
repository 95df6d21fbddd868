#include "objects3d/obj3d_ctrl.h"

#include "params/param_io.h"

namespace mirevale {

DS_3D_Obj_Ctrl::DS_3D_Obj_Ctrl(unsigned int defaultSize, const DS_ImageFileLink& defaultImage,
                               const DS_MeshFile& defaultMesh)
    : size(defaultSize), image(defaultImage), mesh(defaultMesh) {}

void DS_3D_Obj_Ctrl::Visit(Archive& ar, uint32_t) {
  Store(ar, "count", count);
  Store(ar, "size", size);
  image.Visit(ar, "image");
  mesh.Visit(ar, "mesh");
  VisitBase<DS_ViewObjCtrl>(ar, this);
}

}  // namespace mirevale
