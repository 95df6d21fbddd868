// The layer-shell desktop under a real compositor: each test starts its own
// headless sway and looks at what it shows with grim.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWindow>
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <sys/wait.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/gl_scene_host.h"
#include "app/icons/icon_view.h"
#include "app/player.h"
#include "app/wayland/wayland_surfaces.h"
#include "app/wayland/layer_surface.h"
#include "app/wayland/wayland_connection.h"
#include "app/wayland/wayland_desktop.h"
#include "app/wayland/wayland_input.h"
#include "gfx/gl_device.h"
#include "icon_test_support.h"
#include "app_test_support.h"
#include "sway_session.h"
#include "virtual_pointer.h"

namespace mirevale::app::test {

namespace {

template <typename F>
bool WaitFor(F ready, int ms) {
  QElapsedTimer t;
  t.start();
  while (!ready()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return true;
}

// How far `image` is from `colour` at its worst pixel (0: everywhere exactly).
int Distance(const QImage& image, QColor colour, QRect area = {}) {
  if (area.isNull()) area = image.rect();
  int worst = 0;
  for (int y = area.top(); y <= area.bottom(); y += 3)
    for (int x = area.left(); x <= area.right(); x += 3) {
      const QColor c = image.pixelColor(x, y);
      worst = std::max({worst, std::abs(c.red() - colour.red()), std::abs(c.green() - colour.green()),
                        std::abs(c.blue() - colour.blue())});
    }
  return worst;
}

// Hands the input window's mouse and keys on to the icons, as the player's
// surfaces do.
class Forward : public QObject {
 public:
  Forward(QObject* from, QObject* to) : from_(from), to_(to) { from_->installEventFilter(this); }
  ~Forward() override { from_->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress: return QCoreApplication::sendEvent(to_, e);
      default: return false;
    }
  }

 private:
  QObject* from_;
  QObject* to_;
};

// A desktop on the session's compositor whose device clears to a colour.
struct ClearingDesktop {
  wayland::WaylandDesktop desktop;
  std::unique_ptr<gfx::Device> device;
  uint32_t colour = 0xFFFF0000;

  bool Open(bool all = false, const QString& output = {}) {
    std::string error;
    if (!desktop.Open({}, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    desktop.SetOutputs(all, output);
    if (!desktop.WaitUntilReady(5000)) return false;
    const QSize px = desktop.PrimaryPixels();
    desktop.MakeCurrent();
    device = gfx::CreateGlDevice(desktop.TakeGlContext(), px.width(), px.height(), &error, gfx::Format::X8R8G8B8);
    if (!device) ADD_FAILURE() << error;
    return device != nullptr;
  }
  // Draws whenever a surface asks, until `done`.
  template <typename F>
  bool DrawUntil(F done, int ms) {
    return WaitFor(
        [&] {
          if (desktop.FrameWanted())
            desktop.PresentFrame(
                [&] {
                  device->Clear(gfx::kClearTarget, colour, 1);
                  device->Present();
                },
                [&] { device->Present(); });
          return done();
        },
        ms);
  }
  ~ClearingDesktop() {
    desktop.MakeCurrent();
    device.reset();
  }
};

TEST(WaylandDesktop, LayerSurfaceCoversTheOutputWithWhatIsDrawn) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}));
  ClearingDesktop d;
  ASSERT_TRUE(d.Open());
  EXPECT_EQ(d.desktop.PrimaryPixels(), QSize(640, 400));
  QImage shot;
  ASSERT_TRUE(d.DrawUntil(
      [&] {
        shot = sway.Screenshot();
        return !shot.isNull() && Distance(shot, Qt::red) == 0;
      },
      10000))
      << "the output does not show the cleared colour";
  EXPECT_EQ(shot.size(), QSize(640, 400));
}

// Keeps a screenshot where the tests leave theirs, to look at after a failure.
void Keep(const QImage& shot, const QString& name) {
  QDir().mkpath(MIREVALE_SCREENSHOT_DIR);
  shot.save(QString(MIREVALE_SCREENSHOT_DIR) + "/wayland-" + name + ".png");
}

bool HasFoot(SwaySession& sway) { return sway.Msg({"-t", "get_tree"}).contains("\"app_id\": \"foot\""); }

