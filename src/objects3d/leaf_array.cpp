#include "objects3d/leaf_array.h"

#include <cmath>
#include <numbers>

#include "params/param_io.h"

namespace mirevale {

void DS_StreamDirection::Recompute() {
  float a = float(angle) * std::numbers::pi_v<float> / 180.0f;
  float c = std::cos(a), s = std::sin(a);
  drift = {c, -s, 0, 0};
  side = {-s, -c, 0, 0};
}

void DS_3D_in_2D_array_Constructor::Visit(Archive& ar, uint32_t) {
  ar.Str("name", name);
  Store(ar, "count", count);
  VisitResData(ar, "meshData", meshData);
  VisitResData(ar, "pictureData", pictureData);
  ar.BeginGroup("stream");
  Store(ar, "size", stream.size);
  Store(ar, "speed", stream.speed);
  Store(ar, "wander", stream.wander);
  Store(ar, "changeRate", stream.changeRate);
  Store(ar, "spin", stream.spin);
  ar.U32("direction", stream.direction.angle);
  if (ar.Reading()) stream.direction.Recompute();
  ar.EndGroup();
  VisitBase<DS_ABObj_Constructor>(ar, this);
}

}  // namespace mirevale
