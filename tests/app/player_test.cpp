// The player in this process on a real X session: window placement, tray,
// menu commands, the settings window and the frame loop.
#include "app/player.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/gl_scene_host.h"
#include "app/commands.h"
#include "app/x11/player_window.h"
#include "app/ui/settings_window.h"
#include "app/ui/strings.h"
#include "app/ui/tray.h"
#include "app/x11/desktop_window.h"
#include "wait_for.h"
#include "window_support.h"
#include "x_session.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace mirevale::app {
namespace {

using test::WaitFor;

// The tray icon window of this process carries the test program's name.
constexpr char kSelf[] = "app_window_tests";

// Receives the addresses handed to the desktop's URL handler.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // setUrlHandler calls this slot by name, which is why it is a public slot, the class carries
  // Q_OBJECT and the file ends by including its moc output.
  void Open(const QUrl& url) { urls << url; }
};

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Preset opens settings.ini for writing, and QFile does not create a missing folder, so the
    // folder is made first.
    QDir().mkpath(dir.path() + "/mirevale");
    // Only https links are caught, so the link tests can count them without a browser opening.
    QDesktopServices::setUrlHandler("https", &urls, "Open");
  }
  void TearDown() override {
    // The handler is process-wide, while urls dies with the fixture, so the handler is removed
    // before the next test installs its own.
    QDesktopServices::unsetUrlHandler("https");
    player.reset();
  }

  // Presets written before the start, as lines of the INI file.
  void Preset(const QByteArray& lines) {
    QFile f(dir.path() + "/mirevale/settings.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // WriteOnly truncates the file, so the section header and the given lines are its whole
    // content; this must come before Start for the player to read them.
    f.write("[Mirevale]\n" + lines);
  }

  void Start(bool desktop = true) {
    PlayerOptions o;
    o.program = "/opt/mirevale/bin/mirevale";
    // True makes the desktop-background window, false makes the ordinary window checked in
    // WithWindowItPlaysInAnOrdinaryResizableWindow.
    o.desktop = desktop;
    o.settingsPath = dir.path() + "/mirevale/settings.ini";
    o.autostartPath = dir.path() + "/autostart/mirevale.desktop";
    auto h = std::make_unique<GlSceneHost>();
    // The player takes ownership of the host, so this pointer is valid only until player is reset
    // in TearDown.
    host = h.get();
    player = std::make_unique<Player>(o, std::move(h));
    ASSERT_EQ(player->Start(), 0);
    // Each test begins with the window exposed and at least one frame drawn, so the frame loop is
    // already running.
    ASSERT_TRUE(WaitFor([&] { return test::MainWindow(*player)->isExposed() && player->framesRendered() > 0; }, 5000));
  }

  SettingsWindow& Dialog() { return *player->settingsWindow(); }
  // Each call reads the file through a new store, so it checks what reached the disk, not the
  // player's copy in memory.
  int Stored(Setting s) { return SettingsStore(dir.path() + "/mirevale/settings.ini").Get(s); }

  QTemporaryDir dir;
  UrlCatcher urls;
  std::unique_ptr<Player> player;
  GlSceneHost* host = nullptr;
};