TEST(WaylandDesktop, AnotherWindowIsDrawnOverTheBackground) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}));
  ClearingDesktop d;
  ASSERT_TRUE(d.Open());
  sway.Launch({"foot", "--window-size-pixels=320x160"});
  ASSERT_TRUE(WaitFor([&] { return HasFoot(sway); }, 15000)) << "foot did not start";
  QImage shot;
  // Floating in the middle: the corners show the background, the centre foot's.
  const bool over = d.DrawUntil(
      [&] {
        shot = sway.Screenshot();
        return !shot.isNull() && Distance(shot, Qt::red, QRect(0, 0, 40, 40)) == 0 &&
               Distance(shot, Qt::red, QRect(300, 180, 40, 40)) > 100;
      },
      15000);
  Keep(shot, "window-over");
  EXPECT_TRUE(over) << "the window is not drawn over the background";
}

TEST(WaylandDesktop, AllOutputsFollowOutputsAddedAndRemoved) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}));
  ClearingDesktop d;
  ASSERT_TRUE(d.Open(true));
  ASSERT_EQ(d.desktop.surfaces().size(), 1u);
  sway.Msg({"create_output"});
  ASSERT_TRUE(WaitFor([&] { return d.desktop.Outputs().size() == 2; }, 5000));
  sway.Msg({"output", "HEADLESS-2", "mode", "320x240", "position", "640", "0"});
  QImage shot;
  const bool shown = d.DrawUntil(
      [&] {
        shot = sway.Screenshot("HEADLESS-2");
        return !shot.isNull() && shot.size() == QSize(320, 240) && Distance(shot, Qt::red) == 0;
      },
      15000);
  Keep(shot, "added-output");
  ASSERT_TRUE(shown) << "the new output does not show the scene";
  EXPECT_EQ(d.desktop.surfaces().size(), 2u);
  // Gone again (sway 1.7 cannot unplug a headless output, so the registry
  // is told as a compositor would): its surface goes, the first one draws on.
  wayland::Connection& connection = *d.desktop.connection();
  const uint32_t global = connection.outputs().back()->global;
  wayland::Connection::GlobalRemove(&connection, nullptr, global);
  EXPECT_EQ(d.desktop.surfaces().size(), 1u);
  EXPECT_EQ(d.desktop.Outputs().size(), 1u);
  d.colour = 0xFF0000FF;
  ASSERT_TRUE(d.DrawUntil(
      [&] {
        shot = sway.Screenshot();
        return !shot.isNull() && Distance(shot, Qt::blue) == 0;
      },
      10000));
}

TEST(WaylandDesktop, ASurfaceTheCompositorClosedIsMadeAgain) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}));
  ClearingDesktop d;
  ASSERT_TRUE(d.Open());
  wayland::LayerSurface* before = d.desktop.surfaces().front().get();
  wayland::LayerSurface::Closed(before, nullptr);
  d.colour = 0xFF00FF00;
  QImage shot;
  ASSERT_TRUE(d.DrawUntil(
      [&] {
        shot = sway.Screenshot();
        return d.desktop.surfaces().size() == 1 && !d.desktop.surfaces().front()->closed() && !shot.isNull() &&
               Distance(shot, Qt::green) == 0;
      },
      10000));
}

TEST(WaylandDesktop, PrimaryIsTheNamedOutputElseTheFirst) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}));
  sway.Msg({"create_output"});
  sway.Msg({"output", "HEADLESS-2", "mode", "320x240", "position", "640", "0"});
  struct Case {
    QString setting;
    QString shown;
  } cases[] = {{"HEADLESS-2", "HEADLESS-2"}, {"", "HEADLESS-1"}, {"DP-9", "HEADLESS-1"}};
  for (const Case& c : cases) {
    ClearingDesktop d;
    ASSERT_TRUE(d.Open(false, c.setting));
    ASSERT_TRUE(WaitFor([&] { return d.desktop.Outputs().size() == 2; }, 5000));
    std::vector<QString> shown;
    for (const auto& o : d.desktop.Outputs())
      if (o.shown) shown.push_back(o.name);
    EXPECT_EQ(shown, std::vector<QString>{c.shown}) << "Output = \"" << c.setting.toStdString() << "\"";
  }
}

