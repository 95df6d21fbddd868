/*
 * Keeps an object's placement as fractions of the picture size, mirrored both ways in an integer
 * pixel rectangle. Edits of the rectangle's values become fractions through the bound handlers,
 * and SyncRectangle writes the fractions back as pixels. Step runs the object's own clock, scaled
 * by speed.
 */
#include "scene/view_obj_ctrl.h"

#include <algorithm>
#include <cmath>

#include "params/param_io.h"
#include "scene/view_info.h"

namespace mirevale {

namespace {
// The size comes from whichever slide is current, so each pixel edge depends on the slide being
// moved or drawn.
float PictureW() { return float(ViewInfo().pictureWidth); }
float PictureH() { return float(ViewInfo().pictureHeight); }
}  // namespace

DS_ViewObjCtrl::DS_ViewObjCtrl() {
  SyncRectangle();
  BindRectangle();
}

DS_ViewObjCtrl::DS_ViewObjCtrl(const DS_ViewObjCtrl& o)
    : DS_ABObj_Constructor(o), speed(o.speed), option(o.option), left(o.left), right(o.right), top(o.top),
      bottom(o.bottom) {
  SyncRectangle();
  BindRectangle();
}

void DS_ViewObjCtrl::BindRectangle() {
  controls_.Bind(this, rectangle.left, &DS_ViewObjCtrl::OnLeft);
  controls_.Bind(this, rectangle.right, &DS_ViewObjCtrl::OnRight);
  controls_.Bind(this, rectangle.top, &DS_ViewObjCtrl::OnTop);
  controls_.Bind(this, rectangle.bottom, &DS_ViewObjCtrl::OnBottom);
}

// Without a picture size yet there is nothing to divide by: the fractions stay.
void DS_ViewObjCtrl::OnLeft(int n) {
  if (PictureW() > 0) left = float(n) / PictureW();
}
void DS_ViewObjCtrl::OnRight(int n) {
  if (PictureW() > 0) right = float(n) / PictureW();
}
void DS_ViewObjCtrl::OnTop(int n) {
  if (PictureH() > 0) top = float(n) / PictureH();
}
void DS_ViewObjCtrl::OnBottom(int n) {
  if (PictureH() > 0) bottom = float(n) / PictureH();
}

float DS_ViewObjCtrl::LeftPx() const { return PictureW() * left; }
float DS_ViewObjCtrl::RightPx() const { return PictureW() * right; }
float DS_ViewObjCtrl::TopPx() const { return PictureH() * top; }
float DS_ViewObjCtrl::BottomPx() const { return PictureH() * bottom; }

void DS_ViewObjCtrl::SyncRectangle() {
  // int() truncates toward zero: a fraction of 0.25 on an 801-pixel picture gives 200. Comparing
  // first leaves an equal value untouched.
  auto sync = [](MediaParamT<int>& p, float px) {
    int n = int(px);
    if (n != p.value) p.Set(n);
  };
  sync(rectangle.left, LeftPx());
  sync(rectangle.right, RightPx());
  sync(rectangle.top, TopPx());
  sync(rectangle.bottom, BottomPx());
}

void DS_ViewObjCtrl::Step(float t) {
  // The absolute difference means a clock going backwards still steps forward. The gap is capped
  // at 0.2 before scaling, and speed 50 makes the factor 1, so a 0.5 s gap adds 0.2.
  float a = std::fabs(t - lastTime);
  rawStep = std::min(a, 0.1f);
  step = std::min(a, 0.2f) * float(speed.value) * 0.02f;
  total += step;
  lastTime = t;
}

void DS_ViewObjCtrl::Visit(Archive& ar, uint32_t v) {
  Store(ar, "rectangle", rectangle);
  ar.F32("left", left);
  ar.F32("right", right);
  ar.F32("top", top);
  ar.F32("bottom", bottom);
  ar.Bool("option", option);
  // Version 1 sections carry no speed, so reading one leaves speed as it was.
  if (v > 1) Store(ar, "speed", speed);
  VisitBase<DS_ABObj_Constructor>(ar, this);
}

}  // namespace mirevale
