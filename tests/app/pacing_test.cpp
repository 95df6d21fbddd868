/*
 * Checks the frame-pacing helpers: FrameIntervalMs turns a sleep-time setting into a frame
 * interval, CappedIntervalMs limits that interval by a frame rate, FramePacer decides from the
 * time it is given whether a frame is due, and FrameClock keeps a time that stands still while
 * paused. The pacer tests pass times in seconds and intervals in milliseconds, so they run without
 * waiting; only the clock test sleeps.
 */
#include "app/frame_pacing.h"

#include <QThread>
#include <gtest/gtest.h>

namespace mirevale::app {
namespace {

struct IntervalCase {
  // The sleep time goes in and the expected interval in milliseconds comes out; values outside 0
  // to 2 land on the ends of the range.
  int sleepTime, ms;
};
class IntervalTest : public ::testing::TestWithParam<IntervalCase> {};
TEST_P(IntervalTest, FiveCSquaredPlusFifteenCPlusTen) {
  EXPECT_EQ(FrameIntervalMs(GetParam().sleepTime), GetParam().ms);
}
INSTANTIATE_TEST_SUITE_P(SleepTimes, IntervalTest,
                         ::testing::Values(IntervalCase{0, 10}, IntervalCase{1, 30}, IntervalCase{2, 60},
                                           // hand-edited values can neither spin nor stall the loop
                                           IntervalCase{-5, 10}, IntervalCase{100000, 60}));

struct CapCase {
  int intervalMs, fps, ms;
};
class CapTest : public ::testing::TestWithParam<CapCase> {};
TEST_P(CapTest, OnBatteryTheRateIsCappedButNeverRaised) {
  EXPECT_EQ(CappedIntervalMs(GetParam().intervalMs, GetParam().fps), GetParam().ms);
}
INSTANTIATE_TEST_SUITE_P(Rates, CapTest,
                         ::testing::Values(CapCase{30, 0, 30}, CapCase{30, -3, 30}, CapCase{30, 10, 100},
                                           CapCase{10, 30, 34}, CapCase{60, 30, 60}, CapCase{10, 1000, 10}));

TEST(FramePacer, RunsOnlyWhenTheClockIsStrictlyPastDue) {
  FramePacer p;
  p.DueIn(1.0, 0);
  EXPECT_FALSE(p.Tick(1.0, 30));
  EXPECT_TRUE(p.Tick(1.001, 30));
  // The next due time is the tick's own time plus the interval, 1.001 + 0.030, not the old due
  // time plus it.
  EXPECT_DOUBLE_EQ(p.due(), 1.031);
  EXPECT_FALSE(p.Tick(1.02, 30));
}

TEST(FramePacer, LostFramesAreNotCaughtUp) {
  FramePacer p;
  p.DueIn(0, 0);
  ASSERT_TRUE(p.Tick(0.001, 10));
  // The loop was held up for half a second: one frame, then due from now.
  EXPECT_TRUE(p.Tick(0.5, 10));
  EXPECT_FALSE(p.Tick(0.505, 10));
  EXPECT_TRUE(p.Tick(0.5101, 10));
}

TEST(FramePacer, TheIntervalIsTakenAtEachTick) {
  FramePacer p;
  p.DueIn(0, 0);
  ASSERT_TRUE(p.Tick(0.001, 60));
  EXPECT_DOUBLE_EQ(p.due(), 0.061);
  ASSERT_TRUE(p.Tick(0.062, 10));  // the user chose "High" meanwhile
  EXPECT_DOUBLE_EQ(p.due(), 0.072);
}

TEST(FramePacer, WaitEndsJustAfterTheDueTime) {
  FramePacer p;
  p.DueIn(0, 0.0296);
  // 29.6 ms is rounded up to 30, so the wait never ends before the due time.
  EXPECT_EQ(p.WaitMs(0), 30);
  EXPECT_EQ(p.WaitMs(0.0296), 0);
  EXPECT_EQ(p.WaitMs(1), 0);
  FramePacer q;
  q.DueIn(0, 0.030);
  // With a due time exactly 30 ms away the wait must be more than 30 ms, because Tick fires only
  // once the clock is strictly past due.
  EXPECT_GT(q.WaitMs(0) / 1000.0, 0.030);
}

TEST(FrameClock, StandsStillWhilePausedAndNeverCountsThePause) {
  FrameClock c;
  c.Pause();
  EXPECT_TRUE(c.TimePaused());
  EXPECT_TRUE(c.RenderingPaused());
  double at = c.Now();
  QThread::msleep(30);
  EXPECT_EQ(c.Now(), at);
  c.Resume();
  EXPECT_FALSE(c.TimePaused());
  // 30 ms were slept while paused but less than 25 ms were gained, so the pause is not added to
  // the clock.
  EXPECT_LT(c.Now() - at, 0.025);
}

TEST(FrameClock, PauseCountersNeverGoBelowZero) {
  FrameClock c;
  c.Resume();
  c.Resume();
  c.Pause();
  EXPECT_TRUE(c.RenderingPaused()) << "extra resumes must not cancel a later stop";
  c.Resume();
  EXPECT_FALSE(c.RenderingPaused());
}

}  // namespace
}  // namespace mirevale::app
