// The layer-shell desktop under a real compositor: each test starts its own
// headless sway and looks at what it shows with grim.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWindow>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QThread>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/icons/icon_view.h"
#include "app/wayland/exit_sentinel.h"

#include "app/gl_scene_host.h"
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
#include "wait_for.h"

namespace mirevale::app::test {

namespace {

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

// `status` places each output where the compositor's layout has it (logical
// units, so beside a scale-2 output of 640 pixels the next starts at 320), and
// follows a move; the primary one is the output "Output" names.
TEST(WaylandDesktop, MonitorsArePlacedAsTheCompositorLaysThemOut) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}, "output HEADLESS-1 scale 2\n"));
  sway.Msg({"create_output"});
  sway.Msg({"output", "HEADLESS-2", "mode", "320x240", "position", "320", "0"});
  wayland::WaylandSurfaces surfaces;
  SurfaceOptions options;
  options.allMonitors = true;
  options.output = "HEADLESS-2";
  std::string why;
  ASSERT_TRUE(surfaces.Open(options, &why)) << why;
  auto placed = [&](const QString& name, QRect rect, bool primary) {
    for (const DesktopMonitor& m : surfaces.Monitors())
      if (m.name == name) return m.rect == rect && m.primary == primary;
    return false;
  };
  EXPECT_TRUE(WaitFor([&] { return placed("HEADLESS-1", {0, 0, 640, 400}, false) &&
                                   placed("HEADLESS-2", {320, 0, 320, 240}, true); }, 5000));
  sway.Msg({"output", "HEADLESS-2", "position", "1280", "0"});
  EXPECT_TRUE(WaitFor([&] { return placed("HEADLESS-2", {1280, 0, 320, 240}, true); }, 5000));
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

// A process ended by _exit (as Qt's Wayland platform ends it when the
// compositor goes) leaves nothing behind that it named to its sentinel; what
// it removed itself, and what is someone else's by then, stays as it is.
TEST(ExitSentinel, RemovesWhatAnAbruptlyEndedProcessLeft) {
  QTemporaryDir dir;
  const std::string base = QFile::encodeName(dir.path()).toStdString();
  const std::string socket = base + "/run/control", folder = base + "/music-x", replaced = base + "/replaced";
  const pid_t child = ::fork();
  if (child == 0) {
    if (!StartExitSentinel()) ::_exit(2);
    ::mkdir((base + "/run").c_str(), 0700);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(3);
    ::mkdir(folder.c_str(), 0700);
    ::close(::open((folder + "/song.mp3").c_str(), O_CREAT | O_WRONLY, 0600));
    ::mkdir(replaced.c_str(), 0700);
    RemoveAfterExit(socket);
    RemoveAfterExit(folder);
    RemoveAfterExit(replaced);
    ::usleep(100000);  // the sentinel has read the names
    // Another process's folder under the same name by now: not ours to remove.
    ::mkdir((replaced + "-other").c_str(), 0700);
    ::rmdir(replaced.c_str());
    ::rename((replaced + "-other").c_str(), replaced.c_str());
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 1) << "the child could not set up";
  EXPECT_TRUE(WaitFor([&] { return !QFile::exists(QString::fromStdString(socket)); }, 5000));
  EXPECT_TRUE(WaitFor([&] { return !QFile::exists(QString::fromStdString(folder)); }, 5000));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(base + "/run"))) << "the socket's folder, empty, goes too";
  EXPECT_TRUE(QFile::exists(QString::fromStdString(replaced)));
}

// [SECTION] The player on sway

