// The slide show's clock: which slide is current and how dark the fade is.
//
// Each slide shows for fade-in A + display C + fade-out B seconds; past that
// the next slide (cyclically) becomes current. The fade alpha is (A - e) / A
// while fading in, (e - A - C) / B while fading out, else 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirevale {

struct SlideTimes {
  uint32_t fadeIn = 1, fadeOut = 1, display = 10;
};

class SlideTimer {
 public:
  struct Step {
    bool started = false;   // the first slide became current at this step
    bool advanced = false;  // a new slide became current at this step
    int left = -1;          // the slide that was left, when advanced
    float alpha = 0;        // fade to black, 0 to 1
  };

  // `slides` must not be empty.
  Step Advance(float t, const std::vector<SlideTimes>& slides);
  int current() const { return current_; }
  // The slide that follows the current one (the current one itself in a show of one).
  int next() const { return next_; }
  float slideStart() const { return slideStart_; }

 private:
  int current_ = -1;
  int next_ = 1;
  float slideStart_ = 0;
};

}  // namespace mirevale
