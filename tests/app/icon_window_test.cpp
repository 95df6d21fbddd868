// The desktop icons of a player in this process on a real X session: what
// the screen shows, xdotool's clicks, double-clicks and drags, the folder
// watch and the commands that hide the icons and smooth them.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/gl_scene_host.h"
#include "app/icons/icon_view.h"
#include "app/player.h"
#include "app/x11/player_window.h"
#include "app/settings/settings_store.h"
#include "icon_test_support.h"
#include "app_test_support.h"
#include "window_support.h"
#include "x_session.h"

namespace mirevale::app {
namespace {

using test::WaitFor;

const QColor kGreen(40, 160, 60);

bool Near(QColor a, QColor b, int tolerance = 12) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

class IconWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::WriteSettingsFile(dir.path()));
    // A scene of one plain green picture: whatever is not an icon is green.
    ASSERT_FALSE(test::BuildStillScene(dir.path(), "green", kGreen).isEmpty());
  }
  void TearDown() override { player.reset(); }

  void Start(const QString& scene = "green.mvl") {
    PlayerOptions o;
    o.program = "/opt/mirevale/bin/mirevale";
    o.file = scene.isEmpty() ? std::string() : (dir.path() + "/" + scene).toStdString();
    o.settingsPath = dir.path() + "/mirevale/settings.ini";
    o.autostartPath = dir.path() + "/autostart/mirevale.desktop";
    o.desktopFolder = fx.desktop();
    auto h = std::make_unique<GlSceneHost>();
    host = h.get();
    player = std::make_unique<Player>(o, std::move(h));
    ASSERT_EQ(player->Start(), 0);
    ASSERT_TRUE(WaitFor([&] { return test::MainWindow(*player)->isExposed() && FramesShown() > 3; }, 5000));
    // Past the slide's fade-in: the corner away from every icon shows the scene.
    if (!scene.isEmpty()) WaitFor([&] { return Near(Screen().pixelColor(1200, 700), kGreen); }, 5000);
    Frames(3);
  }
  // The still scene is drawn again only when the icons change; a frame kept
  // shows what a drawn one would.
  long FramesShown() const { return player->framesRendered() + player->framesKept(); }
  // Lets `n` more frames reach the screen.
  void Frames(int n) {
    long target = FramesShown() + n;
    WaitFor([&] { return FramesShown() >= target; }, 3000);
  }

  DesktopIcons& Icons() { return *player->icons(); }
  QPoint Centre(const char* name) { return Icons().VisualRect(*Icons().Find(name)).center(); }
  // Where the picture of an item sits: the middle of the top of its cell.
  QPoint PictureOf(const char* name) {
    QRect cell = Icons().grid().CellRect(Icons().Find(name)->cell);
    return {cell.center().x(), cell.top() + 6 + kIconSize / 2};
  }
  void Xdotool(const QStringList& args) {
    test::Run("xdotool", args);
    Frames(2);
  }

  test::DesktopFixture fx;
  QTemporaryDir dir;
  std::unique_ptr<Player> player;
  GlSceneHost* host = nullptr;
};

TEST_F(IconWindowTest, IconsAndLabelsLieOnTheirCellsOverTheSceneUntilHidden) {
  Start();
  QImage shot = Screen();
  // The red picture's thumbnail, the folder's icon and a label's white text.
  EXPECT_TRUE(Near(shot.pixelColor(PictureOf("sunset.png")), QColor(255, 0, 0)))
      << shot.pixelColor(PictureOf("sunset.png")).name().toStdString();
  EXPECT_FALSE(Near(shot.pixelColor(PictureOf("Projects")), kGreen, 30));
  QRect cell = Icons().grid().CellRect(Icons().Find("notes.txt")->cell);
  int white = 0;
  for (int y = cell.top() + 58; y < cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) white += Near(shot.pixelColor(x, y), Qt::white, 20);
  EXPECT_GT(white, 10);
  // The scene between and beyond the icons.
  QRect next = Icons().grid().CellRect({1, 0});
  for (QPoint p : {QPoint(next.left() - 1, next.top() + 20), QPoint(640, 400), QPoint(1200, 700)})
    EXPECT_TRUE(Near(shot.pixelColor(p), kGreen)) << p.x() << "," << p.y();

  // While the scene runs and nothing changes, the picture is not painted again.
  long builds = Icons().pictureBuilds();
  Frames(20);
  EXPECT_EQ(Icons().pictureBuilds(), builds);

  player->RunCommand(kCmdToggleIcons);
  Frames(3);
  shot = Screen();
  for (const char* name : {"sunset.png", "Projects", "notes.txt"})
    EXPECT_TRUE(Near(shot.pixelColor(PictureOf(name)), kGreen)) << name;
  EXPECT_FALSE(SettingsStore(dir.path() + "/mirevale/settings.ini").Get(settings::kShowIcons));

  player.reset();
  Start();
  EXPECT_FALSE(player->AreIconsShown()) << "the choice is kept";
  EXPECT_TRUE(Near(Screen().pixelColor(PictureOf("sunset.png")), kGreen));
}

