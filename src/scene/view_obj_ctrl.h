// DS_ViewObjCtrl: a constructor placed on a rectangle of the picture, with its
// own time scale.
#pragma once

#include "params/compound.h"
#include "params/media_control.h"
#include "scene/constructor.h"

namespace mirevale {

class DS_ViewObjCtrl : public DS_ABObj_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_ViewObjCtrl, 2)

  DS_ViewObjCtrl();
  // Copies enabled, name, fractions, option and speed; the rectangle and the
  // time state start fresh and the rectangle follows the fractions.
  DS_ViewObjCtrl(const DS_ViewObjCtrl& o);
  DS_ViewObjCtrl& operator=(const DS_ViewObjCtrl&) = delete;

  // Section: rectangle, four fractions, option, speed (v > 1), then the base.
  void Visit(Archive& ar, uint32_t version) override;

  // Placement edges in picture pixels (fractions of the picture size).
  float LeftPx() const;
  float RightPx() const;
  float TopPx() const;
  float BottomPx() const;
  // Sets each rectangle value whose integer differs from its pixel edge.
  void SyncRectangle();
  // Advances the object clock to frame time t.
  void Step(float t);

  MediaRectangle rectangle;
  MediaParamT<unsigned int> speed{50};
  bool option = false;
  float left = 0, right = 1, top = 0, bottom = 1;
  float step = 0, total = 0, rawStep = 0;
  float lastTime = 0;

 private:
  void BindRectangle();
  void OnLeft(int n);
  void OnRight(int n);
  void OnTop(int n);
  void OnBottom(int n);
  ControlList controls_;
};

}  // namespace mirevale
