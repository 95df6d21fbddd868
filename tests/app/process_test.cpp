// The `mirevale` program itself on a real X session: single instance, the
// control commands, the wrong-format message and the "-d" start.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>
#include <csignal>
#include <sys/stat.h>

#include "app/settings/settings_store.h"
#include "window_support.h"
#include "app_test_support.h"
#include "x_session.h"

namespace mirevale::app {
namespace {

using test::WaitFor;

const QString kProgram = QStringLiteral(MIREVALE_BINARY);

// Desktop-type windows managed by the window manager.
int DesktopWindows() {
  int n = 0;
  for (unsigned long id : test::Stacking())
    if (test::XProp(id, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DESKTOP")) ++n;
  return n;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from a fresh profile without the settings window.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QDir(config + "/mirevale").removeRecursively();
    QDir(config + "/autostart").removeRecursively();
    ASSERT_TRUE(test::WriteSettingsFile(config));
  }
  void TearDown() override {
    test::Run(kProgram, {"quit"});
    for (QProcess* p : players) {
      if (!p->waitForFinished(3000)) p->kill();
      p->waitForFinished();
      delete p;
    }
  }

  QProcess* Launch(const QStringList& args) {
    auto* p = new QProcess;
    p->start(kProgram, args);
    players.push_back(p);
    return p;
  }
  // A player answers on the control socket once it has started.
  bool PlayerUp() { return DesktopWindows() == 1 && test::EmbeddedInPanel("mirevale"); }

  std::vector<QProcess*> players;
};

int Control(const char* request) {
  QProcess p;
  p.start(kProgram, {request});
  p.waitForFinished(5000);
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// What `mirevale status` prints, line by line ("" on failure).
QByteArray Status() { return test::Run(kProgram, {"status"}, 5000); }
long StatusFrames() {
  static const QRegularExpression frames("^frames: (\\d+)$", QRegularExpression::MultilineOption);
  QRegularExpressionMatch m = frames.match(QString::fromUtf8(Status()));
  return m.hasMatch() ? m.captured(1).toLong() : -1;
}

// User plus system CPU time of a process so far, in clock ticks.
long CpuTicks(qint64 pid) {
  QFile f(QString("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  QByteArray stat = f.readAll();
  // Fields after the command name, which is in parentheses and may hold blanks.
  QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 12 ? fields[11].toLong() + fields[12].toLong() : -1;
}

TEST_F(ProgramTest, TwoStartsInARowLeaveOnePlayerAndQuitEndsItWithZero) {
  QProcess* first = Launch({});
  ASSERT_TRUE(WaitFor([&] { return PlayerUp(); }, 10000));
  QProcess* second = Launch({});
  ASSERT_TRUE(first->waitForFinished(5000)) << "the earlier player was asked to close";
  EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first->exitCode(), 0);
  ASSERT_TRUE(WaitFor([&] { return PlayerUp(); }, 10000));
  EXPECT_EQ(second->state(), QProcess::Running);
  EXPECT_EQ(DesktopWindows(), 1);

  EXPECT_EQ(Control("quit"), 0);
  ASSERT_TRUE(second->waitForFinished(5000));
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(DesktopWindows(), 0);
  EXPECT_EQ(Control("quit"), 1) << "no player left to answer";
}

TEST_F(ProgramTest, StopHidesWindowAndTrayIconAndResumeBringsThemBack) {
  QProcess* player = Launch({});
  ASSERT_TRUE(WaitFor([&] { return PlayerUp(); }, 10000));
  EXPECT_EQ(Control("stop"), 0);
  EXPECT_TRUE(WaitFor([] { return DesktopWindows() == 0 && !test::EmbeddedInPanel("mirevale"); }, 3000));
  EXPECT_EQ(player->state(), QProcess::Running);
  EXPECT_EQ(Control("resume"), 0);
  EXPECT_TRUE(WaitFor([&] { return PlayerUp(); }, 3000));
}

TEST_F(ProgramTest, StatusSaysWhatThePlayerDoes) {
  EXPECT_EQ(Control("status"), 1) << "no player to ask";
  Launch({});
  ASSERT_TRUE(WaitFor([&] { return PlayerUp(); }, 10000));
  QByteArray playing = Status();
  EXPECT_TRUE(playing.startsWith("state: playing\nframes: ")) << playing.toStdString();
  EXPECT_TRUE(playing.contains("\nslide: 1 of ")) << playing.toStdString();
  EXPECT_TRUE(playing.contains("\ndesktop: x11\n")) << playing.toStdString();
  EXPECT_TRUE(playing.contains("\nmonitor: ")) << playing.toStdString();
  EXPECT_EQ(Control("stop"), 0);
  EXPECT_TRUE(Status().startsWith("state: paused (stopped)\n"));
  EXPECT_EQ(Control("resume"), 0);
  EXPECT_TRUE(Status().startsWith("state: playing\n"));
}

// Covered by a full-screen window, the player draws nothing and costs next to
// no CPU: measured over ten seconds from /proc, frames counted by `status`.
TEST_F(ProgramTest, CoveredItDrawsNothingAndCostsNoCpu) {
  QProcess* player = Launch({});
  ASSERT_TRUE(WaitFor([&] { return PlayerUp(); }, 10000));
  ASSERT_TRUE(WaitFor([] { return StatusFrames() > 0; }, 10000)) << "it draws before it is covered";
  QWidget cover;
  cover.setAutoFillBackground(true);
  cover.showFullScreen();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  ASSERT_TRUE(WaitFor([] { return Status().startsWith("state: paused (covered)\n"); }, 3000)) << Status().toStdString();
  long frames = StatusFrames();
  ASSERT_GT(frames, 0);
  QTest::qWait(500);  // whatever was under way has settled
  long before = CpuTicks(player->processId());
  QElapsedTimer t;
  t.start();
  QTest::qWait(10000);
  long ticks = CpuTicks(player->processId()) - before;
  double share = double(ticks) / double(::sysconf(_SC_CLK_TCK)) / (double(t.elapsed()) / 1000.0);
  std::printf("CPU while covered: %.3f %% of one core (%ld ticks in %lld ms)\n", share * 100, ticks,
              static_cast<long long>(t.elapsed()));
  EXPECT_LT(share, 0.005);
  EXPECT_EQ(StatusFrames(), frames) << "no frame drawn while covered";
  cover.hide();
  EXPECT_TRUE(WaitFor([] { return Status().startsWith("state: playing\n"); }, 3000));
  EXPECT_TRUE(WaitFor([&] { return StatusFrames() > frames; }, 3000));
}

TEST_F(ProgramTest, WithoutAnAudioDeviceTheScenePlaysSilentlyAndSaysSoOnce) {
  QProcess player;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("SDL_AUDIODRIVER", "no-such-driver");
  player.setProcessEnvironment(env);
  player.start(kProgram, {"--window"});
  ASSERT_TRUE(WaitFor([] { return Status().startsWith("state: playing\n"); }, 10000));
  long frames = StatusFrames();
  EXPECT_TRUE(WaitFor([&] { return StatusFrames() > frames; }, 3000));
  EXPECT_EQ(Control("quit"), 0);
  ASSERT_TRUE(player.waitForFinished(5000));
  EXPECT_EQ(player.exitCode(), 0);
  QByteArray err = player.readAllStandardError();
  EXPECT_EQ(err.count("plays silently"), 1) << err.toStdString();
}

TEST_F(ProgramTest, ADocumentThatCannotBeReadShowsTheMessageAndExitsWithOne) {
  QTemporaryDir dir;
  QString bad = dir.path() + "/broken.dds";
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("RVL v 9 and then nothing that makes sense");
  f.close();
  // A runtime folder of its own, to see that nothing is left in it.
  QTemporaryDir runtime;
  QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  auto* player = new QProcess;
  players.push_back(player);
  player->setProcessEnvironment(env);
  player->start(kProgram, {bad});
  QByteArray id;
  ASSERT_TRUE(WaitFor(
      [&] {
        id = test::Run("xdotool", {"search", "--name", "^Mirevale Manager$"}).trimmed();
        return !id.isEmpty();
      },
      10000));
  test::Run("xdotool", {"windowactivate", "--sync", id});
  QTest::qWait(300);
  QDir().mkpath(test::ScreenshotDir());
  QGuiApplication::primaryScreen()->grabWindow(0).save(test::ScreenshotDir() + "/wrong-format.png");
  // While the box is up, the player says why it plays nothing.
  QProcess status;
  status.setProcessEnvironment(env);
  status.start(kProgram, {"status"});
  ASSERT_TRUE(status.waitForFinished(5000));
  QByteArray said = status.readAllStandardOutput();
  EXPECT_TRUE(said.startsWith("state: no scene loaded (Cannot open file: Wrong file format.")) << said.toStdString();
  test::Run("xdotool", {"key", "--window", id, "Return"});
  ASSERT_TRUE(player->waitForFinished(5000));
  EXPECT_EQ(player->exitCode(), 1);
  QStringList left = QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  left.removeAll("pulse");  // the audio library's own
  EXPECT_TRUE(left.isEmpty()) << "left in the runtime folder: " << left.join(" ").toStdString();
  QByteArray err = player->readAllStandardError();
  EXPECT_TRUE(err.contains("Cannot open file: Wrong file format.")) << err.toStdString();
  EXPECT_TRUE(err.contains("broken.dds")) << "the line names the file";
  // Said once: the sound device and the desktop folder may add lines of their own before it.
  EXPECT_EQ(err.count("Wrong file format."), 1) << err.toStdString();
}

TEST_F(ProgramTest, DashDAloneWaitsFiveSecondsBeforeStarting) {
  QElapsedTimer t;
  t.start();
  Launch({"-d"});
  ASSERT_TRUE(WaitFor([&] { return PlayerUp(); }, 15000));
  EXPECT_GE(t.elapsed(), 5000);
}

TEST_F(ProgramTest, DashDWithOtherArgumentsDoesNotWait) {
  QElapsedTimer t;
  t.start();
  Launch({"-d", "--window"});
  ASSERT_TRUE(WaitFor([&] { return test::EmbeddedInPanel("mirevale"); }, 15000));
  EXPECT_LT(t.elapsed(), 5000);
}

// A FIFO in place of the settings file must not freeze the start.
TEST_F(ProgramTest, ASettingsFileThatIsAFifoDoesNotFreezeThePlayer) {
  QString settings = qEnvironmentVariable("XDG_CONFIG_HOME") + "/mirevale/settings.ini";
  QFile::remove(settings);
  ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
  QProcess* player = Launch({});
  EXPECT_TRUE(WaitFor([&] { return PlayerUp(); }, 10000)) << player->readAllStandardError().toStdString();
}

// Neither an X server nor a compositor: one clear message and exit code 1; a
// forced way that is not one of the two: said, exit code 2, nothing started.
TEST_F(ProgramTest, WithoutAnyDesktopOrWithAnUnknownOneItSaysSoAndEnds) {
  QTemporaryDir runtime;  // no Wayland socket in it
  struct {
    QStringList args;
    const char* display;
    const char* variable;
    int code;
    const char* said;
  } cases[] = {
      {{}, nullptr, nullptr, 1, "mirevale: no X11 display and no Wayland compositor with layer-shell\n"},
      {{"--desktop=mir"}, ":0", nullptr, 2, "mirevale: --desktop: \"mir\" is neither x11 nor wayland\n"},
      {{}, ":0", "X11", 2, "mirevale: MIREVALE_DESKTOP: \"X11\" is neither x11 nor wayland\n"},
  };
  for (const auto& c : cases) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    if (c.display) env.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
    if (c.variable) env.insert("MIREVALE_DESKTOP", c.variable);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(kProgram, c.args);
    ASSERT_TRUE(p.waitForFinished(10000)) << c.said;
    EXPECT_EQ(p.exitCode(), c.code) << c.said;
    EXPECT_EQ(p.readAllStandardError().toStdString(), c.said);
  }
  EXPECT_EQ(DesktopWindows(), 0);
}

TEST_F(ProgramTest, CommonResIsAcceptedAsRenderAcceptsIt) {
  QProcess* player = Launch({"--window", "--common-res", "/nonexistent/common_res.dll"});
  ASSERT_TRUE(WaitFor([] { return test::EmbeddedInPanel("mirevale"); }, 10000));
  EXPECT_EQ(player->state(), QProcess::Running);
  EXPECT_TRUE(WaitFor([&] { return player->readAllStandardError().contains("using the built-in resources"); }, 3000));
}

// A player told to quit, ended by a signal, or left without its X server (Qt then
// ends the process from inside its event loop), leaves no control socket behind.
TEST_F(ProgramTest, TheControlSocketGoesOnEveryWayOut) {
  for (const char* way : {"quit", "SIGTERM", "X server gone"}) {
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess xvfb;
    if (std::string(way) == "X server gone") {
      int n = 600 + int(::getpid() % 300);
      while (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n))) ++n;
      xvfb.start("Xvfb", {QString(":%1").arg(n), "-nolisten", "tcp"});
      ASSERT_TRUE(WaitFor([&] { return QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n)); }, 10000));
      env.insert("DISPLAY", QString(":%1").arg(n));
    }
    QProcess player;
    player.setProcessEnvironment(env);
    player.start(kProgram, {"--window"});
    const QString socket = runtime.path() + "/mirevale/control";
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(socket); }, 10000)) << way;
    QTest::qWait(500);  // well into its event loop
    if (xvfb.state() == QProcess::Running) {
      xvfb.kill();
      xvfb.waitForFinished();
    } else if (std::string(way) == "quit") {
      QProcess quit;
      quit.setProcessEnvironment(env);
      quit.start(kProgram, {"quit"});
      ASSERT_TRUE(quit.waitForFinished(10000));
    } else {
      ::kill(pid_t(player.processId()), SIGTERM);
    }
    ASSERT_TRUE(player.waitForFinished(10000)) << way;
    EXPECT_FALSE(QFile::exists(socket)) << way;
    // (The audio library may leave a folder of its own there.)
    EXPECT_TRUE(QDir(runtime.path()).entryList({"mirevale*"}, QDir::AllEntries | QDir::Hidden).isEmpty())
        << way << ": nothing of the run is left in the runtime folder";
    if (std::string(way) == "X server gone") {
      QByteArray err = player.readAllStandardError();
      EXPECT_TRUE(err.contains("X server went away") || err.contains("X11 connection broke")) << err.toStdString();
      EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << "an exit, not a crash";
    }
  }
}

