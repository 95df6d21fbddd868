#include "objects3d/butterfly.h"

#include "params/param_io.h"

namespace mirevale {

// The wing picture is the author's choice; the wing mesh comes from the shared module.
DS_ButterflyConstructor::DS_ButterflyConstructor()
    : DS_3D_Obj_Ctrl(100, DS_ImageFileLink(), DS_MeshFile(u"common_res.dll", 69)) {}

void DS_ButterflyConstructor::Visit(Archive& ar, uint32_t v) {
  bodyImage.Visit(ar, "bodyImage");
  bodyMesh.Visit(ar, "bodyMesh");
  StoreNotify(ar, "firstTuning", firstTuning);
  StoreNotify(ar, "secondTuning", secondTuning);
  if (v > 1) ar.F32("wingScale", wingScale);
  VisitBase<DS_3D_Obj_Ctrl>(ar, this);
}

}  // namespace mirevale