TEST(WaylandDesktop, DrawsAtTheOutputsPixelSizeWhenScaled) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}, "output HEADLESS-1 scale 2\n"));
  ClearingDesktop d;
  ASSERT_TRUE(d.Open());
  EXPECT_EQ(d.desktop.PrimaryScale(), 2);
  EXPECT_EQ(d.desktop.PrimaryPixels(), QSize(640, 400));
  EXPECT_EQ(d.desktop.surfaces().front()->size(), QSize(320, 200));
  // Back to scale 1 while drawing: the same pixels, a surface twice the size.
  sway.Msg({"output", "HEADLESS-1", "scale", "1"});
  ASSERT_TRUE(d.DrawUntil([&] { return d.desktop.surfaces().front()->size() == QSize(640, 400); }, 5000));
  EXPECT_EQ(d.desktop.PrimaryScale(), 1);
  EXPECT_EQ(d.desktop.PrimaryPixels(), QSize(640, 400));
}

TEST(WaylandDesktop, AFullscreenWindowStopsTheFramesAndLeavingItBringsThemBack) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}));
  ClearingDesktop d;
  ASSERT_TRUE(d.Open());
  sway.Launch({"foot", "--window-size-pixels=320x160"});
  ASSERT_TRUE(WaitFor([&] { return HasFoot(sway); }, 15000));
  // Frames are asked for while the background shows beside the window.
  long asked = 0;
  QObject::connect(&d.desktop, &wayland::WaylandDesktop::FrameRequested, [&] { ++asked; });
  ASSERT_TRUE(d.DrawUntil([&] { return asked >= 3 && !d.desktop.Unseen(); }, 10000));
  sway.Msg({"[app_id=foot]", "fullscreen", "enable"});
  ASSERT_TRUE(d.DrawUntil([&] { return d.desktop.Unseen(); }, 10000)) << "frames still asked for under a fullscreen window";
  // While covered nothing asks, however long we wait.
  d.DrawUntil([] { return false; }, 500);
  EXPECT_TRUE(d.desktop.Unseen());
  EXPECT_FALSE(d.desktop.FrameWanted());
  sway.Msg({"[app_id=foot]", "fullscreen", "disable"});
  ASSERT_TRUE(WaitFor([&] { return d.desktop.FrameWanted(); }, 10000));
}

TEST(WaylandDesktop, TheCompositorGoingAwayIsReported) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}));
  ClearingDesktop d;
  ASSERT_TRUE(d.Open());
  bool lost = false;
  QObject::connect(&d.desktop, &wayland::WaylandDesktop::Lost, [&] { lost = true; });
  sway.Kill();
  EXPECT_TRUE(d.DrawUntil([&] { return lost; }, 5000));
  // Nothing more is drawn, and nothing breaks for trying.
  EXPECT_EQ(d.desktop.PresentFrame([] {}, [] {}), 0);
}

TEST(WaylandDesktop, TheIconsAnswerTheSurfacesPointerAndKeyboard) {
  DesktopFixture fixture;
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}));
  ClearingDesktop d;
  ASSERT_TRUE(d.Open());
  wayland::WaylandDesktop& desktop = d.desktop;
  desktop.SetInteractive(true);
  DesktopIcons icons(fixture.desktop(), fixture.places(), desktop.PrimaryPixels(), desktop.PrimaryScale(), true);
  Forward forward(desktop.inputWindow(), &icons);
  ASSERT_FALSE(icons.icons().empty());
  const DesktopIcons::Icon& first = icons.icons().front();
  const QPointF at = icons.VisualRect(first).center();
  wl_surface* surface = desktop.surfaces().front()->surface();
  wayland::Input& input = *desktop.input();
  input.PointerEnter(surface, at);
  input.PointerButton(BTN_LEFT, true);
  input.PointerButton(BTN_LEFT, false);
  ASSERT_TRUE(icons.Find(first.item.fileName)->selected) << "a click does not select";
  // The keyboard comes with the click: Down selects the next in the column.
  input.KeyboardEnter(surface);
  input.Key(XKB_KEY_Down, true, {});
  EXPECT_FALSE(icons.Find(first.item.fileName)->selected) << "the arrow key did not reach the icons";
  // A surface the icons are not on takes nothing.
  input.PointerLeave();
  input.PointerEnter(nullptr, at);
  input.PointerButton(BTN_LEFT, true);
  input.PointerButton(BTN_LEFT, false);
  EXPECT_FALSE(icons.Find(first.item.fileName)->selected);
}

