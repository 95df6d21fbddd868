#include "app/ui/tray.h"

#include "app/player_log.h"
#include "app/ui/program_icon.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/commands.h"
#include "app/ui/strings.h"

namespace mirevale::app {

namespace {

// How long the start-up balloon stays, as the desktop's own notices do.
constexpr int kBalloonMs = 10000;
constexpr int kBalloonRetryMs = 100;
constexpr int kBalloonTries = 30;

QAction* AddCommand(QMenu* menu, int language, int id, bool checkable = false, bool checked = false) {
  QAction* a = menu->addAction(MenuText(language, QByteArray::number(id).constData()));
  a->setData(id);
  a->setObjectName(QString::number(id));
  a->setCheckable(checkable);
  a->setChecked(checked);
  return a;
}

}  // namespace

QMenu* BuildTrayMenu(const MenuState& s) {
  auto* menu = new QMenu;
  int lang = s.language;
  AddCommand(menu, lang, kCmdSettings);
  QMenu* icons = menu->addMenu(MenuText(lang, "icons"));
  icons->setObjectName("icons");
  AddCommand(icons, lang, kCmdToggleIcons, true, s.iconsShown);
  AddCommand(icons, lang, kCmdIconSmoothing, true, s.iconSmoothing);
  QMenu* position = menu->addMenu(MenuText(lang, "position"));
  position->setObjectName("position");
  // Plain checkable items: they show check marks, where an exclusive group
  // would show radio dots. The menu is built anew each time, so one is checked.
  for (int i = 0; i < 3; ++i) AddCommand(position, lang, kCmdStretch + i, true, s.picturePosition == i);
  AddCommand(menu, lang, kCmdExit);
  menu->addSeparator();
  AddCommand(menu, lang, kCmdMoreWallpapers);
  return menu;
}

TrayIcon::TrayIcon(std::function<MenuState()> state, QObject* parent)
    : QObject(parent), state_(std::move(state)), icon_(new QSystemTrayIcon(this)) {
  icon_->setIcon(ProgramIcon());
  // Left and right button both open the menu; so does each click of a
  // double-click. Where the panel reports clicks (a status-notifier host) that
  // is `activated`; an embedded icon's own window is watched for the button's
  // release (see eventFilter), as Qt reports its presses.
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::Context || r == QSystemTrayIcon::DoubleClick)
      OpenMenu();
  });
}

// Qt's window of an icon embedded in the panel (XEmbed), once it is shown.
void TrayIcon::WatchEmbeddedIcon() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QSystemTrayIconSys")) w->installEventFilter(this);
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return true;  // Qt would open the menu on the press
    case QEvent::MouseButtonRelease: {
      Qt::MouseButton b = static_cast<QMouseEvent*>(event)->button();
      if (b == Qt::LeftButton || b == Qt::RightButton) OpenMenu();
      return true;
    }
    default: return QObject::eventFilter(watched, event);
  }
}

TrayIcon::~TrayIcon() {
  delete menu_;
}

void TrayIcon::Add(int language, const QString& note) {
  // Said once: on Wayland a tray needs a StatusNotifierItem host, which many
  // compositors' panels lack.
  static bool told = false;
  if (!told && !QSystemTrayIcon::isSystemTrayAvailable()) {
    told = true;
    Say(gfx::LogLevel::Warning,
        "no tray to show the icon in (no StatusNotifierItem host or X11 tray); "
        "\"mirevale stop|resume|status|quit\" control the player, and starting mirevale again opens "
        "the settings window");
  }
  icon_->setToolTip(LoadString(language, 303));
  icon_->show();
  WatchEmbeddedIcon();
  balloonTitle_ = LoadString(language, 302);
  balloonText_ = note.isEmpty() ? LoadString(language, 301) : note + "\n" + LoadString(language, 301);
  balloonTries_ = kBalloonTries;
  ShowBalloonWhenPlaced();
}

// The balloon points at the icon, so it waits until the panel has placed it.
void TrayIcon::ShowBalloonWhenPlaced() {
  if (!icon_->isVisible() || balloonTries_ <= 0) return;
  if (!IsPlaced() && --balloonTries_ > 0) {
    QTimer::singleShot(kBalloonRetryMs, this, &TrayIcon::ShowBalloonWhenPlaced);
    return;
  }
  balloonTries_ = 0;
  icon_->showMessage(balloonTitle_, balloonText_, QSystemTrayIcon::NoIcon, kBalloonMs);
}

void TrayIcon::Remove() {
  balloonTries_ = 0;
  if (menu_) menu_->close();
  icon_->hide();
}

bool TrayIcon::IsShown() const { return icon_->isVisible(); }

bool TrayIcon::IsPlaced() const {
  QRect where = icon_->geometry();
  return !where.isEmpty() && where.topLeft() != QPoint(0, 0);
}

void TrayIcon::OpenMenu() {
  delete menu_;
  // Built anew each time, so a change of language shows at the next click.
  menu_ = BuildTrayMenu(state_());
  menu_->setObjectName("trayMenu");
  for (QAction* a : menu_->findChildren<QAction*>()) {
    bool ok = false;
    int id = a->data().toInt(&ok);
    if (ok) connect(a, &QAction::triggered, this, [this, id] { emit Command(id); });
  }
  connect(menu_, &QMenu::aboutToHide, menu_, &QObject::deleteLater);
  menu_->popup(QCursor::pos());
}

}  // namespace mirevale::app