TEST_F(PlayerTest, TheWindowIsTheDesktopBackgroundOnThePrimaryMonitor) {
  Start();
  unsigned long id = test::MainWindow(*player)->winId();
  EXPECT_TRUE(test::XProp(id, "_NET_WM_WINDOW_TYPE").endsWith("= _NET_WM_WINDOW_TYPE_DESKTOP"));
  QString state = test::XProp(id, "_NET_WM_STATE");
  for (const char* s : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
    EXPECT_TRUE(state.contains(s)) << state.toStdString();
  // Sticky: on every workspace.
  EXPECT_TRUE(test::XProp(id, "_NET_WM_DESKTOP").endsWith("= 4294967295"));
  // xwininfo's output is matched as plain text, including its two spaces after the colon.
  QByteArray info = test::Run("xwininfo", {"-id", QString::number(id)});
  EXPECT_TRUE(info.contains("Absolute upper-left X:  0\n")) << info.toStdString();
  EXPECT_TRUE(info.contains("Absolute upper-left Y:  0\n"));
  // 1280 by 800 is the whole screen here, the same area the two 640-wide monitors of the next test
  // cover.
  EXPECT_TRUE(info.contains("Width: 1280\n"));
  EXPECT_TRUE(info.contains("Height: 800\n"));
  // Below every other window, the settings window included.
  ASSERT_TRUE(WaitFor([&] { return test::Stacking().size() >= 3; }, 3000));
  EXPECT_EQ(test::Stacking().front(), id);
}

// Two monitors side by side, the right one primary: the player covers that one.
TEST_F(PlayerTest, WithTwoMonitorsTheWindowTakesThePrimaryOne) {
  // A separate Xlib connection adds two monitors on the root window of the shared session.
  Display* d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d);
  struct {
    const char* name;
    int x;
    bool primary;
  } monitors[] = {{"LEFT", 0, false}, {"RIGHT", 640, true}};
  for (const auto& m : monitors) {
    XRRMonitorInfo info{};
    info.name = XInternAtom(d, m.name, False);
    info.primary = m.primary;
    info.x = m.x;
    info.width = 640;
    info.height = 800;
    info.mwidth = 170;
    info.mheight = 210;
    XRRSetMonitor(d, DefaultRootWindow(d), &info);
  }
  // XSync makes sure the server has both monitors before PrimaryMonitorRect asks for them.
  XSync(d, False);
  // The monitor rectangle is checked before Start, so a wrong monitor is told apart from a wrong
  // placement.
  EXPECT_EQ(render::PrimaryMonitorRect(), QRect(640, 0, 640, 800));
  Start();
  QByteArray info = test::Run("xwininfo", {"-id", QString::number(test::MainWindow(*player)->winId())});
  EXPECT_TRUE(info.contains("Absolute upper-left X:  640\n")) << info.toStdString();
  EXPECT_TRUE(info.contains("Width: 640\n"));
  // The session is shared with the other tests of this run.
  for (const auto& m : monitors) XRRDeleteMonitor(d, DefaultRootWindow(d), XInternAtom(d, m.name, False));
  XCloseDisplay(d);
}

