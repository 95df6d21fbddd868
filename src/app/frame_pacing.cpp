/*
 * Turns the user's sleep setting into a frame interval, keeps a seconds clock that stands still
 * while paused, and paces frames against it. The pacer's due time moves only when Tick runs a
 * frame.
 */
#include "app/frame_pacing.h"

#include <algorithm>
#include <cmath>

namespace mirevale::app {

int FrameIntervalMs(int sleepTime) {
  int c = std::clamp(sleepTime, 0, 2);
  return 5 * (c * (c + 3) + 2);
}

int CappedIntervalMs(int intervalMs, int fps) {
  if (fps <= 0) return intervalMs;
  // Rounds up: fps 30 gives (1000 + 29) / 30 = 34 ms, so the cap never lets more than 30 frames a
  // second through.
  return std::max(intervalMs, (1000 + fps - 1) / fps);
}

FrameClock::FrameClock() { timer_.start(); }

double FrameClock::Raw() const { return double(timer_.nsecsElapsed()) * 1e-9; }

double FrameClock::Now() const { return (timePause_ > 0 ? pausedAt_ : Raw()) - offset_; }

double FrameClock::Elapsed() {
  double now = Now();
  double d = previous_ < 0 ? 0 : now - previous_;
  previous_ = now;
  return d;
}

void FrameClock::Pause() {
  // Only the first Pause records the moment and only the last Resume adds the paused span to
  // offset_, so nested pauses are counted once.
  if (timePause_++ == 0) pausedAt_ = Raw();
  ++renderPause_;
}

void FrameClock::Resume() {
  if (timePause_ > 0 && --timePause_ == 0) offset_ += Raw() - pausedAt_;
  if (renderPause_ > 0) --renderPause_;
}

bool FramePacer::Tick(double now, int intervalMs) {
  if (!(now > due_)) return false;
  due_ = now + intervalMs / 1000.0;
  return true;
}

int FramePacer::WaitMs(double now) const {
  // Rounded up, plus the strict "past" of Tick: the wake-up lands after due.
  double ms = (due_ - now) * 1000.0;
  return ms <= 0 ? 0 : int(std::floor(ms)) + 1;
}

}  // namespace mirevale::app
