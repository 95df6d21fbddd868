// The player in this process pauses while nobody can see it: stopped, covered
// by other windows, or behind the screen saver; and says so in its status.
#include "app/player.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <iostream>

#include "app/gl_scene_host.h"
#include "app/x11/player_window.h"
#include "app/ui/tray.h"
#include "window_support.h"
#include "app_test_support.h"
#include "x_session.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>

namespace mirevale::app {
namespace {

using test::WaitFor;

// The real scene host, noting what the player asks of the sounds.
class SoundNotingHost : public GlSceneHost {
 public:
  std::vector<bool> soundPaused;
  void SetSoundPaused(bool paused) override {
    soundPaused.push_back(paused);
    GlSceneHost::SetSoundPaused(paused);
  }
};

class VisibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::WriteSettingsFile(dir.path()));
  }
  void TearDown() override { player.reset(); }

  void Start(const std::string& file = {}) {
    PlayerOptions o;
    o.file = file;
    o.program = "/opt/mirevale/bin/mirevale";
    o.settingsPath = dir.path() + "/mirevale/settings.ini";
    o.autostartPath = dir.path() + "/autostart/mirevale.desktop";
    auto h = std::make_unique<SoundNotingHost>();
    host = h.get();
    player = std::make_unique<Player>(o, std::move(h));
    ASSERT_EQ(player->Start(), 0);
    // A still scene may show its first frame on exposure and keep it from then on.
    ASSERT_TRUE(WaitFor(
        [&] { return test::MainWindow(*player)->isExposed() && player->framesRendered() + player->framesKept() > 0; }, 5000));
  }

  // No frame is drawn and the scene clock stands still for a while.
  void ExpectStill(const char* why) {
    long frames = player->framesRendered();
    double t = player->clock().Now();
    QTest::qWait(300);
    EXPECT_EQ(player->framesRendered(), frames) << why;
    EXPECT_EQ(player->clock().Now(), t) << why;
  }
  bool Moving() {
    long frames = player->framesRendered();
    return WaitFor([&] { return player->framesRendered() > frames + 3; }, 3000);
  }

  QTemporaryDir dir;
  std::unique_ptr<Player> player;
  SoundNotingHost* host = nullptr;
};

TEST_F(VisibilityTest, StopKeepsTheSceneAndResumeGoesOnWhereItWas) {
  Start();
  QTest::qWait(200);
  player->Stop();
  EXPECT_TRUE(host->HasScene()) << "stop keeps the scene";
  EXPECT_TRUE(WaitFor([&] { return !test::MainWindow(*player)->isExposed(); }, 2000));
  EXPECT_TRUE(player->StatusText().startsWith("state: paused (stopped)\n")) << player->StatusText().toStdString();
  EXPECT_EQ(host->soundPaused, std::vector<bool>{true});
  double stoppedAt = player->clock().Now();
  ExpectStill("stopped");

  player->Resume();
  EXPECT_TRUE(WaitFor([&] { return test::MainWindow(*player)->isExposed(); }, 3000));
  EXPECT_TRUE(Moving());
  EXPECT_EQ(host->soundPaused, (std::vector<bool>{true, false}));
  EXPECT_TRUE(host->HasScene());
  // The clock went on from where it stood, not from the wall clock.
  EXPECT_LT(player->clock().Now() - stoppedAt, 2.0);
  EXPECT_TRUE(player->StatusText().startsWith("state: playing\n"));
  EXPECT_TRUE(test::XProp(test::MainWindow(*player)->winId(), "_NET_WM_WINDOW_TYPE").contains("DESKTOP"));

  player->Resume();  // a second resume has nothing to undo
  EXPECT_EQ(host->soundPaused.size(), 2u);
}

// Windows the test puts over the desktop, and whether they hide it.
struct Cover {
  const char* name;
  std::vector<QRect> windows;  // empty rectangle: full screen
  bool maximised;
  bool covered;
};
const Cover kCovers[] = {
    {"FullScreen", {QRect()}, false, true},
    {"Maximised", {QRect(100, 100, 300, 200)}, true, true},  // the panel covers the rest
    {"TwoHalves", {QRect(0, 0, 640, 800), QRect(640, 0, 640, 800)}, false, true},
    {"OneHalf", {QRect(0, 0, 640, 800)}, false, false},
    {"AllButAStrip", {QRect(0, 0, 1270, 800)}, false, false},  // a column at the right stays
};

