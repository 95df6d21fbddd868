// DS_ABObj: a run-time object, made by its constructor at scene start. It holds
// its own copy of the constructor and does the per-frame work.
#pragma once

#include <memory>

#include "scene/constructor.h"

namespace mirevale {

class DS_2D_Light;

class DS_ABObj {
 public:
  explicit DS_ABObj(std::unique_ptr<DS_ABObj_Constructor> held) : held_(std::move(held)) {}
  virtual ~DS_ABObj() = default;

  // Draws through the layer's drawing services (drawn objects only).
  virtual void Render(DS_2D_Light& layer) = 0;
  virtual void FrameMove(float t) = 0;
  // Every object of a slide starts and stops with its slide (sounds play only then).
  virtual void SetActive(bool on) {}
  // The object's slide is shown or next (true), or neither (false): large
  // things it holds itself are made ahead, or let go. Objects start not near.
  virtual void SetNear(bool near) {}
  // 1: the object draws over a copy of what was drawn before it.
  virtual int BackgroundPasses() const { return 0; }
  // True when Render covers the whole picture with opaque pixels, so a picture
  // drawn just before it would never be seen.
  virtual bool RedrawsPicture() { return false; }

  DS_ABObj_Constructor& constructor() { return *held_; }

 private:
  std::unique_ptr<DS_ABObj_Constructor> held_;
};

}  // namespace mirevale