// The player program on the session's compositor, with a private home (no
// desktop icons, no settings window) and the session's runtime folder.
class PlayerOnSway {
 public:
  PlayerOnSway(SwaySession& sway, const QString& settings = {}) : sway_(sway) {
    const QString home = sway.home() + "/home";
    QDir().mkpath(home + "/Desktop");
    QDir().mkpath(home + "/.config/mirevale");
    QFile ini(home + "/.config/mirevale/settings.ini");
    if (ini.open(QIODevice::WriteOnly))
      ini.write(("[Mirevale]\nShow dialog=0\n\"Language\"=0\n" + settings).toUtf8());
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("HOME", home);
    env_.insert("XDG_CONFIG_HOME", home + "/.config");
    env_.remove("DISPLAY");
  }
  ~PlayerOnSway() {
    if (process_.state() == QProcess::NotRunning) return;
    Run({"quit"});
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished();
  }
  void Start(const QStringList& args) {
    process_.setProcessEnvironment(env_);
    process_.start(MIREVALE_BINARY, args);
  }
  QByteArray Run(const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(MIREVALE_BINARY, args);
    if (!p.waitForFinished(10000)) p.kill();
    return p.readAllStandardOutput();
  }
  QByteArray Status() { return Run({"status"}); }
  long Frames() {
    static const QRegularExpression frames("^frames: (\\d+)$", QRegularExpression::MultilineOption);
    QRegularExpressionMatch m = frames.match(QString::fromUtf8(Status()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
  }
  QProcess& process() { return process_; }

 private:
  SwaySession& sway_;
  QProcessEnvironment env_;
  QProcess process_;
};

// A still scene whose picture is known: four coloured quadrants.
QString BuildQuadrantScene(const QString& dir) {
  QImage picture(64, 40, QImage::Format_RGB32);
  QPainter p(&picture);
  p.fillRect(0, 0, 32, 20, QColor(200, 40, 40));
  p.fillRect(32, 0, 32, 20, QColor(40, 200, 40));
  p.fillRect(0, 20, 32, 20, QColor(40, 40, 200));
  p.fillRect(32, 20, 32, 20, QColor(220, 220, 60));
  p.end();
  if (!picture.save(dir + "/quadrants.png")) return {};
  QFile json(dir + "/quadrants.json");
  if (!json.open(QIODevice::WriteOnly)) return {};
  json.write(R"({"DS_SlideShow_Light": {"slides": [{"class": "DS_SlideContainer", "displayTime": 60,
      "name": "Still", "layer": {"class": "DS_2D_Light", "picture": {"path": "quadrants.png", "stamp": 0}},
      "constructors": []}]},
     "DS_DocResManager": {"pictureSources": [{"key": {"path": "quadrants.png"},
       "records": [{"data": {"name": "quadrants.png", "file": "quadrants.png"}}]}]}})");
  json.close();
  const QString out = dir + "/quadrants.mvl";
  QProcess build;
  build.start(MIREVALE_BINARY, {"build", dir + "/quadrants.json", "-o", out});
  build.waitForFinished(30000);
  return QFile::exists(out) ? out : QString();
}

// The share of pixels farther than `tolerance` from the reference's, in any channel.
double Mismatch(const QImage& a, const QImage& b, int tolerance = 16) {
  if (a.size() != b.size()) return 1;
  long off = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      if (std::abs(p.red() - q.red()) > tolerance || std::abs(p.green() - q.green()) > tolerance ||
          std::abs(p.blue() - q.blue()) > tolerance)
        ++off;
    }
  return double(off) / (a.width() * a.height());
}

TEST(PlayerOnSway, TheOutputShowsTheSceneAsRenderDrawsIt) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}));
  const QString scene = BuildQuadrantScene(sway.home());
  ASSERT_FALSE(scene.isEmpty());
  PlayerOnSway player(sway);
  player.Run({"render", scene, "--size", "640x400", "--time", "0", "-o",
                                          sway.home() + "/render.png"});
  const QImage expected(sway.home() + "/render.png");
  ASSERT_FALSE(expected.isNull());
  player.Start({scene});
  QImage shot;
  const bool same = WaitFor(
      [&] {
        shot = sway.Screenshot();
        return !shot.isNull() && Mismatch(shot.convertToFormat(QImage::Format_RGB32),
                                          expected.convertToFormat(QImage::Format_RGB32)) < 0.01;
      },
      20000);
  Keep(shot, "player-scene");
  EXPECT_TRUE(same) << "the output does not show the scene; status:\n" << player.Status().toStdString();
  EXPECT_TRUE(player.Status().contains("wayland")) << player.Status().toStdString();
}