class CoverTest : public VisibilityTest, public ::testing::WithParamInterface<Cover> {};

TEST_P(CoverTest, WindowsOverTheWholeDesktopPauseThePlayer) {
  Start();
  std::vector<std::unique_ptr<QWidget>> windows;
  QElapsedTimer t;
  t.start();
  for (const QRect& r : GetParam().windows) {
    auto w = std::make_unique<QWidget>();
    // Frameless, so that a placed window covers exactly its rectangle.
    if (!r.isNull()) w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    w->setAutoFillBackground(true);
    if (r.isNull()) {
      w->showFullScreen();
    } else if (GetParam().maximised) {
      w->setWindowFlags(Qt::Window);
      w->setGeometry(r);
      w->showMaximized();
    } else {
      w->setGeometry(r);
      w->show();
    }
    windows.push_back(std::move(w));
  }
  for (auto& w : windows) ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  if (!GetParam().covered) {
    QTest::qWait(300);
    EXPECT_EQ(player->pauseReasons(), 0u);
    EXPECT_TRUE(Moving());
    return;
  }
  ASSERT_TRUE(WaitFor([&] { return player->pauseReasons() == kPausedCovered; }, 3000));
  std::cout << "paused " << t.elapsed() << " ms after the covering windows were shown\n";
  EXPECT_TRUE(player->StatusText().startsWith("state: paused (covered)\n"));
  EXPECT_TRUE(host->soundPaused.empty()) << "sounds play on behind the covering windows";
  ExpectStill("covered");

  // One window gone is enough to be seen again.
  windows.back()->hide();
  t.restart();
  ASSERT_TRUE(WaitFor([&] { return player->pauseReasons() == 0; }, 3000));
  std::cout << "playing again " << t.elapsed() << " ms after a covering window went\n";
  EXPECT_TRUE(Moving());
  EXPECT_TRUE(host->soundPaused.empty());
}

// "Pause sounds when covered" silences them while covered, also when set
// while the cover is already there, and a stop silences them whatever it says.
TEST_F(VisibilityTest, PauseSoundsWhenCoveredSilencesThemBehindWindows) {
  Start();
  QWidget cover;
  cover.setAutoFillBackground(true);
  cover.showFullScreen();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  ASSERT_TRUE(WaitFor([&] { return player->pauseReasons() == kPausedCovered; }, 3000));
  EXPECT_TRUE(host->soundPaused.empty());
  player->SetPauseSoundsWhenCovered(true);
  EXPECT_EQ(host->soundPaused, std::vector<bool>{true});
  EXPECT_TRUE(player->settings().Get(settings::kPauseSoundsWhenCovered));
  cover.hide();
  ASSERT_TRUE(WaitFor([&] { return player->pauseReasons() == 0; }, 3000));
  EXPECT_EQ(host->soundPaused, (std::vector<bool>{true, false}));
  player->SetPauseSoundsWhenCovered(false);
  player->Stop();
  EXPECT_EQ(host->soundPaused, (std::vector<bool>{true, false, true}));
}

INSTANTIATE_TEST_SUITE_P(Windows, CoverTest, ::testing::ValuesIn(kCovers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VisibilityTest, TheScreenSaverPausesThePlayer) {
  Start();
  Display* d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d);
  XForceScreenSaver(d, ScreenSaverActive);
  XSync(d, False);
  ASSERT_TRUE(WaitFor([&] { return player->pauseReasons() == kPausedScreenSaver; }, 3000));
  EXPECT_TRUE(player->StatusText().startsWith("state: paused (screen saver)\n"));
  ExpectStill("screen saver");
  // Stopped meanwhile: both reasons hold, and the saver going leaves it stopped.
  player->Stop();
  EXPECT_TRUE(player->StatusText().startsWith("state: paused (stopped, screen saver)\n"));
  XForceScreenSaver(d, ScreenSaverReset);
  XSync(d, False);
  ASSERT_TRUE(WaitFor([&] { return player->pauseReasons() == kPausedStopped; }, 3000));
  ExpectStill("still stopped");
  player->Resume();
  EXPECT_TRUE(Moving());
  XCloseDisplay(d);
}

