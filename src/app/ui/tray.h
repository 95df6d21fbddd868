// The notification-area icon and its popup menu.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include <QMenu>
class QSystemTrayIcon;

namespace mirevale::app {

// What the menu's check marks show, read each time the menu opens.
struct MenuState {
  int language = 0;
  int picturePosition = 2;
  bool iconsShown = true;
  bool iconSmoothing = false;
};

// The menu in `language`: Settings..., Icons (show, smoothing), Picture
// position (stretch, fit, fill), Exit, a separator, Get more wallpapers. Each
// command action carries its id as data and object name.
QMenu* BuildTrayMenu(const MenuState& state);

class TrayIcon : public QObject {
  Q_OBJECT
 public:
  explicit TrayIcon(std::function<MenuState()> state, QObject* parent = nullptr);
  ~TrayIcon() override;

  // Shows the icon with the tip and balloon of `language`; a `note` (such as
  // why the demo plays) opens the balloon's text.
  void Add(int language, const QString& note = {});
  void Remove();
  bool IsShown() const;
  // Whether the panel has placed the icon: until then its window sits at the
  // origin, and geometry() says nothing about where a click would land.
  bool IsPlaced() const;

  // Opens the menu at the cursor, as a click on the icon does.
  void OpenMenu();
  // The menu while it is open (for tests and automation).
  QMenu* openMenu() const { return menu_; }
  QSystemTrayIcon* icon() const { return icon_; }

 signals:
  void Command(int id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowBalloonWhenPlaced();
  void WatchEmbeddedIcon();

  std::function<MenuState()> state_;
  QString balloonTitle_, balloonText_;
  int balloonTries_ = 0;
  QSystemTrayIcon* icon_;
  QPointer<QMenu> menu_;
};

}  // namespace mirevale::app