TEST_F(PlayerTest, WithWindowItPlaysInAnOrdinaryResizableWindow) {
  Start(false);
  unsigned long id = test::MainWindow(*player)->winId();
  EXPECT_TRUE(test::XProp(id, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_NORMAL"));
  EXPECT_FALSE(test::XProp(id, "_NET_WM_STATE").contains("BELOW"));
  // No program-specified maximum size means the window manager lets the user resize the window.
  EXPECT_FALSE(test::XProp(id, "WM_NORMAL_HINTS").contains("program specified maximum size"));
}

TEST_F(PlayerTest, TheTrayIconSitsInThePanelAndAClickOpensTheMenu) {
  Start();
  // The tray icon is found in the panel by this test program's name.
  ASSERT_TRUE(WaitFor([] { return test::EmbeddedInPanel(kSelf); }, 5000));
  // Embedded is not yet placed: a click before the panel moves the icon lands elsewhere.
  ASSERT_TRUE(WaitFor([&] { return player->tray()->IsPlaced(); }, 5000));
  QRect where = player->tray()->icon()->geometry();
  ASSERT_FALSE(where.isEmpty());
  // xdotool buttons 1 and 3 are the left and right buttons, and each must open the menu.
  for (const char* button : {"1", "3"}) {
    test::Run("xdotool", {"mousemove", QString::number(where.center().x()), QString::number(where.center().y()),
                          "click", button});
    EXPECT_TRUE(WaitFor([&] { return player->tray()->openMenu() && player->tray()->openMenu()->isVisible(); }, 3000))
        << "button " << button;
    long frames = player->framesRendered();
    // The frame count must still grow while the menu is open, so an open menu does not halt the
    // frame loop.
    EXPECT_TRUE(WaitFor([&] { return player->framesRendered() > frames + 3; }, 2000))
        << "the scene keeps moving while the menu is open";
    player->tray()->openMenu()->close();
    // The test waits for the menu to be gone so the next button starts with no menu open; a
    // timeout here is not counted as a failure.
    WaitFor([&] { return !player->tray()->openMenu(); }, 2000);
  }
}

QStringList Texts(QMenu* menu) {
  QStringList t;
  // Separators become "-", so a whole menu, separators included, can be compared as one list.
  for (QAction* a : menu->actions()) t << (a->isSeparator() ? "-" : a->text());
  return t;
}

TEST_F(PlayerTest, TheMenuSpeaksTheChosenLanguageAndShowsTheCheckMarks) {
  // German, the second picture position, and icon smoothing on; the icons entry is not preset, so
  // its check mark comes from the default.
  Preset("\"Language\"=1\n\"PicPos\"=1\n\"Icon smoothing\"=1\n");
  Start();
  player->tray()->OpenMenu();
  QMenu* menu = player->tray()->openMenu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(Texts(menu), (QStringList{"Einstellungen", "Symbole", "Bildposition", "Beenden", "-", "Mehr Wallpaper"}));
  QMenu* icons = menu->findChild<QMenu*>("icons");
  QMenu* position = menu->findChild<QMenu*>("position");
  ASSERT_TRUE(icons && position);
  EXPECT_EQ(Texts(position), (QStringList{"Gestreckt", "Angepasst", "Gefüllt"}));
  EXPECT_FALSE(position->actions()[0]->isChecked());
  // Only the entry at index 1 is checked, matching PicPos=1.
  EXPECT_TRUE(position->actions()[1]->isChecked());
  EXPECT_FALSE(position->actions()[2]->isChecked());
  EXPECT_TRUE(icons->actions()[0]->isChecked());  // icons shown
  EXPECT_TRUE(icons->actions()[1]->isChecked());  // smoothing on
}

TEST_F(PlayerTest, ChoosingFillInTheMenuReachesSettingsSceneAndDialog) {
  Preset("\"PicPos\"=1\n");
  Start();
  player->tray()->OpenMenu();
  QMenu* position = player->tray()->openMenu()->findChild<QMenu*>("position");
  ASSERT_TRUE(position);
  // The submenu is popped up on its own at a fixed point, so a real mouse click can land on one of
  // its entries.
  position->popup(QPoint(300, 300));
  ASSERT_TRUE(WaitFor([&] { return position->isVisible(); }, 2000));
  // The entry is looked up by its object name; the test expects it to set picture position 2.
  QAction* fill = position->findChild<QAction*>("40016");
  QTest::mouseClick(position, Qt::LeftButton, {}, position->actionGeometry(fill).center());
  // The click is delivered through the event loop, so the host's value is waited for rather than
  // read at once.
  EXPECT_TRUE(WaitFor([&] { return host->picturePosition() == 2; }, 2000));
  EXPECT_EQ(Stored(Setting::PicPos), 2);
  EXPECT_EQ(Dialog().Control<QComboBox>(1032)->currentIndex(), 2);
}

TEST_F(PlayerTest, MenuCommandsKeepTheSettingsWindowInStep) {
  Start();
  // The default mute state is not preset, so the test remembers it and only checks that each
  // command keeps it or flips it.
  int muteBefore = Stored(Setting::Mute);
  player->RunCommand(kCmdIconSmoothing);
  EXPECT_EQ(Stored(Setting::IconSmoothing), 1);
  // With smoothing on, the host reports icon filter 2, as it does after the checkbox click in
  // SettingsWindowControlsChangeTheSettings.
  EXPECT_EQ(host->iconFilter(), 2);
  EXPECT_TRUE(Dialog().Control<QAbstractButton>(1018)->isChecked());
  EXPECT_EQ(Stored(Setting::Mute), muteBefore) << "smoothing must leave the mute state alone";

  player->RunCommand(kCmdToggleIcons);
  EXPECT_FALSE(player->AreIconsShown());
  EXPECT_FALSE(host->ownIcons());
  EXPECT_FALSE(Dialog().Control<QAbstractButton>(1017)->isChecked());

  player->RunCommand(kCmdToggleMute);
  EXPECT_EQ(Stored(Setting::Mute), 1 - muteBefore);
  // The checkbox is checked exactly when mute is now on, that is, when it was off before.
  EXPECT_EQ(Dialog().Control<QAbstractButton>(1016)->isChecked(), muteBefore == 0);

  player->RunCommand(kCmdStretch);
  EXPECT_EQ(host->picturePosition(), 0);
  EXPECT_EQ(Dialog().Control<QComboBox>(1032)->currentIndex(), 0);

  // Control 2 is the button whose German text is "Dieses Fenster minimieren"; clicking it hides
  // the window, and the settings command shows it again.
  Dialog().Control<QAbstractButton>(2)->click();
  EXPECT_FALSE(Dialog().isVisible());
  player->RunCommand(kCmdSettings);
  EXPECT_TRUE(Dialog().isVisible());

  // An unknown command id changes nothing; the spy is made after it, so it counts only the exit.
  player->RunCommand(12345);  // unknown: nothing
  QSignalSpy finished(player.get(), &Player::Finished);
  player->RunCommand(kCmdExit);
  // size() is read without waiting, so Finished must already have been emitted inside RunCommand,
  // with exit code 0.
  ASSERT_EQ(finished.size(), 1);
  EXPECT_EQ(finished[0][0].toInt(), 0);
  EXPECT_FALSE(host->HasScene());
  EXPECT_FALSE(player->tray()->IsShown());
}

TEST_F(PlayerTest, LinksGoToTheSiteOfTheLanguage) {
  Preset("\"Language\"=2\n");
  Start();
  player->RunCommand(kCmdMoreWallpapers);
  // One link comes from the menu command and one from this button, in that order; both must lead
  // to the French part of the site.
  QTest::mouseClick(Dialog().Control<QAbstractButton>(1005), Qt::LeftButton);
  ASSERT_EQ(urls.urls.size(), 2);
  EXPECT_TRUE(urls.urls[0].toString().startsWith(QString(MIREVALE_SITE_URL) + "fr/?utm_source="));
  EXPECT_TRUE(urls.urls[1].toString().startsWith(QString(MIREVALE_SITE_URL) + "fr/ipage.php?about=faq&"));
}

TEST_F(PlayerTest, SettingsWindowControlsChangeTheSettings) {
  Start();
  SettingsWindow& d = Dialog();
  // No Preset was written, so "Show dialog" is missing and the window opens at start.
  ASSERT_TRUE(d.isVisible()) << "shown at start when \"Show dialog\" is missing";
  QTest::mouseClick(d.Control<QAbstractButton>(1009), Qt::LeftButton);
  EXPECT_FALSE(SettingsStore(dir.path() + "/mirevale/settings.ini").ShowDialog());
  QTest::mouseClick(d.Control<QAbstractButton>(1007), Qt::LeftButton);
  EXPECT_TRUE(player->autorun().IsOn());
  // A second click turns autorun off again, and the autostart file must be gone.
  QTest::mouseClick(d.Control<QAbstractButton>(1007), Qt::LeftButton);
  EXPECT_FALSE(QFile::exists(dir.path() + "/autostart/mirevale.desktop"));

  auto* tabs = d.Control<QTabWidget>(1025);
  // Each page must be made current so its controls are visible and clickable.
  tabs->setCurrentIndex(1);
  QTest::mouseClick(d.Control<QAbstractButton>(1018), Qt::LeftButton);
  EXPECT_EQ(host->iconFilter(), 2);
  tabs->setCurrentIndex(2);
  d.Control<QSlider>(1020)->setValue(40);
  EXPECT_EQ(Stored(Setting::SoundVolume), 40);

  tabs->setCurrentIndex(0);
  QComboBox* priority = d.Control<QComboBox>(1022);
  priority->setFocus();
  // A key press on the focused combo box is a confirmed choice; index 1 to 2 stores sleep time 2,
  // so the index equals the sleep time.
  QTest::keyClick(priority, Qt::Key_Down);  // Normal -> Low, confirmed
  EXPECT_EQ(Stored(Setting::SleepTime), 2);
  // setCurrentIndex from code is not a confirmed choice, so the player's settings in memory still
  // hold 2.
  priority->setCurrentIndex(0);  // a selection that was not confirmed changes nothing
  EXPECT_EQ(player->settings().Get(Setting::SleepTime), 2);
}

TEST_F(PlayerTest, ChoosingDeutschRetextsTheOpenWindowAtOnce) {
  // The sleep time is preset to 2 so the test can check the priority selection survives the change
  // of language.
  Preset("\"Language\"=0\n\"Sleep time\"=2\n");
  Start();
  SettingsWindow& d = Dialog();
  QComboBox* language = d.Control<QComboBox>(1024);
  // Each language is named in its own language, whatever language the window shows.
  EXPECT_EQ(language->itemText(2), "Français");
  language->setFocus();
  // Down from index 0 chooses index 1, German, and the whole open window must take German texts at
  // once.
  QTest::keyClick(language, Qt::Key_Down);
  EXPECT_EQ(Stored(Setting::Language), 1);
  EXPECT_EQ(d.windowTitle(), "Einstellungen");
  auto* tabs = d.Control<QTabWidget>(1025);
  EXPECT_EQ(tabs->tabText(0), "Animation");
  EXPECT_EQ(tabs->tabText(1), "Symbole");
  EXPECT_EQ(d.Control<QComboBox>(1022)->currentIndex(), 2) << "the priority stays selected";
  EXPECT_EQ(d.Control<QComboBox>(1022)->itemText(2), "Niedrig");
  EXPECT_EQ(d.Control<QAbstractButton>(2)->text(), "Dieses Fenster minimieren");
}

// Each control shows its whole text: in each language, at the default font
// and a larger one, none is given less room than its size hint asks for.
TEST_F(PlayerTest, EveryControlOfTheSettingsWindowGetsTheRoomItsTextNeeds) {
  Start();
  SettingsWindow& d = Dialog();
  auto* tabs = d.Control<QTabWidget>(1025);
  const QFont normal = QApplication::font();
  QFont large = normal;
  // 1.5 times the normal point size is the larger font.
  large.setPointSizeF(normal.pointSizeF() * 1.5);
  for (const QFont& font : {normal, large}) {
    QApplication::setFont(font);
    for (int language : {0, 1, 2}) {
      // The language is set directly on the player, so no combo box has to be worked for each
      // pass.
      player->SetLanguage(language);
      for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        // Named controls only: the tab bar's own scroll buttons are Qt's.
        auto cramped = [&] {
          std::vector<QWidget*> out;
          for (QWidget* w : d.findChildren<QWidget*>()) {
            bool control = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w);
            if (control && w->isVisible() && !w->objectName().isEmpty() && w->width() < w->sizeHint().width())
              out.push_back(w);
          }
          return out;
        };
        // The layouts settle, as on a window opened with this font; on a busy
        // machine the window manager's resize can take a while to come back.
        WaitFor([&] {
          d.layout()->activate();
          return cramped().empty();
        }, 3000);
        for (QWidget* w : cramped())
          ADD_FAILURE() << "control " << w->objectName().toStdString() << " is " << w->width() << " wide, needs "
                        << w->sizeHint().width() << "; language " << language << ", font " << font.pointSizeF()
                        << " pt";
      }
    }
  }
  // The application font is shared by every test in this process, so it is put back.
  QApplication::setFont(normal);
}