TEST_F(IconWindowTest, SmoothingSwitchesTheFilterAtOnceAndIsKept) {
  Start();
  EXPECT_EQ(host->iconFilter(), 1);
  player->RunCommand(kCmdIconSmoothing);
  EXPECT_EQ(host->iconFilter(), 2);
  EXPECT_EQ(SettingsStore(dir.path() + "/mirevale/settings.ini").Get(settings::kIconSmoothing), 1);
  Frames(2);
  // One to one on the screen, both filters give the same picture.
  EXPECT_TRUE(Near(Screen().pixelColor(PictureOf("sunset.png")), QColor(255, 0, 0)));
}

TEST_F(IconWindowTest, ClicksSelectDoubleClickOpensAndADragMovesAnIconForGood) {
  Start();
  auto at = [](QPoint p) { return QStringList{"mousemove", QString::number(p.x()), QString::number(p.y())}; };
  Xdotool(at(Centre("notes.txt")) << "click" << "1");
  EXPECT_TRUE(Icons().Find("notes.txt")->selected);
  Xdotool(at(Centre("sunset.png")) << "keydown" << "ctrl" << "click" << "1" << "keyup" << "ctrl");
  EXPECT_TRUE(Icons().Find("notes.txt")->selected);
  EXPECT_TRUE(Icons().Find("sunset.png")->selected);
  // The selection shows: the cell of a selected item is tinted where it was green.
  QRect cell = Icons().grid().CellRect(Icons().Find("notes.txt")->cell);
  EXPECT_FALSE(Near(Screen().pixelColor(cell.center().x() - 26, cell.top() + 8), kGreen, 6));

  Xdotool(at(Centre("notes.txt")) << "click" << "--repeat" << "2" << "--delay" << "60" << "1");
  ASSERT_TRUE(WaitFor([&] { return fx.Record("xdg-open").contains("notes.txt"); }, 5000));
  EXPECT_EQ(fx.Record("xdg-open"), "[" + fx.desktop() + "/notes.txt]\n");

  // Drag the picture to the cell (6, 3).
  QPoint to = Icons().grid().CellRect({6, 3}).center();
  Xdotool(at(Centre("sunset.png")) << "mousedown" << "1");
  Xdotool(at((Centre("sunset.png") + to) / 2));
  Xdotool(at(to));
  Xdotool(QStringList{"mouseup", "1"});
  EXPECT_EQ(Icons().Find("sunset.png")->cell, QPoint(6, 3));
  Frames(2);
  EXPECT_TRUE(Near(Screen().pixelColor(PictureOf("sunset.png")), QColor(255, 0, 0)));

  player.reset();
  Start();
  EXPECT_EQ(Icons().Find("sunset.png")->cell, QPoint(6, 3));
  EXPECT_TRUE(Near(Screen().pixelColor(PictureOf("sunset.png")), QColor(255, 0, 0)));
}

TEST_F(IconWindowTest, AFileAddedToTheFolderAppearsOnTheScreen) {
  Start();
  QImage picture(32, 32, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  ASSERT_TRUE(picture.save(fx.desktop() + "/blue.png"));
  ASSERT_TRUE(WaitFor([&] { return Icons().Find("blue.png"); }, 1000));
  Frames(3);
  EXPECT_TRUE(Near(Screen().pixelColor(PictureOf("blue.png")), QColor(0, 0, 255)));
}

// The picture for the documentation: the demo scene with the icons over it.
// Around the icons the screen shows the demo as it is rendered (at some time
// of its first minute), and each icon's cell differs from it.
TEST_F(IconWindowTest, ScreenshotOfTheDesktopWithIcons) {
  Start("");
  Xdotool({"mousemove", QString::number(Centre("Projects").x()), QString::number(Centre("Projects").y()), "click",
           "1"});
  Frames(10);
  const QImage shot = Screen();
  QDir().mkpath(test::ScreenshotDir());
  EXPECT_TRUE(shot.save(test::ScreenshotDir() + "/desktop-icons.png"));
  std::vector<QRect> cells;
  for (const auto& icon : Icons().icons()) cells.push_back(Icons().grid().CellRect(icon.cell));
  ASSERT_FALSE(cells.empty());
  auto onIcon = [&](const QRect& r) {
    return std::any_of(cells.begin(), cells.end(), [&](const QRect& c) { return c.intersects(r); });
  };
  const std::vector<QImage> demo = test::DemoFrames(shot.size() / 4, 60, 1.0);
  ASSERT_EQ(demo.size(), 60u);
  const double scene = test::ShareShowingTheScene(shot, demo, onIcon);
  EXPECT_GT(scene, 0.9) << "of the screen around the icons shows the demo";
  // The icons themselves: their cells are not the scene.
  const double icons = test::ShareShowingTheScene(shot, demo, [&](const QRect& r) { return !onIcon(r); }, 8);
  EXPECT_LT(icons, 0.9);
}

}  // namespace
}  // namespace mirevale::app
