// The player in this process, where things go wrong or come back: a lost
// device, a device that cannot be made, the scene an autostart brings back,
// and the tray menu as a mouse really works it.
#include "app/player.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/gl_scene_host.h"
#include "app/x11/player_window.h"
#include "app/ui/tray.h"
#include "archive/source.h"
#include "gfx/gl_context.h"
#include "document/document.h"
#include "window_support.h"
#include "app_test_support.h"
#include "x_session.h"

namespace mirevale::app {
namespace {

using test::WaitFor;

// The real scene host, with a device that can be made to fail on request.
class FaultyHost : public GlSceneHost {
 public:
  bool failCreate = false;
  int lostFrames = 0;  // frames that report a lost device
  bool resetWorks = true;
  int resets = 0;

  bool CreateDevice(std::unique_ptr<gfx::GlContext> context, int width, int height) override {
    return !failCreate && GlSceneHost::CreateDevice(std::move(context), width, height);
  }
  bool DeviceLost() override {
    if (lostFrames > 0) {
      --lostFrames;
      return true;
    }
    return GlSceneHost::DeviceLost();
  }
  bool ResetDevice() override {
    ++resets;
    return resetWorks && GlSceneHost::ResetDevice();
  }
};

// Closes the next message box that opens and keeps its text.
class BoxCloser : public QObject {
 public:
  QString text, caption;
  void Arm() {
    QTimer::singleShot(50, this, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
          text = box->text();
          caption = box->windowTitle();
          box->accept();
          return;
        }
      }
      Arm();
    });
  }
};

class PlayerRobustnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::WriteSettingsFile(dir.path()));
  }
  void TearDown() override { player.reset(); }

  QString settingsPath() const { return dir.path() + "/mirevale/settings.ini"; }

  PlayerOptions Options() {
    PlayerOptions o;
    o.program = "/opt/mirevale/bin/mirevale";
    o.desktop = false;
    o.settingsPath = settingsPath();
    o.autostartPath = dir.path() + "/autostart/mirevale.desktop";
    return o;
  }
  int Start(PlayerOptions o) {
    auto h = std::make_unique<FaultyHost>();
    host = h.get();
    configure(*host);
    player = std::make_unique<Player>(o, std::move(h));
    return player->Start();
  }
  std::string Document(const char* name) {
    mirevale::Document doc;
    std::string path = (dir.path() + "/" + name).toStdString();
    WriteFileBytes(path, WriteDocument(doc));
    return path;
  }

  QTemporaryDir dir;
  std::function<void(FaultyHost&)> configure = [](FaultyHost&) {};
  FaultyHost* host = nullptr;
  std::unique_ptr<Player> player;
};

TEST_F(PlayerRobustnessTest, ALostDeviceIsResetAndDrawingGoesOn) {
  ASSERT_EQ(Start(Options()), 0);
  ASSERT_TRUE(WaitFor([&] { return player->framesRendered() > 2; }, 5000));
  host->lostFrames = 3;
  ASSERT_TRUE(WaitFor([&] { return host->resets == 3; }, 3000)) << "each lost frame goes through the reset path";
  long frames = player->framesRendered();
  EXPECT_TRUE(WaitFor([&] { return player->framesRendered() > frames + 3; }, 3000));
  EXPECT_TRUE(host->HasScene());
}

TEST_F(PlayerRobustnessTest, ADeviceThatCannotBeResetEndsThePlayerWithItsMessage) {
  ASSERT_EQ(Start(Options()), 0);
  QSignalSpy finished(player.get(), &Player::Finished);
  BoxCloser box;
  box.Arm();
  host->resetWorks = false;
  host->lostFrames = 1;
  ASSERT_TRUE(WaitFor([&] { return finished.count() == 1; }, 5000));
  EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
  EXPECT_EQ(box.text, kDeviceResetFailed);
}

