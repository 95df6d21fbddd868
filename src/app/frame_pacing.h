// The frame clock and the frame pacing of the main loop.
#pragma once

#include <QElapsedTimer>

namespace mirevale::app {

// Milliseconds between frames for "Sleep time" c (0 high, 1 normal, 2 low):
// 5c² + 15c + 10, that is 10, 30 or 60. Values outside 0..2 (a hand-edited
// file) are clamped, so a bad value can neither spin nor stall the player.
int FrameIntervalMs(int sleepTime);
// The interval on battery with "Frame rate on battery" = `fps`: never shorter
// than `intervalMs`, never more than `fps` frames a second (0: no cap).
int CappedIntervalMs(int intervalMs, int fps);

// Seconds since start on a monotonic clock, standing still while time is
// paused. Time and rendering each have a pause counter: stop moves both up by
// one, resume down by one, never below zero.
class FrameClock {
 public:
  FrameClock();

  double Now() const;
  // Time since the previous call (0 on the first), on the same clock.
  double Elapsed();

  void Pause();
  void Resume();
  bool TimePaused() const { return timePause_ > 0; }
  bool RenderingPaused() const { return renderPause_ > 0; }

 private:
  double Raw() const;

  QElapsedTimer timer_;
  int timePause_ = 0;
  int renderPause_ = 0;
  double pausedAt_ = 0;  // clock value when time stopped
  double offset_ = 0;    // total time spent paused
  double previous_ = -1;
};

// When the next frame is due. A frame runs when the clock is strictly past the
// due time; the next one is due an interval after the clock, not after the old
// due time, so frames that were missed are not caught up.
class FramePacer {
 public:
  // True when a frame is to run now; moves the due time on.
  bool Tick(double now, int intervalMs);
  // Whole milliseconds to wait from `now` until a tick would run a frame.
  int WaitMs(double now) const;
  void DueIn(double now, double seconds) { due_ = now + seconds; }
  double due() const { return due_; }

 private:
  double due_ = 0;
};

}  // namespace mirevale::app
