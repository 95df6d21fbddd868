#include "objects3d/clock.h"

#include "params/param_io.h"
#include "scene/view_info.h"

namespace mirevale {

// A new clock stands in the middle of the picture known at construction.
DS_ClockConstructor::DS_ClockConstructor()
    : DS_3D_Obj_Ctrl(400, DS_ImageFileLink(u"common_res.dll", 71), DS_MeshFile(u"common_res.dll", 70)) {
  clockRect.fifth.value = ViewInfo().pictureWidth / 2;
  clockRect.sixth.value = ViewInfo().pictureHeight / 2;
}

void DS_ClockConstructor::Visit(Archive& ar, uint32_t) {
  Store(ar, "clockRect", clockRect);
  handsImage.Visit(ar, "handsImage");
  VisitBase<DS_3D_Obj_Ctrl>(ar, this);
}

}  // namespace mirevale
