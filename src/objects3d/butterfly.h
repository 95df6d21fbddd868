// DS_ButterflyConstructor: butterflies that flap and flutter inside their
// placement rectangle. The inherited mesh and image are the wings. AC_Butterfly
// flies the body; the two AC_ButterflyWing controllers beat the wings.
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

  // Part 0 the body, part 1 the wings (blended).
  void BuildParts(DS_MeshParts& parts) override;
  // Part 0 at every root, part 1 at every root's wings.
  void LinkParts(const DS_ModelCopies& copies, DS_MeshParts& parts) override;
  // A body node flown by an AC_Butterfly with two wing nodes below it.
  std::unique_ptr<DS_ModelCopy> CreateInstance() override;

  DS_ImageFileLink bodyImage{u"common_res.dll", 6};
  DS_MeshFile bodyMesh{u"common_res.dll", 68};
  // Stored and copied; the animation does not use them.
  UINTSclaleTo<float> firstTuning{1.0f, 0.0f, 50};
  UINTSclaleTo<float> secondTuning{1.0f, 0.0f, 50};
  float wingScale = 1.0f;  // uniform scale of each wing node
};

// A value that moves toward its target at a rate per time unit and stops there.
struct DS_Approach {
  // A rate of 0 keeps the old one; the rate's sign turns toward the target.
  void SetTarget(float to, float newRate);
  void Update(float step);

  float current = 0, target = 0, rate = 0;
};

class AC_ButterflyWing : public DS_AnimationBase {
 public:
  // world = local × the wing matrix; the flag picks the culling.
  void Animate(DS_Frame& frame) override;

  Matrix matrix;
  bool cullCounterClockwise = true;
};

class AC_Butterfly : public DS_AnimationBase {
 public:
  // Placed at a random point of the clone's placement rectangle with a random heading.
  explicit AC_Butterfly(DS_ButterflyConstructor& clone);

  void Animate(DS_Frame& frame) override;
  void SizeChanged(unsigned int size);

  DS_ButterflyConstructor& clone;
  AC_ButterflyWing* wings[2];  // owned by the wing nodes once the copy is built
  std::unique_ptr<AC_ButterflyWing> ownWings[2];  // until then
  float flapAngle = 0;  // degrees
  float flapRate = 100;
  float upperFlapLimit = 55, lowerFlapLimit = -55;
  Vec3 position;  // picture pixels
  DS_Approach verticalSpeed{50, 50, 250};
  DS_Approach heading;  // degrees
  DS_Approach bank{0, 0, 50};
  DS_Approach speed{50, 50, 350};
  Matrix pitch = RotationXDeg(10);
  Matrix mirror = Scaling(-1, 1, 1);
  Matrix sizeMatrix;
  int glideState = 0, requestedState = 0;
  float lastDecision = 0;

 private:
  void Decide(float now);
  ControlList bindings_;
};

}  // namespace mirevale
