// Scaled parameters: an integer slider value with a derived output,
// output = value * scale + offset, kept current by the parameter observing itself.
#pragma once

#include <cmath>

#include "params/media_param.h"

namespace mirevale {

template <class Out>
class UINTSclaleTo : public MediaParamT<unsigned int>,
                     public MediaControlT<MediaParamT<unsigned int>> {
 public:
  UINTSclaleTo() { MediaControl::Attach(this); }
  UINTSclaleTo(float scale_, float offset_, unsigned int v)
      : MediaParamT<unsigned int>(v), scale(scale_), offset(offset_) {
    MediaControl::Attach(this);
  }
  // A copy takes scale and offset, observes itself, then sets the value
  // through the notifying setter so the output is recomputed.
  UINTSclaleTo(const UINTSclaleTo& o) : MediaParamT<unsigned int>(), scale(o.scale), offset(o.offset) {
    MediaControl::Attach(this);
    Set(o.value);
  }
  UINTSclaleTo& operator=(const UINTSclaleTo& o) {
    scale = o.scale;
    offset = o.offset;
    value = o.value;
    Update(nullptr);
    return *this;
  }

  void Update(MediaControl*) override {
    float f = float(value) * scale + offset;
    if constexpr (std::is_same_v<Out, unsigned char>)
      output = static_cast<unsigned char>(static_cast<long long>(std::trunc(f)) & 0xFF);
    else
      output = f;
  }

  Out output{};
  float scale = 1.0f;
  float offset = 0.0f;
};

// The same computation as UINTSclaleTo<float>; a distinct type for the editor.
template <class T>
class MediaFloat : public UINTSclaleTo<float> {
 public:
  using UINTSclaleTo<float>::UINTSclaleTo;
};

// A speed with a time integrator: Advance(t) adds output * dt (dt at most 0.2 s).
class MediaSpeedParam : public UINTSclaleTo<float> {
 public:
  using UINTSclaleTo<float>::UINTSclaleTo;
  // A copy integrates from the start: its accumulators begin at 0.
  MediaSpeedParam(const MediaSpeedParam& o) : UINTSclaleTo<float>(o) {}
  MediaSpeedParam& operator=(const MediaSpeedParam& o) {
    UINTSclaleTo<float>::operator=(o);
    return *this;
  }

  void Advance(float t) {
    if (last > t) last = t;
    float dt = t - last;
    if (dt > 0.2f) dt = 0.2f;
    delta = output * dt;
    total += delta;
    last = t;
  }

  float delta = 0;
  float total = 0;
  float last = 0;
};

}  // namespace mirevale