TEST_F(PlayerTest, SpanishShowsEnglishTextsAndNoLanguageSelected) {
  // Language 3 has no texts of its own: the window falls back to English, and the three-entry
  // language box shows no selection.
  Preset("\"Language\"=3\n");
  Start();
  EXPECT_EQ(Dialog().windowTitle(), "Settings");
  EXPECT_EQ(Dialog().Control<QComboBox>(1024)->currentIndex(), -1);
}

TEST_F(PlayerTest, ShowDialogZeroKeepsTheWindowHiddenAtStart) {
  // This key is written without quotes, unlike the other presets, and must still be read.
  Preset("Show dialog=0\n");
  Start();
  EXPECT_FALSE(Dialog().isVisible());
}

TEST_F(PlayerTest, StopAndResumeAsTheControlRequestsDo) {
  Start();
  ASSERT_TRUE(WaitFor([] { return test::EmbeddedInPanel(kSelf); }, 5000));
  player->Stop();
  EXPECT_TRUE(host->HasScene()) << "stop keeps the scene for resume";
  EXPECT_TRUE(player->clock().TimePaused());
  // While stopped, the window is not exposed and the tray icon leaves the panel, yet the scene is
  // kept.
  EXPECT_TRUE(WaitFor([&] { return !test::MainWindow(*player)->isExposed(); }, 2000));
  EXPECT_TRUE(WaitFor([] { return !test::EmbeddedInPanel(kSelf); }, 3000));
  long frames = player->framesRendered();
  double t = player->clock().Now();
  QTest::qWait(200);
  EXPECT_EQ(player->framesRendered(), frames);
  // Over 200 ms no frame is drawn and the clock does not move.
  EXPECT_EQ(player->clock().Now(), t);

  player->Resume();
  EXPECT_TRUE(WaitFor([&] { return test::MainWindow(*player)->isExposed(); }, 3000));
  EXPECT_TRUE(WaitFor([] { return test::EmbeddedInPanel(kSelf); }, 3000));
  EXPECT_TRUE(WaitFor([&] { return player->framesRendered() > frames + 3; }, 2000));
  EXPECT_TRUE(host->HasScene());
  // After resume the window is still a desktop window, not an ordinary one.
  EXPECT_TRUE(test::XProp(test::MainWindow(*player)->winId(), "_NET_WM_WINDOW_TYPE").contains("DESKTOP"));
}