// The window manager restarts under the player: the window stays the desktop,
// in its place, below everything, and the scene plays on.
TEST_F(VisibilityTest, AWindowManagerRestartLeavesTheDesktopWindowAsItWas) {
  Start();
  const unsigned long id = test::MainWindow(*player)->winId();
  ASSERT_TRUE(test::g_session->ReplaceWindowManager());
  // One read of the stacking per try: the restarting manager may empty it between two.
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto stacking = test::Stacking();
        return !stacking.empty() && stacking.front() == id;
      },
      5000))
      << "managed again, at the bottom";
  EXPECT_TRUE(test::XProp(id, "_NET_WM_WINDOW_TYPE").endsWith("= _NET_WM_WINDOW_TYPE_DESKTOP"));
  EXPECT_TRUE(test::XProp(id, "_NET_WM_STATE").contains("_NET_WM_STATE_BELOW"));
  QByteArray info = test::Run("xwininfo", {"-id", QString::number(id)});
  EXPECT_TRUE(info.contains("Absolute upper-left X:  0\n") && info.contains("Absolute upper-left Y:  0\n"))
      << info.toStdString();
  EXPECT_TRUE(info.contains("Width: 1280\n") && info.contains("Height: 800\n")) << info.toStdString();
  EXPECT_EQ(player->pauseReasons(), 0u);
  EXPECT_TRUE(Moving());
}

// A slide that is one plain picture is drawn once and then kept on screen:
// the clock and the sounds go on, nothing is drawn, until something covers
// and uncovers it.
TEST_F(VisibilityTest, AStillPictureIsDrawnOnceAndKeptOnScreen) {
  const QString still = test::BuildStillScene(dir.path(), "still", QColor(0, 200, 0));
  ASSERT_FALSE(still.isEmpty());
  Start(still.toStdString());
  ASSERT_TRUE(WaitFor([&] { return player->framesKept() > 10; }, 5000));
  auto greenOnScreen = [] {
    QColor c = QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(1200, 700);
    return c.green() > 150 && c.red() < 50 && c.blue() < 50;
  };
  EXPECT_TRUE(greenOnScreen()) << "the frame kept is the one on screen";
  long drawn = player->framesRendered();
  long kept = player->framesKept();
  double t = player->clock().Now();
  QTest::qWait(1000);
  EXPECT_EQ(player->framesRendered(), drawn) << "nothing drawn while nothing changes";
  EXPECT_GT(player->framesKept(), kept + 10);
  EXPECT_GT(player->clock().Now(), t + 0.5) << "the scene clock goes on";
  EXPECT_EQ(player->pauseReasons(), 0u);

  // Covered and uncovered: the picture is there again.
  QWidget cover;
  cover.setAutoFillBackground(true);
  cover.setPalette(QPalette(Qt::red));
  cover.showFullScreen();
  ASSERT_TRUE(WaitFor([&] { return player->pauseReasons() == kPausedCovered; }, 3000));
  cover.hide();
  ASSERT_TRUE(WaitFor([&] { return player->pauseReasons() == 0; }, 3000));
  EXPECT_TRUE(WaitFor(greenOnScreen, 3000));
}

TEST_F(VisibilityTest, StatusSaysFramesSlideTimeAndMonitors) {
  Start();
  QTest::qWait(100);
  QList<QByteArray> lines = player->StatusText().split('\n');
  ASSERT_GE(lines.size(), 7) << player->StatusText().toStdString();
  EXPECT_EQ(lines[0], "state: playing");
  EXPECT_TRUE(lines[1].startsWith("frames: "));
  EXPECT_GT(lines[1].mid(8).toLong(), 0);
  EXPECT_EQ(lines[2], "frames kept: 0") << "every frame of the demo moves";
  EXPECT_TRUE(lines[3].startsWith("slide: 1 of ")) << lines[3].toStdString();
  EXPECT_TRUE(lines[4].startsWith("time: ") && lines[4].endsWith(" s"));
  EXPECT_EQ(lines[5], "desktop: x11");
  EXPECT_TRUE(lines[6].startsWith("monitor: ")) << lines[6].toStdString();
  EXPECT_TRUE(lines[6].contains("1280x800+0+0")) << lines[6].toStdString();
  EXPECT_TRUE(lines[6].endsWith("(playing here)")) << lines[6].toStdString();
}

}  // namespace
}  // namespace mirevale::app