// A still scene is drawn once per surface: an output added at sway's default
// mode and set to another at once, and the first output given a new mode,
// must each get that one frame at their final size.
TEST(PlayerOnSway, AllFillsAnOutputAddedWhilePlaying) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}));
  const QString scene = BuildQuadrantScene(sway.home());
  ASSERT_FALSE(scene.isEmpty());
  PlayerOnSway player(sway, "Monitors=all\n");
  player.Start({scene});
  ASSERT_TRUE(WaitFor([&] { return player.Frames() > 0; }, 20000)) << player.Status().toStdString();
  sway.Msg({"create_output"});
  sway.Msg({"output", "HEADLESS-2", "mode", "320x200", "position", "640", "0"});
  // The same frame, at each output's size: its quadrants where the scene's are.
  auto quadrants = [&](const QString& output, QSize size, QImage* shot) {
    *shot = sway.Screenshot(output);
    const int w = size.width(), h = size.height();
    return !shot->isNull() && shot->size() == size &&
           Distance(*shot, QColor(200, 40, 40), QRect(w / 8, h / 8, w / 5, h / 5)) < 24 &&
           Distance(*shot, QColor(220, 220, 60), QRect(w * 5 / 8, h * 5 / 8, w / 5, h / 5)) < 24;
  };
  QImage shot;
  const bool filled = WaitFor([&] { return quadrants("HEADLESS-2", {320, 200}, &shot); }, 20000);
  Keep(shot, "player-added-output");
  EXPECT_TRUE(filled) << player.Status().toStdString();

  sway.Msg({"output", "HEADLESS-1", "mode", "800x500"});
  const bool resized = WaitFor([&] { return quadrants("HEADLESS-1", {800, 500}, &shot); }, 20000);
  Keep(shot, "player-resized-output");
  EXPECT_TRUE(resized) << player.Status().toStdString();
}

// `mirevale stop` takes the scene off the background, as on X11: the
// compositor's own background shows again; `resume` brings the scene back.
TEST(PlayerOnSway, StopShowsTheCompositorsBackgroundAndResumeTheScene) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}));
  const QImage bare = sway.Screenshot().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(bare.isNull());
  const QString scene = BuildQuadrantScene(sway.home());
  ASSERT_FALSE(scene.isEmpty());
  PlayerOnSway player(sway);
  player.Start({scene});
  auto showsScene = [&] {
    const QImage shot = sway.Screenshot();
    return !shot.isNull() && Distance(shot, QColor(200, 40, 40), QRect(80, 50, 120, 80)) < 24 &&
           Distance(shot, QColor(220, 220, 60), QRect(400, 250, 120, 80)) < 24;
  };
  ASSERT_TRUE(WaitFor(showsScene, 20000)) << player.Status().toStdString();

  player.Run({"stop"});
  QImage shot;
  const bool bareAgain = WaitFor(
      [&] {
        shot = sway.Screenshot();
        return !shot.isNull() && Mismatch(shot.convertToFormat(QImage::Format_RGB32), bare, 0) == 0;
      },
      10000);
  Keep(shot, "player-stopped");
  EXPECT_TRUE(bareAgain) << "the last frame stays on the background after stop";
  EXPECT_TRUE(player.Status().contains("stopped")) << player.Status().toStdString();

  player.Run({"resume"});
  EXPECT_TRUE(WaitFor(showsScene, 10000)) << "the scene does not come back; status:\n"
                                          << player.Status().toStdString();
  EXPECT_TRUE(WaitFor([&] { return player.Status().startsWith("state: playing"); }, 5000))
      << player.Status().toStdString();
}

TEST(PlayerOnSway, TheCompositorKilledEndsThePlayerCleanly) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({640, 400}));
  PlayerOnSway player(sway);
  player.Start({});
  ASSERT_TRUE(WaitFor([&] { return player.Frames() > 0; }, 30000)) << player.Status().toStdString();
  sway.Kill();
  ASSERT_TRUE(player.process().waitForFinished(10000)) << "the player goes on without its compositor";
  EXPECT_EQ(player.process().exitStatus(), QProcess::NormalExit) << "an exit, not a crash";
  const QByteArray err = player.process().readAllStandardError();
  EXPECT_TRUE(err.contains("Wayland")) << err.toStdString();
  // (The audio library may leave a folder of its own there.)
  EXPECT_TRUE(QDir(sway.clientRuntime()).entryList({"mirevale*"}, QDir::AllEntries | QDir::Hidden).isEmpty())
      << "something of the run is left in the runtime folder";
}