TEST_F(PlayerTest, TheIntervalFollowsSleepTimeFromTheNextTick) {
  Preset("\"Sleep time\"=2\n");
  Start();
  long start = player->framesRendered();
  QTest::qWait(1200);
  long slow = player->framesRendered() - start;
  // At 60 ms per frame, 1200 ms allow at most 1200 / 60 + 1 = 21 frames; the lower bound of 5
  // leaves room for a slow machine.
  EXPECT_LE(slow, 1200 / 60 + 1) << "at most one frame every 60 ms";
  EXPECT_GE(slow, 5);
  EXPECT_EQ(player->frameIntervalMs(), 60);
  QComboBox* priority = Dialog().Control<QComboBox>(1022);
  priority->setFocus();
  // Home picks index 0, sleep time 0, which FrameIntervalMs turns into 10 ms.
  QTest::keyClick(priority, Qt::Key_Home);  // "High", confirmed
  ASSERT_EQ(player->settings().Get(Setting::SleepTime), 0);
  // The next tick paces by 10 ms, without a restart, but never faster than the
  // monitor shows frames (how many more frames that gives depends on how fast
  // this machine draws one, so the interval is read).
  start = player->framesRendered();
  // Two new frames mean at least one tick has run with the new interval.
  ASSERT_TRUE(WaitFor([&] { return player->framesRendered() > start + 1; }, 3000));
  const double hz = test::MainWindow(*player)->screen()->refreshRate();
  ASSERT_GT(hz, 0);
  // The cap is the larger of 10 ms and ceil(1000 / rounded refresh rate): 60 Hz gives ceil(16.7) =
  // 17 ms, 144 Hz gives 7, so 10 ms.
  EXPECT_EQ(player->frameIntervalMs(), std::max(10, int(std::ceil(1000 / std::round(hz)))));
}

