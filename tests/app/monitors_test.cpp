// The player on two monitors (RandR monitors on the test's X server): the
// primary one only, or every one, following changes while it plays.
#include "app/player.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

#include "app/gl_scene_host.h"
#include "app/icons/icon_view.h"
#include "app/x11/player_window.h"
#include "window_support.h"
#include "app_test_support.h"
#include "x_session.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace mirevale::app {
namespace {

using test::WaitFor;

// Client-defined RandR monitors, removed again at the end of each test: the
// X session is shared with the other tests.
class Monitors {
 public:
  Monitors() : d_(XOpenDisplay(nullptr)) {}
  ~Monitors() {
    for (const std::string& name : names_) XRRDeleteMonitor(d_, DefaultRootWindow(d_), XInternAtom(d_, name.c_str(), False));
    XSync(d_, False);
    XCloseDisplay(d_);
  }
  // The server refuses to redefine a monitor in place: it goes first.
  void Set(const char* name, QRect r, bool primary) {
    if (std::find(names_.begin(), names_.end(), name) != names_.end()) Delete(name);
    XRRMonitorInfo info{};
    info.name = XInternAtom(d_, name, False);
    info.primary = primary;
    info.x = r.x();
    info.y = r.y();
    info.width = r.width();
    info.height = r.height();
    info.mwidth = r.width() / 4;
    info.mheight = r.height() / 4;
    XRRSetMonitor(d_, DefaultRootWindow(d_), &info);
    XSync(d_, False);
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
  }
  void Delete(const char* name) {
    XRRDeleteMonitor(d_, DefaultRootWindow(d_), XInternAtom(d_, name, False));
    XSync(d_, False);
    std::erase(names_, std::string(name));
  }

 private:
  Display* d_;
  std::vector<std::string> names_;
};

const QRect kLeft(0, 0, 640, 800);
const QRect kRight(640, 0, 640, 800);

class MonitorsTest : public ::testing::Test {
 protected:
  void SetUp() override { QDir().mkpath(dir.path() + "/mirevale"); }
  void TearDown() override { player.reset(); }

