// DS_ButterflyConstructor: butterflies that flap and flutter inside their
// placement rectangle. The inherited mesh and image are the wings.
#pragma once

#include "objects3d/obj3d_ctrl.h"
#include "params/scaled.h"

namespace mirevale {

class DS_ButterflyConstructor : public DS_3D_Obj_Ctrl {
 public:
  MIREVALE_STORED_CLASS(DS_ButterflyConstructor, 2)
  MIREVALE_CLONE(DS_ButterflyConstructor)

  DS_ButterflyConstructor();
  DS_ButterflyConstructor(const DS_ButterflyConstructor&) = default;

  // Body image, body mesh, the two tuning values (notifying), the wing scale
  // (v > 1), then the DS_3D_Obj_Ctrl section.
  void Visit(Archive& ar, uint32_t version) override;

  DS_ImageFileLink bodyImage{u"common_res.dll", 6};
  DS_MeshFile bodyMesh{u"common_res.dll", 68};
  // Stored and copied; the animation does not use them.
  UINTSclaleTo<float> firstTuning{1.0f, 0.0f, 50};
  UINTSclaleTo<float> secondTuning{1.0f, 0.0f, 50};
  float wingScale = 1.0f;  // uniform scale of each wing node
};

}  // namespace mirevale