// Pictures for the README: the settings window in each language, which must
// show that language's texts and look different in each.
TEST_F(PlayerTest, Screenshots) {
  Start();
  QDir().mkpath(test::ScreenshotDir());
  QComboBox* language = Dialog().Control<QComboBox>(1024);
  auto* tabs = Dialog().Control<QTabWidget>(1025);
  const char* names[] = {"en", "de", "fr"};
  // The ids of the three tab titles, looked up per language through LoadString.
  const int tabTexts[] = {304, 305, 324};
  QImage previous;
  for (int i = 0; i < 3; ++i) {
    player->SetLanguage(i);
    // The combo box is set as well, so the picture shows the selected language; setCurrentIndex
    // alone does not change the language.
    language->setCurrentIndex(i);
    // The wait gives the window time to repaint before its tabs are read and it is grabbed.
    QTest::qWait(100);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(tabs->tabText(t), LoadString(i, tabTexts[t])) << names[i] << " tab " << t;
    if (i > 0) EXPECT_NE(LoadString(i, tabTexts[2]), LoadString(i - 1, tabTexts[2])) << "a tab that tells the languages apart";
    QPixmap shot = Dialog().grab();
    ASSERT_FALSE(shot.isNull());
    const QImage image = shot.toImage();
    // Each picture must differ from the one before it, so no two languages give the same picture.
    if (i > 0) EXPECT_NE(image, previous) << names[i] << " looks as the language before it";
    previous = image;
    EXPECT_TRUE(shot.save(test::ScreenshotDir() + "/settings-" + names[i] + ".png"));
  }
}

}  // namespace
}  // namespace mirevale::app

#include "player_test.moc"