  void Start(const QByteArray& settings, const QString& file = {}) {
    ASSERT_TRUE(test::WriteSettingsFile(dir.path(), settings));
    PlayerOptions o;
    o.program = "/opt/mirevale/bin/mirevale";
    o.file = file.toStdString();
    o.settingsPath = dir.path() + "/mirevale/settings.ini";
    o.autostartPath = dir.path() + "/autostart/mirevale.desktop";
    player = std::make_unique<Player>(o, std::make_unique<GlSceneHost>());
    ASSERT_EQ(player->Start(), 0);
    // A still scene may show its first frame on exposure and keep it from then on.
    ASSERT_TRUE(WaitFor(
        [&] { return test::MainWindow(*player)->isExposed() && player->framesRendered() + player->framesKept() > 0; }, 5000));
  }
  // Where the X server has the window (the window manager places it).
  static QRect Placed(const PlayerWindow& w) {
    QByteArray info = test::Run("xwininfo", {"-id", QString::number(w.winId())});
    auto field = [&](const char* name) {
      qsizetype at = info.indexOf(name);
      return at < 0 ? -1 : info.mid(at + qsizetype(strlen(name))).trimmed().split('\n')[0].toInt();
    };
    return QRect(field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"), field("Height:"));
  }
  ::testing::AssertionResult PlacedAt(const PlayerWindow& w, QRect r) {
    if (WaitFor([&] { return Placed(w) == r; }, 5000)) return ::testing::AssertionSuccess();
    QRect at = Placed(w);
    return ::testing::AssertionFailure() << "placed at " << at.x() << "," << at.y() << " " << at.width() << "x"
                                         << at.height() << ", geometry " << w.geometry().x() << ","
                                         << w.geometry().width();
  }

  QTemporaryDir dir;
  std::unique_ptr<Player> player;
};

TEST_F(MonitorsTest, PrimaryOnlyFollowsAChangeOfPrimary) {
  Monitors monitors;
  monitors.Set("LEFT", kLeft, false);
  monitors.Set("RIGHT", kRight, true);
  Start("");
  EXPECT_TRUE(PlacedAt(*test::MainWindow(*player), kRight));
  EXPECT_TRUE(test::Windows(*player).otherWindows().empty());
  monitors.Set("RIGHT", kRight, false);
  monitors.Set("LEFT", kLeft, true);
  EXPECT_TRUE(PlacedAt(*test::MainWindow(*player), kLeft)) << "moved to the new primary without a restart";
  EXPECT_TRUE(test::Windows(*player).otherWindows().empty());
}

TEST_F(MonitorsTest, AllShowsTheSceneOnEveryMonitorAndFollowsChanges) {
  Monitors monitors;
  monitors.Set("LEFT", kLeft, false);
  monitors.Set("RIGHT", kRight, true);
  Start("Monitors=all\n");
  ASSERT_EQ(test::Windows(*player).otherWindows().size(), 1u);
  const PlayerWindow& left = *test::Windows(*player).otherWindows()[0];
  EXPECT_TRUE(PlacedAt(*test::MainWindow(*player), kRight));
  EXPECT_TRUE(PlacedAt(left, kLeft));
  EXPECT_TRUE(test::XProp(left.winId(), "_NET_WM_WINDOW_TYPE").endsWith("= _NET_WM_WINDOW_TYPE_DESKTOP"));
  ASSERT_TRUE(WaitFor([&] { return left.isExposed(); }, 3000));
  long frames = player->framesRendered();
  ASSERT_TRUE(WaitFor([&] { return player->framesRendered() > frames + 3; }, 3000));
  // Both monitors show the scene: neither is one flat colour. (Each QScreen
  // grabs only its own monitor.)
  QDir().mkpath(test::ScreenshotDir());
  for (QRect half : {kLeft, kRight}) {
    QScreen* screen = QGuiApplication::screenAt(half.center());
    ASSERT_TRUE(screen);
    QImage part = screen->grabWindow(0).toImage().copy(half.translated(-screen->geometry().topLeft()));
    part.save(test::ScreenshotDir() + QString("/monitor-at-%1.png").arg(half.x()));
    bool varied = false;
    for (int y = 0; y < part.height() && !varied; y += 20)
      for (int x = 0; x < part.width() && !varied; x += 20) varied = part.pixel(x, y) != part.pixel(0, 0);
    EXPECT_TRUE(varied) << "the scene shows at x " << half.x();
  }

  // A monitor resized, then one added, then one removed: followed at once.
  const QRect smaller(0, 0, 640, 400);
  monitors.Set("LEFT", smaller, false);
  EXPECT_TRUE(WaitFor([&] { return test::Windows(*player).otherWindows().size() == 1 && Placed(*test::Windows(*player).otherWindows()[0]) == smaller; }, 5000));
  const QRect below(0, 400, 640, 400);
  monitors.Set("BELOW", below, false);
  EXPECT_TRUE(WaitFor([&] { return test::Windows(*player).otherWindows().size() == 2; }, 5000));
  monitors.Delete("BELOW");
  monitors.Delete("LEFT");
  EXPECT_TRUE(WaitFor([&] { return test::Windows(*player).otherWindows().empty(); }, 5000));
  EXPECT_TRUE(player->StatusText().contains("RIGHT 640x800+640+0 primary (playing here)")) << player->StatusText().toStdString();
}

TEST_F(MonitorsTest, CoveringOneMonitorOfTwoKeepsThePlayerPlaying) {
  Monitors monitors;
  monitors.Set("LEFT", kLeft, false);
  monitors.Set("RIGHT", kRight, true);
  Start("Monitors=all\n");
  ASSERT_EQ(test::Windows(*player).otherWindows().size(), 1u);
  QWidget cover;
  cover.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  cover.setAutoFillBackground(true);
  cover.setGeometry(kRight);
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  QTest::qWait(300);
  EXPECT_EQ(player->pauseReasons(), 0u) << "the left monitor still shows the scene";
  QWidget cover2;
  cover2.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  cover2.setAutoFillBackground(true);
  cover2.setGeometry(kLeft);
  cover2.show();
  EXPECT_TRUE(WaitFor([&] { return player->pauseReasons() == kPausedCovered; }, 3000));
}

// A new resolution of the primary monitor: the scene is drawn at the new size
// and laid out for it, as at start, and so is the icon grid; drawn at the start
// size and scaled, a "Fit" picture would be stretched out of shape.
TEST_F(MonitorsTest, ANewResolutionIsDrawnAtThatSizeNotScaled) {
  Monitors monitors;
  monitors.Set("ONE", QRect(0, 0, 1280, 800), true);
  // A square picture, its left quarter red. Fit on 800 x 400: the square spans
  // x 200..600, red up to x 300. The frame of 1280 x 800 scaled down would put
  // that edge at x 275.
  QImage picture(64, 64, QImage::Format_RGB32);
  picture.fill(QColor(0, 255, 0));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 16; ++x) picture.setPixelColor(x, y, QColor(255, 0, 0));
  const QString scene = test::BuildStillScene(dir.path(), "quarter", picture);
  ASSERT_FALSE(scene.isEmpty());
  Start("\"PicPos\"=1\n", scene);
  const int columns = player->icons()->grid().columns();

  monitors.Set("ONE", QRect(0, 0, 800, 400), true);
  ASSERT_TRUE(PlacedAt(*test::MainWindow(*player), QRect(0, 0, 800, 400)));
  EXPECT_TRUE(WaitFor([&] { return player->icons()->grid().columns() < columns; }, 5000))
      << "the icon grid kept the start size";
  auto red = [](QColor c) { return c.red() > 200 && c.green() < 60; };
  auto green = [](QColor c) { return c.green() > 200 && c.red() < 60; };
  QImage shot;
  EXPECT_TRUE(WaitFor(
      [&] {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return red(shot.pixelColor(288, 200)) && green(shot.pixelColor(312, 200)) && red(shot.pixelColor(250, 200));
      },
      5000))
      << "at x 288: " << shot.pixelColor(288, 200).name().toStdString()
      << ", x 312: " << shot.pixelColor(312, 200).name().toStdString();
}

}  // namespace
}  // namespace mirevale::app