// Without a control socket (its folder is a link, as a broken or hostile
// runtime folder may have) a TERM still ends the player in order, taking its
// music folder along; and music folders of players that were killed go at
// the next start, while those of anything still running stay.
TEST_F(ProgramTest, WithoutAControlSocketASignalLeavesNoMusicBehind) {
  QTemporaryDir runtime, elsewhere;
  QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(QFile::link(elsewhere.path(), runtime.path() + "/mirevale"));
  const QString killed = runtime.path() + "/mirevale-music-4194305.1-aaaaaa";  // no such process can exist
  ASSERT_TRUE(QDir().mkpath(killed));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  QProcess player;
  player.setProcessEnvironment(env);
  player.start(kProgram, {"--window"});  // the demo, which has music
  auto music = [&] { return QDir(runtime.path()).entryList({"mirevale-music-*"}, QDir::Dirs); };
  ASSERT_TRUE(WaitFor([&] { return music().size() == 1 && !QFile::exists(killed); }, 15000)) << music().join(" ").toStdString();
  QTest::qWait(500);  // well into its event loop
  ::kill(pid_t(player.processId()), SIGTERM);
  ASSERT_TRUE(player.waitForFinished(10000));
  EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << "ended in order, not by the signal";
  EXPECT_TRUE(music().isEmpty()) << music().join(" ").toStdString();
  EXPECT_TRUE(player.readAllStandardError().contains("cannot listen for control commands"));
}

