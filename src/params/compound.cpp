#include "params/compound.h"

#include <cmath>
#include <numbers>

namespace mirevale {

void MediaDirection::Recompute() {
  // Rotating (1,0) and (0,1) about z by theta, row vectors times the matrix.
  float theta = float(value) * std::numbers::pi_v<float> / 180.0f;
  float c = std::cos(theta), s = std::sin(theta);
  xAxis = {c, s, 0, 0};
  yAxis = {-s, c, 0, 0};
}

}  // namespace mirevale
