// DS_ClockConstructor: 3D clocks whose hands follow the local time. The inherited
// mesh is the clock, the inherited image its face, and the size its diameter in
// pixels. AC_Static holds the clock in place; AC_ClockArrow turns a hand.
#pragma once

#include <ctime>

#include "objects3d/obj3d_ctrl.h"
#include "params/compound.h"

namespace mirevale {

class DS_ClockConstructor : public DS_3D_Obj_Ctrl {
 public:
  MIREVALE_STORED_CLASS(DS_ClockConstructor, 1)
  MIREVALE_CLONE(DS_ClockConstructor)

  DS_ClockConstructor();
  DS_ClockConstructor(const DS_ClockConstructor&) = default;

  // Rectangle (six long integers), hands image link, then the DS_3D_Obj_Ctrl section.
  void Visit(Archive& ar, uint32_t version) override;

  // Both blended: part 0 the mesh with the face, part 1 the same mesh with the hands picture.
  void BuildParts(DS_MeshParts& parts) override;
  // Part 0 at every root, part 1 at every root's hands.
  void LinkParts(const DS_ModelCopies& copies, DS_MeshParts& parts) override;
  // The clock body, with the hour hand and then the minute hand below it.
  std::unique_ptr<DS_ModelCopy> CreateInstance() override;

  // The clock's own rectangle, apart from the placement one of DS_ViewObjCtrl:
  // left, right, top, bottom in layer pixels, then the centre x (fifth) and y
  // (sixth). When the clock starts, the edges are recomputed as a square of side
  // `size` around the centre.
  MediaRectangle clockRect;
  DS_ImageFileLink handsImage{u"common_res.dll", 72};
};

// Holds a clock at its centre at its size (pixels across).
class AC_Static : public DS_AnimationBase {
 public:
  explicit AC_Static(DS_ClockConstructor& clone);
  // world = size × local × placement.
  void Animate(DS_Frame& frame) override;

  Matrix sizeMatrix;
  Matrix placement;

 private:
  // The rectangle becomes the square of side `size` around the centre.
  void SizeChanged(unsigned int size);
  void RectangleChanged();
  void SetEdges(unsigned int size);

  DS_ClockConstructor& clone_;
  ControlList bindings_;
};

// Degrees clockwise from twelve: the minute hand moves with the seconds, the
// hour hand with the minutes.
float HandAngle(const std::tm& time, bool hourHand);

class AC_ClockArrow : public DS_AnimationBase {
 public:
  explicit AC_ClockArrow(bool hour) : hourHand(hour) {}
  // world = local × rotation about y by the hand's angle; without a time, local.
  void Animate(DS_Frame& frame) override;

  bool hourHand;
};

}  // namespace mirevale