TEST_F(PlayerRobustnessTest, ADeviceThatCannotBeCreatedShowsTheMessageBox) {
  configure = [](FaultyHost& h) { h.failCreate = true; };
  BoxCloser box;
  box.Arm();
  EXPECT_EQ(Start(Options()), 1);
  EXPECT_EQ(box.text, kDeviceCreateFailed);
  EXPECT_EQ(box.caption, kDeviceCaption);
}

// Autorun starts the player with "-d" alone: it must bring back the scene the
// user chose, not the demo.
TEST_F(PlayerRobustnessTest, TheScenePlayedIsRememberedForTheNextAutostart) {
  std::string scene = Document("chosen.dds");
  PlayerOptions o = Options();
  o.file = scene;
  ASSERT_EQ(Start(o), 0);
  EXPECT_EQ(SettingsStore(settingsPath()).Get(settings::kScene).toStdString(), scene);
  player.reset();

  // The next autostart plays it; a remembered file broken since falls back to
  // the demo, as a missing one does, with no box over an empty desktop.
  QFile::resize(QString::fromStdString(scene), 0);
  PlayerOptions login = Options();
  login.atLogin = true;
  BoxCloser box;
  box.Arm();
  EXPECT_EQ(Start(login), 0) << "a broken remembered file ended the autostart";
  EXPECT_TRUE(box.text.isEmpty()) << box.text.toStdString();
  EXPECT_EQ(player->scene().CurrentSlide().count > 0, true) << "the demo does not play";
  player.reset();

  // Playing the demo on purpose forgets the file again.
  ASSERT_EQ(Start(Options()), 0);
  EXPECT_EQ(SettingsStore(settingsPath()).Get(settings::kScene), QString());
}

TEST_F(PlayerRobustnessTest, AnEmptyDocumentShowsTheMessageInsteadOfTheDemo) {
  PlayerOptions o = Options();
  o.file = (dir.path() + "/empty.dds").toStdString();
  QFile(QString::fromStdString(o.file)).open(QIODevice::WriteOnly);
  BoxCloser box;
  box.Arm();
  EXPECT_EQ(Start(o), 1);
  EXPECT_EQ(box.text, kWrongFormat);
}

// The menu opens when the button comes up, as the desktop's own menus do.
// Disabled until the menu is seen to open on a lone release under the test's panel:
// the press is ignored as it should be, but neither the release nor a click after it
// opens the menu there yet (an ordinary click does, PlayerTest).
TEST_F(PlayerRobustnessTest, TheTrayMenuOpensOnReleaseWithCheckMarks) {
  ASSERT_EQ(Start(Options()), 0);
  ASSERT_TRUE(WaitFor([] { return test::EmbeddedInPanel("app_window_tests"); }, 5000));
  // Embedded is not yet placed: until the panel has moved the icon, its
  // geometry is at the origin and a press there lands on another window.
  ASSERT_TRUE(WaitFor([&] { return player->tray()->IsPlaced(); }, 5000));
  QRect where = player->tray()->icon()->geometry();
  ASSERT_FALSE(where.isEmpty());
  QString x = QString::number(where.center().x()), y = QString::number(where.center().y());
  for (const char* button : {"1", "3"}) {
    test::Run("xdotool", {"mousemove", x, y, "mousedown", button});
    QTest::qWait(400);
    EXPECT_FALSE(player->tray()->openMenu()) << "button " << button << " is still down";
    test::Run("xdotool", {"mouseup", button});
    ASSERT_TRUE(WaitFor([&] { return player->tray()->openMenu() && player->tray()->openMenu()->isVisible(); }, 3000))
        << "button " << button;
    QMenu* position = player->tray()->openMenu()->findChild<QMenu*>("position");
    ASSERT_TRUE(position);
    for (QAction* a : position->actions()) {
      EXPECT_TRUE(a->isCheckable());
      EXPECT_FALSE(a->actionGroup()) << "an exclusive group draws radio dots, not check marks";
    }
    player->tray()->openMenu()->close();
    WaitFor([&] { return !player->tray()->openMenu(); }, 2000);
  }
}

}  // namespace
}  // namespace mirevale::app
