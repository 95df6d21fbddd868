#include "scene/slide_timer.h"

namespace mirevale {

SlideTimer::Step SlideTimer::Advance(float t, const std::vector<SlideTimes>& slides) {
  Step step;
  if (current_ < 0) {
    // The first slide begins fully visible: its fade-in already happened.
    current_ = 0;
    next_ = slides.size() > 1 ? 1 : 0;
    slideStart_ = t - float(slides[0].fadeIn);
    step.started = true;
    return step;
  }
  if (slides.size() == 1) return step;  // one slide never fades

  const SlideTimes& s = slides[size_t(current_)];
  float a = float(s.fadeIn), b = float(s.fadeOut), c = float(s.display);
  float e = t - slideStart_;
  // The sum wraps as the stored unsigned numbers do.
  if (e > float(uint32_t(s.fadeIn + s.fadeOut + s.display))) {
    step.advanced = true;
    step.left = current_;
    current_ = next_;
    slideStart_ = t;
    next_ = next_ + 1 >= int(slides.size()) ? 0 : next_ + 1;
    e = 0;  // the outgoing slide's times still shape this frame's fade
  }
  if (a > e) {
    step.alpha = (a - e) / a;
  } else if (e > a + c) {
    // A zero fade-out goes straight to black for the instant before the advance.
    step.alpha = b > 0 ? (e - a - c) / b : 1.0f;
  }
  if (step.alpha > 1) step.alpha = 1;
  return step;
}

}  // namespace mirevale