TEST(WaylandDesktop, TheCompositorsPointerReachesTheIconsOnlyWhileTheyAreShown) {
  DesktopFixture fixture;
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}));
  ClearingDesktop d;
  ASSERT_TRUE(d.Open());
  // Mapped first: a surface without a buffer takes no input.
  ASSERT_TRUE(d.DrawUntil([&] { return !d.desktop.PictureNeeded(); }, 5000));
  DesktopIcons icons(fixture.desktop(), fixture.places(), d.desktop.PrimaryPixels(), d.desktop.PrimaryScale(), true);
  Forward forward(d.desktop.inputWindow(), &icons);
  ASSERT_FALSE(icons.icons().empty());
  const QString name = icons.icons().front().item.fileName;
  const QPoint at = icons.VisualRect(icons.icons().front()).center();
  VirtualPointer pointer;
  ASSERT_TRUE(pointer.Connect()) << "no virtual pointer";
  auto clicked = [&](bool interactive) {
    d.desktop.SetInteractive(interactive);
    // Away and back, so the pointer enters the surface anew.
    pointer.MoveTo(at.x() + 200, at.y() + 200, {640, 400});
    d.DrawUntil([] { return false; }, 200);
    pointer.MoveTo(at.x(), at.y(), {640, 400});
    pointer.Click(BTN_LEFT);
    return d.DrawUntil([&] { return icons.Find(name)->selected; }, 2000);
  };
  EXPECT_FALSE(clicked(false)) << "icons off, yet the background took the click";
  EXPECT_TRUE(clicked(true)) << "the click did not reach the icons";
}

// The player itself on the layer-shell desktop: it says which way it takes,
// draws, and stops its scene clock under a fullscreen window (no frame asked
// for 250 ms), going on where it stood when the window leaves.
TEST(WaylandPlayer, PlaysStopsUnderAFullscreenWindowAndSaysWhichWay) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}));
  QTemporaryDir dir;
  ASSERT_TRUE(WriteSettingsFile(dir.path()));
  PlayerOptions o;
  o.program = "/opt/mirevale/bin/mirevale";
  o.settingsPath = dir.path() + "/mirevale/settings.ini";
  o.autostartPath = dir.path() + "/autostart/mirevale.desktop";
  o.desktopFolder = dir.path() + "/Desktop";
  Player player(o, std::make_unique<GlSceneHost>(), std::make_unique<wayland::WaylandSurfaces>());
  ASSERT_EQ(player.Start(), 0);
  ASSERT_TRUE(WaitFor([&] { return player.framesRendered() > 5; }, 10000)) << "the demo is not drawn";
  EXPECT_TRUE(player.StatusText().contains("\ndesktop: wayland\n")) << player.StatusText().toStdString();
  EXPECT_TRUE(player.StatusText().contains("(playing here)")) << player.StatusText().toStdString();

  sway.Launch({"foot"});
  ASSERT_TRUE(WaitFor([&] { return HasFoot(sway); }, 15000)) << "foot did not start";
  sway.Msg({"[app_id=foot]", "fullscreen", "enable"});
  ASSERT_TRUE(WaitFor([&] { return (player.pauseReasons() & kPausedCovered) != 0; }, 10000))
      << "still playing under a fullscreen window";
  const long frames = player.framesRendered();
  const double time = player.clock().Now();
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(player.framesRendered(), frames);
  EXPECT_EQ(player.clock().Now(), time) << "the scene clock went on while unseen";

  sway.Msg({"[app_id=foot]", "fullscreen", "disable"});
  EXPECT_TRUE(WaitFor([&] { return player.pauseReasons() == 0 && player.framesRendered() > frames + 3; }, 10000))
      << "not playing again once the background shows";
  player.Quit();
}

}  // namespace

}  // namespace mirevale::app::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Qt's own windows (the settings window, none here) stay off-screen: the
  // layer surfaces have a connection of their own.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
