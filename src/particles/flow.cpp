#include "particles/flow.h"

#include <cmath>
#include <numbers>

#include "gfx/math.h"
#include "params/param_io.h"

namespace mirevale {

DS_FlowConstructor::DS_FlowConstructor() {
  BindBounds();
  angleListener.Attach(&flowAngle);
}

DS_FlowConstructor::DS_FlowConstructor(const DS_FlowConstructor& o)
    : DS_ParticleSystemCtrl(o), flowAngle(o.flowAngle), wander(o.wander), wanderRate(o.wanderRate),
      flowSpeed(o.flowSpeed), orientation(o.orientation), bounds{o.bounds[0], o.bounds[1], o.bounds[2], o.bounds[3]} {
  BindBounds();
  angleListener.Attach(&flowAngle);
}

void DS_FlowConstructor::BindBounds() {
  for (int32_t e = kTop; e <= kRight; ++e) bounds[e].side = e;
}

// y grows downwards, so the angle turns clockwise in the matrix: D = speed *
// (cos a, -sin a), S = (sin a, cos a).
void DS_FlowConstructor::OnAngle(unsigned int degrees) {
  directionMatrix = RotationZ((360.0f - float(degrees)) * std::numbers::pi_v<float> / 180.0f);
  direction = Transform({flowSpeed, 0, 0, 0}, directionMatrix);
  side = Transform({0, 1, 0, 0}, directionMatrix);
}

void DS_FlowConstructor::Visit(Archive& ar, uint32_t v) {
  Store(ar, "flowAngle", flowAngle);
  StoreNotify(ar, "wander", wander);
  StoreNotify(ar, "wanderRate", wanderRate);
  ar.F32("flowSpeed", flowSpeed);
  if (v == 2) {
    // Version 2 knew only "turned or not".
    MediaParamTB<int> stored(orientation.value);
    Store(ar, "orientation", stored);
    if (ar.Reading()) orientation.Set(stored.value != 0 ? 1 : 0);
  } else if (v >= 3) {
    Store(ar, "orientation", orientation);
  }
  if (v >= 4) {
    // A group each: four sections of one class need distinct names in JSON.
    static const char* const kBound[4] = {"boundTop", "boundBottom", "boundLeft", "boundRight"};
    for (int e = kTop; e <= kRight; ++e) {
      ar.BeginGroup(kBound[e]);
      VisitSection(ar, bounds[e]);
      ar.EndGroup();
    }
  }
  VisitBase<DS_BaseSpriteProp>(ar, this);
}

DS_RainConstructor::DS_RainConstructor() : rainMatrix(RotationZ(3.0f * std::numbers::pi_v<float> / 2.0f)) {
  wander.Set(0);
  flowSpeed = 2000.0f;
  scaleMin = 0.5f;
  scaleMax = 1.0f;
  orientation.Set(1);
  flowAngle.Set(270);  // after the speed, so the listener's vectors use it
}

void DS_RainConstructor::Visit(Archive& ar, uint32_t) { VisitBase<DS_FlowConstructor>(ar, this); }

}  // namespace mirevale
