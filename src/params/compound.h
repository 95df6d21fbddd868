// Parameters with more than one number: colour, direction, rectangle, quad, font.
#pragma once

#include "params/media_param.h"

namespace mirevale {

// A colour with red in the lowest byte, then green, then blue.
class MediaColor : public MediaParamT<uint32_t> {
 public:
  using MediaParamT<uint32_t>::MediaParamT;
  float Red() const { return float(value & 0xFF) / 255.0f; }
  float Green() const { return float((value >> 8) & 0xFF) / 255.0f; }
  float Blue() const { return float((value >> 16) & 0xFF) / 255.0f; }
};

// An angle in degrees and the two axes it turns (1,0) and (0,1) into.
class MediaDirection : public MediaParamT<unsigned int> {
 public:
  MediaDirection() { Recompute(); }
  explicit MediaDirection(unsigned int degrees) : MediaParamT<unsigned int>(degrees) { Recompute(); }
  MediaDirection(const MediaDirection& o) : MediaParamT<unsigned int>(o) { Recompute(); }
  MediaDirection& operator=(const MediaDirection& o) {
    MediaParamT<unsigned int>::operator=(o);
    Recompute();
    return *this;
  }
  void Recompute();

  Vec4 xAxis;
  Vec4 yAxis;
};

// Left, right, top, bottom and two numbers whose meaning the owner gives.
class MediaRectangle : public MediaParam {
 public:
  bool Contains(int x, int y) const {
    return left.value <= x && x <= right.value && top.value <= y && y <= bottom.value;
  }
  MediaParamT<int> left, right, top, bottom;
  MediaParamTB<int> fifth, sixth;
};

// Four corner points.
class MediaQuad : public MediaParam {
 public:
  MediaParamTB<Vec3> corners[4];
};

class FontMediaParam : public MediaParam {
 public:
  uint32_t size = 32;
  int32_t weight = 700;
  uint32_t italic = 0;
  ds_string face = u"Arial";
};

}  // namespace mirevale