// The menu entry runs `mirevale settings`: with no player it starts one with
// the scene played last; with one running it opens that player's settings window.
TEST_F(ProgramTest, SettingsStartsThePlayerWithTheLastSceneOrOpensItsSettingsWindow) {
  QTemporaryDir dir;
  const QString scene = dir.path() + "/one slide.dds";
  test::Run(kProgram, {"build", MIREVALE_TEST_DATA "/../cli/scene.json", "-o", scene});
  ASSERT_TRUE(QFile::exists(scene));
  SettingsStore(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mirevale/settings.ini").Set(settings::kScene, scene);
  auto settingsShown = [] {
    return !test::Run("xdotool", {"search", "--onlyvisible", "--name", "^Settings$"}).trimmed().isEmpty();
  };

  QProcess* player = Launch({"settings"});
  ASSERT_TRUE(WaitFor([&] { return PlayerUp(); }, 10000));
  EXPECT_TRUE(Status().contains("\nslide: 1 of 1")) << "the scene played last, not the demo: " << Status().toStdString();
  EXPECT_FALSE(settingsShown()) << "\"Show dialog\" is 0";

  EXPECT_EQ(Control("settings"), 0);
  EXPECT_TRUE(WaitFor(settingsShown, 3000));
  EXPECT_EQ(player->state(), QProcess::Running) << "the same player, not a new one";
  EXPECT_EQ(players.size(), 1u);
}

// A picture for the README: the running player with its settings window, the
// start-up balloon and the tray menu opened by a click on the icon.
TEST_F(ProgramTest, ScreenshotOfTheDesktop) {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  QFile::remove(config + "/mirevale/settings.ini");
  SettingsStore(config + "/mirevale/settings.ini").Set(settings::kLanguage, 0);
  Launch({});
  ASSERT_TRUE(WaitFor([&] { return PlayerUp(); }, 10000));
  QByteArray tray;
  for (const QByteArray& line : test::Run("xwininfo", {"-root", "-tree"}).split('\n'))
    if (line.contains("(\"mirevale\" ") && line.contains("22x22")) tray = line;
  static const QRegularExpression at("\\+(\\d+)\\+(\\d+)\\s*$");
  QRegularExpressionMatch m = at.match(QString::fromLatin1(tray));
  ASSERT_TRUE(m.hasMatch()) << tray.toStdString();
  QTest::qWait(1000);  // the balloon comes once the panel has placed the icon
  test::Run("xdotool", {"mousemove", QString::number(m.captured(1).toInt() + 11),
                        QString::number(m.captured(2).toInt() + 11), "click", "3"});
  QTest::qWait(500);
  QDir().mkpath(test::ScreenshotDir());
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  EXPECT_TRUE(shot.save(test::ScreenshotDir() + "/desktop.png"));
  // Where the windows leave it free, the desktop shows the demo as it is
  // rendered (at some time of its first minute).
  const std::vector<QImage> demo = test::DemoFrames(shot.size() / 4, 60, 1.0);
  ASSERT_EQ(demo.size(), 60u);
  const double scene = test::ShareShowingTheScene(shot, demo);
  EXPECT_GT(scene, 0.75) << "of the screen shows the demo";
}

}  // namespace
}  // namespace mirevale::app
