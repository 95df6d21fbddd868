// The slide clock, the shared random generator and the picture layout.
#include <gtest/gtest.h>

#include "gfx/math.h"
#include "scene/random.h"
#include "scene/layer.h"
#include "scene/slide_show.h"
#include "scene/slide_timer.h"
#include "scene/view_geometry.h"

namespace mirevale {
namespace {

// Even far past the slide's 4 s total, a single slide never advances and never darkens.
TEST(SlideTimer, OneSlideNeverFades) {
  SlideTimer timer;
  std::vector<SlideTimes> one = {{1, 1, 2}};
  EXPECT_TRUE(timer.Advance(0, one).started);
  for (float t : {0.5f, 3.9f, 4.1f, 100.0f}) {
    SlideTimer::Step s = timer.Advance(t, one);
    EXPECT_FALSE(s.advanced);
    EXPECT_EQ(s.alpha, 0);
  }
}

// Slide 0's clock reads 1 s at t = 100, so it reaches its 12 s total at t = 111, and the advance
// needs the clock to be strictly past that total.
TEST(SlideTimer, TwoSlidesFadeOutAdvanceBlackAndFadeIn) {
  SlideTimer timer;
  std::vector<SlideTimes> two = {{1, 1, 10}, {1, 1, 10}};
  timer.Advance(100, two);  // slide 0 starts fully visible: its clock reads 1 s
  EXPECT_EQ(timer.Advance(100.5f, two).alpha, 0);
  EXPECT_NEAR(timer.Advance(110.9f, two).alpha, 0.9f, 1e-3);  // e = 11.9 s
  SlideTimer::Step at = timer.Advance(111.0f, two);          // e exactly A + B + C
  EXPECT_FALSE(at.advanced);
  SlideTimer::Step past = timer.Advance(111.01f, two);
  EXPECT_TRUE(past.advanced);
  EXPECT_EQ(past.left, 0);
  EXPECT_EQ(timer.current(), 1);
  EXPECT_EQ(past.alpha, 1.0f);  // the advancing frame is fully black
  // A 1 s fade-in is halfway through 0.5 s after the advance.
  EXPECT_NEAR(timer.Advance(111.51f, two).alpha, 0.5f, 1e-3);
  EXPECT_EQ(timer.Advance(112.2f, two).alpha, 0);
  // Slide 1's clock counts from the advancing frame at 111.01, so it passes 12 s here and the
  // index wraps back to slide 0.
  timer.Advance(123.1f, two);
  EXPECT_EQ(timer.current(), 0);  // and back to the first
}

// Zero fades give alpha 0 throughout, and the advance comes once the clock passes the 5 s total.
TEST(SlideTimer, ZeroFadeTimesNeverDivideByZero) {
  SlideTimer timer;
  std::vector<SlideTimes> two = {{0, 0, 5}, {0, 0, 5}};
  timer.Advance(0, two);
  EXPECT_EQ(timer.Advance(2, two).alpha, 0);
  SlideTimer::Step s = timer.Advance(5.5f, two);
  EXPECT_TRUE(s.advanced);
  EXPECT_EQ(s.alpha, 0);  // no fade-in: the new slide is shown at once
  EXPECT_EQ(timer.Advance(5.6f, two).alpha, 0);
}

// Reseeding replays the sequence, and Rnd over 0 to 32767 returns the first raw value unchanged.
TEST(Random, IsTheSharedLinearCongruentialSequence) {
  SeedRand(1);
  EXPECT_EQ(Rand(), 41);
  EXPECT_EQ(Rand(), 18467);
  EXPECT_EQ(Rand(), 6334);
  SeedRand(1);
  EXPECT_FLOAT_EQ(Rnd(0, 32767), 41);
  EXPECT_EQ(RandomSign(), -1.0f);  // the next value, 18467, is odd
}

// Worked: a scale of 1280 / 1600 = 0.8 gives a height of 720, margins of (1024 − 720) / 2 = 152,
// and k is the inverse scale, 1.25.
TEST(Fit, WidePictureInATallWindowIsWidthLimitedWithMarginsAboveAndBelow) {
  FitRect f = ComputeFit(1600, 900, 1280, 1024);
  EXPECT_FLOAT_EQ(f.width, 1280);
  EXPECT_FLOAT_EQ(f.height, 720);
  EXPECT_FLOAT_EQ(f.x0, 0);
  EXPECT_FLOAT_EQ(f.y0, 152);
  EXPECT_FLOAT_EQ(f.k, 1600.0f / 1280);
}

// This is the expected extra scale on top of the fit. Stretch grows only the height, by 1024 /
// 720, while Fill grows both, so the picture covers the window and its sides are cut.
struct ModeCase {
  const char* name;
  int mode;
  float sx, sy;
};

class Position : public testing::TestWithParam<ModeCase> {};

TEST_P(Position, ZoomKeepsTheCentreAndScalesAsTheModeSays) {
  const ModeCase& c = GetParam();
  FitRect f = ComputeFit(1600, 900, 1280, 1024);
  PositionZoom z = ComputePositionZoom(c.mode, f, 1600, 900, 1280, 1024);
  EXPECT_FLOAT_EQ(z.sx, c.sx);
  EXPECT_FLOAT_EQ(z.sy, c.sy);
  // In every mode the picture centre must land on the window centre, so the zoom scales about the
  // middle.
  Matrix world = z.matrix * BaseMatrix(f);
  Vec3 centre = TransformCoord({800, 450, 0}, world);
  EXPECT_NEAR(centre.x, 640, 1e-3);
  EXPECT_NEAR(centre.y, 512, 1e-3);
  Vec3 topLeft = TransformCoord({0, 0, 0}, world);
  if (c.mode == kFit) {
    EXPECT_NEAR(topLeft.y, 152, 1e-3);
  } else if (c.mode == kStretch) {
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 0, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Position,
                         testing::Values(ModeCase{"Stretch", kStretch, 1, 1024.0f / 720},
                                         ModeCase{"Fit", kFit, 1, 1},
                                         ModeCase{"Fill", kFill, 1024.0f / 720, 1024.0f / 720}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window and the picture are the same size, so the fit is one to one and only the camera
// offset moves the picture.
TEST(Camera, CentredAtZeroAndTouchingTheEdgesAtPlusMinusOne) {
  FitRect f = ComputeFit(1600, 900, 1600, 900);
  Matrix pb = ComputePositionZoom(kStretch, f, 1600, 900, 1600, 900).matrix * BaseMatrix(f);
  auto screen = [&](float x, Vec3 p) { return TransformCoord(p, CameraMatrix(1.2f, x, x, 1600, 900, pb) * pb); };
  EXPECT_NEAR(screen(0, {800, 450, 0}).x, 800, 1e-2);
  EXPECT_NEAR(screen(-1, {0, 0, 0}).x, 0, 1e-2);     // the picture's left edge at the window's
  EXPECT_NEAR(screen(1, {1600, 900, 0}).x, 1600, 1e-2);  // its right edge at the window's
  EXPECT_NEAR(screen(1, {1600, 900, 0}).y, 900, 1e-2);
}

}  // namespace
}  // namespace mirevale

namespace mirevale {
namespace {

// An end equal to the camera time starts the next segment at 0.2, while an end of 0.2001 is not
// reached yet.
TEST(CameraSegment, ANewSegmentStartsExactlyWhenCameraTimeReachesItsEnd) {
  for (float end : {0.2f, 0.2001f}) {
    DS_2D_Light layer;
    layer.camera.motion.value = 1;
    layer.ArmCamera();
    layer.camera.segmentStart = 0;
    layer.camera.segmentEnd = end;
    layer.FrameMove(0.2f);  // speed 1.0: camera time 0.2
    EXPECT_EQ(layer.camera.segmentStart == 0.2f, end == 0.2f) << "segment end " << end;
  }
}

// Neither case sets a segment end over forty frames.
TEST(CameraSegment, MotionZeroOrAnUnarmedCameraNeverStartsASegment) {
  for (int motion : {0, 1}) {
    DS_2D_Light layer;
    layer.camera.motion.value = motion;
    if (motion == 0) layer.ArmCamera();  // armed, but no motion; or motion, but never current
    for (float t = 0; t < 20; t += 0.5f) layer.FrameMove(t);
    EXPECT_EQ(layer.camera.segmentEnd, 0.0f);
  }
}

// Start, FrameMove and Render must all cope with a show that has no slides.
TEST(SlideShow, AnEmptyShowMovesAndDrawsNothing) {
  DS_SlideShow_Light show;
  show.Start();
  show.FrameMove(1.0f);
  show.Render(0);
  EXPECT_EQ(show.CurrentSlide(), nullptr);
  EXPECT_FALSE(show.ClearsBackBuffer());
}

}  // namespace
}  // namespace mirevale