// A picture for the README: the demo on sway's background layer, with a
// terminal floating over it that shows what `mirevale status` says.
TEST(PlayerOnSway, ScreenshotOfTheWaylandDesktop) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({1280, 720}));
  PlayerOnSway player(sway);
  player.Start({});
  ASSERT_TRUE(WaitFor([&] { return player.Frames() > 3; }, 30000)) << player.Status().toStdString();
  sway.Launch({"foot", "--window-size-chars=64x12", "sh", "-c",
               QString("'%1' status; exec sleep 600").arg(MIREVALE_BINARY)});
  ASSERT_TRUE(WaitFor([&] { return HasFoot(sway); }, 15000));
  QThread::msleep(1500);
  const QImage shot = sway.Screenshot();
  ASSERT_FALSE(shot.isNull());
  QDir().mkpath(MIREVALE_SCREENSHOT_DIR);
  EXPECT_TRUE(shot.save(QString(MIREVALE_SCREENSHOT_DIR) + "/wayland.png"));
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
  // A loaded machine takes a while to load the demo and compile its shaders.
  ASSERT_TRUE(WaitFor([&] { return player.framesRendered() > 5; }, 30000))
      << "the demo is not drawn:\n" << player.StatusText().toStdString();
  EXPECT_TRUE(player.StatusText().contains("\ndesktop: wayland\n")) << player.StatusText().toStdString();
  EXPECT_TRUE(player.StatusText().contains("(playing here)")) << player.StatusText().toStdString();

  sway.Launch({"foot"});
  ASSERT_TRUE(WaitFor([&] { return HasFoot(sway); }, 15000)) << "foot did not start";
  sway.Msg({"[app_id=foot]", "fullscreen", "enable"});
  ASSERT_TRUE(WaitFor([&] { return (player.pauseReasons() & kPausedCovered) != 0; }, 10000))
      << "still playing under a fullscreen window:\n" << player.StatusText().toStdString();
  const long frames = player.framesRendered();
  const double time = player.clock().Now();
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(player.framesRendered(), frames);
  EXPECT_EQ(player.clock().Now(), time) << "the scene clock went on while unseen";

  sway.Msg({"[app_id=foot]", "fullscreen", "disable"});
  EXPECT_TRUE(WaitFor([&] { return player.pauseReasons() == 0 && player.framesRendered() > frames + 3; }, 10000))
      << "not playing again once the background shows:\n" << player.StatusText().toStdString();
  player.Quit();
}

// The scene moves only for frames that are drawn: with "Sleep time" at 100
// ticks a second and an output the compositor refreshes 30 times a second,
// no tick moves the scene without a frame the compositor asked for. Its clock
// still keeps the wall's time, not the frames'.
TEST(WaylandPlayer, TheSceneMovesOnlyForFramesTheCompositorAsks) {
  SwaySession sway;
  ASSERT_TRUE(sway.Start({320, 200}, "output HEADLESS-1 mode 320x200@30Hz\n"));
  QTemporaryDir dir;
  ASSERT_TRUE(WriteSettingsFile(dir.path(), "\"Sleep time\"=0\n"));
  struct CountingScene : GlSceneHost {
    long moves = 0;
    void FrameMove(double time, double elapsed) override {
      ++moves;
      GlSceneHost::FrameMove(time, elapsed);
    }
  };
  auto scene = std::make_unique<CountingScene>();
  CountingScene* counted = scene.get();
  PlayerOptions o;
  o.program = "/opt/mirevale/bin/mirevale";
  o.settingsPath = dir.path() + "/mirevale/settings.ini";
  o.autostartPath = dir.path() + "/autostart/mirevale.desktop";
  o.desktopFolder = dir.path() + "/Desktop";
  Player player(o, std::move(scene), std::make_unique<wayland::WaylandSurfaces>());
  ASSERT_EQ(player.Start(), 0);
  ASSERT_TRUE(WaitFor([&] { return player.framesRendered() > 40; }, 30000)) << player.StatusText().toStdString();
  EXPECT_EQ(player.frameIntervalMs(), 10);
  const long frames = player.framesRendered() + player.framesKept();
  // Every move is a frame drawn or kept, but for the rare frame that no
  // surface took in the end (moved, not counted).
  EXPECT_LE(counted->moves, frames + 2) << "the scene moved on ticks where no frame was asked for";
  EXPECT_GE(counted->moves, frames);
  EXPECT_GT(player.clock().Now(), 0.02 * player.framesRendered()) << "scene time went by frames, not the clock";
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
