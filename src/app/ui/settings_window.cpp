/*
 * Builds the settings dialog from widgets named by decimal ids, so later code reaches each control
 * through Control<T>(id) instead of stored pointers. Build lays out the banner, the three pages
 * and the right column, copies the initial values from the player and its settings, then connects
 * user actions to the player. ApplyTexts runs after Build and again when the language changes,
 * filling every label, button, list and tab title from the string table. SetChecked and Select let
 * the player mirror its menu commands in the window.
 */
#include "app/ui/settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/ui/links.h"
#include "app/player.h"
#include "app/ui/strings.h"

namespace mirevale::app {

namespace {

template <typename T>
T* Named(T* w, int id) {
  // The decimal id becomes the object name that Control, ApplyTexts and FillList look up; if two
  // widgets shared an id, the lookup would pick one of them.
  w->setObjectName(QString::number(id));
  return w;
}

// The picture across the top. Where a language's texts make the window wider
// than the picture, it is scaled up to the full width (keeping its shape, the
// overflow cropped top and bottom) instead of leaving white bands beside it.
class Banner : public QWidget {
 public:
  explicit Banner(const QPixmap& picture) : picture_(picture) {
    setFixedHeight(picture.height());  // a missing picture takes no room
    setMinimumWidth(picture.width());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture_.isNull()) return;
    // E.g. a 500×100 picture in a 600-wide banner gives scale 1.2 and h 120, drawn from y -10, so
    // 10 pixels are cropped at the top and at the bottom.
    const double scale = double(width()) / picture_.width();
    const int h = int(picture_.height() * scale + 0.5);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(0, (height() - h) / 2, width(), h), picture_);
  }

 private:
  QPixmap picture_;
};

// Which string each control shows.
constexpr struct {
  // Only labels and buttons are listed here; the lists, the spin box's special text and the tab
  // titles are set by separate steps in ApplyTexts.
  int control, string;
} kTexts[] = {
    {1029, 306}, {1009, 308}, {1017, 309}, {1018, 310}, {1007, 311}, {1028, 312}, {1004, 313},
    {1005, 314}, {2, 315},    {1030, 319}, {1031, 320}, {1023, 325}, {1016, 326}, {1040, 327},
    {1042, 330}, {1043, 331}, {1045, 333},
};

}  // namespace

SettingsWindow::SettingsWindow(Player& player) : player_(player) {
  setObjectName("108");
  // Build must come first, because ApplyTexts finds its controls by name.
  Build();
  ApplyTexts();
}

void SettingsWindow::Build() {
  SettingsStore& s = player_.settings();
  auto* root = new QVBoxLayout(this);
  // There is no top or side margin, so the banner reaches the window's edges.
  root->setContentsMargins(0, 0, 0, 8);

  root->addWidget(Named(new Banner(QPixmap(":/art/banner.jpg")), 110));
  // As wide as the banner, and wider where a language or a large font needs
  // it: the window is never smaller than what its controls' texts need.
  root->setSizeConstraint(QLayout::SetMinimumSize);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(10, 0, 10, 0);
  root->addLayout(body);

  // Left: the pages and the two start-up boxes.
  auto* left = new QVBoxLayout;
  // The left column gets three parts of the spare width to the right column's two.
  body->addLayout(left, 3);
  tabs_ = Named(new QTabWidget, 1025);
  left->addWidget(tabs_);

  auto* animation = Named(new QWidget, 113);
  auto* ag = new QGridLayout(animation);
  ag->addWidget(Named(new QLabel, 1029), 0, 0);
  ag->addWidget(Named(new QComboBox, 1022), 0, 1);
  ag->addWidget(Named(new QLabel, 1031), 1, 0);
  ag->addWidget(Named(new QComboBox, 1032), 1, 1);
  ag->addWidget(Named(new QLabel, 1040), 2, 0);
  ag->addWidget(Named(new QComboBox, 1041), 2, 1);
  auto* batteryPause = Named(new QCheckBox, 1042);
  ag->addWidget(batteryPause, 3, 0, 1, 2);
  ag->addWidget(Named(new QLabel, 1043), 4, 0);
  auto* batteryRate = Named(new QSpinBox, 1044);
  // The value 0 is shown as the special text set in ApplyTexts.
  batteryRate->setRange(0, 100);
  ag->addWidget(batteryRate, 4, 1);
  ag->setRowStretch(5, 1);
  // Pages get their titles in ApplyTexts by index, so the order of the addTab calls here decides
  // which string each page shows.
  tabs_->addTab(animation, QString());

  auto* icons = Named(new QWidget, 114);
  auto* ig = new QVBoxLayout(icons);
  auto* show = Named(new QCheckBox, 1017);
  auto* smooth = Named(new QCheckBox, 1018);
  ig->addWidget(show);
  ig->addWidget(smooth);
  ig->addStretch();
  tabs_->addTab(icons, QString());

  auto* sound = Named(new QWidget, 115);
  auto* sg = new QGridLayout(sound);
  sg->addWidget(Named(new QLabel, 1023), 0, 0);
  auto* volume = Named(new QSlider(Qt::Horizontal), 1020);
  volume->setRange(0, 100);
  volume->setTickInterval(10);
  volume->setTickPosition(QSlider::TicksBelow);
  sg->addWidget(volume, 0, 1);
  auto* mute = Named(new QCheckBox, 1016);
  sg->addWidget(mute, 1, 0, 1, 2);
  auto* soundsCovered = Named(new QCheckBox, 1045);
  sg->addWidget(soundsCovered, 2, 0, 1, 2);
  sg->setRowStretch(3, 1);
  tabs_->addTab(sound, QString());

  auto* noStartup = Named(new QCheckBox, 1009);
  auto* autorun = Named(new QCheckBox, 1007);
  left->addWidget(noStartup);
  left->addWidget(autorun);

  // Right: language and the three buttons.
  auto* right = new QVBoxLayout;
  body->addLayout(right, 2);
  auto* langRow = new QHBoxLayout;
  langRow->addWidget(Named(new QLabel, 1028));
  auto* language = Named(new QComboBox, 1024);
  // The list index is the language number that SetLanguage receives.
  for (const char* name : kLanguageNames) language->addItem(QString::fromUtf8(name));
  langRow->addWidget(language, 1);
  right->addLayout(langRow);
  auto* more = Named(new QPushButton, 1004);
  auto* faq = Named(new QPushButton, 1005);
  auto* hide = Named(new QPushButton, 2);
  right->addWidget(more);
  right->addWidget(faq);
  right->addWidget(hide);
  right->addStretch();

  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  root->addWidget(line);
  auto* notice = Named(new QLabel, 1030);
  notice->setAlignment(Qt::AlignCenter);
  root->addWidget(notice);

  // Initial state. Language 3 (Spanish) has no entry: the list shows none.
  int lang = s.Get(Setting::Language);
  // E.g. unset (-1) or 3 leaves no entry selected.
  language->setCurrentIndex(lang >= 0 && lang < 3 ? lang : -1);
  smooth->setChecked(s.Get(Setting::IconSmoothing) != 0);
  // A checked box means the dialog is not shown at start, hence the negation here and again in its
  // handler.
  noStartup->setChecked(!player_.showDialogAtStart());
  mute->setChecked(s.Get(Setting::Mute) != 0);
  volume->setValue(s.Get(Setting::SoundVolume));
  show->setChecked(player_.AreIconsShown());
  autorun->setChecked(player_.autorun().IsOn());
  batteryPause->setChecked(s.PauseOnBattery());
  batteryRate->setValue(s.BatteryFrameRate());
  soundsCovered->setChecked(s.PauseSoundsWhenCovered());

  // Commands. Check boxes act on a user click only, never on a programmatic
  // update from the menu.
  connect(hide, &QPushButton::clicked, this, &QDialog::hide);
  connect(more, &QPushButton::clicked, this,
          [this] { OpenLink(player_.settings().Get(Setting::Language), kMoreWallpapersString); });
  connect(faq, &QPushButton::clicked, this,
          [this] { OpenLink(player_.settings().Get(Setting::Language), kFaqString); });
  connect(autorun, &QCheckBox::clicked, this, [this](bool on) {
    if (on) player_.autorun().Set();
    else player_.autorun().Clear();
  });
  connect(noStartup, &QCheckBox::clicked, this, [this](bool on) { player_.settings().SetShowDialog(!on); });
  connect(mute, &QCheckBox::clicked, this, [this] { player_.ToggleMute(); });
  connect(show, &QCheckBox::clicked, this, [this] { player_.ToggleIcons(); });
  connect(smooth, &QCheckBox::clicked, this, [this] { player_.ToggleIconSmoothing(); });
  // Connected after the initial values were set, so filling the controls above sends nothing to
  // the player, while later setValue calls do reach it.
  connect(volume, &QSlider::valueChanged, this, [this](int v) { player_.SetVolume(v); });
  // activated: the user confirmed a choice (not while scrolling through the list).
  connect(Control<QComboBox>(1022), &QComboBox::activated, this,
          [this](int i) { player_.settings().Set(Setting::SleepTime, i); });
  connect(language, &QComboBox::activated, this, [this](int i) { player_.SetLanguage(i); });
  connect(Control<QComboBox>(1032), &QComboBox::activated, this, [this](int i) { player_.SetPicturePosition(i); });
  connect(batteryPause, &QCheckBox::clicked, this, [this](bool on) { player_.SetPauseOnBattery(on); });
  connect(soundsCovered, &QCheckBox::clicked, this, [this](bool on) { player_.SetPauseSoundsWhenCovered(on); });
  // Fires on every step or typed change, not only when the user confirms.
  connect(batteryRate, &QSpinBox::valueChanged, this, [this](int fps) { player_.SetBatteryFrameRate(fps); });
  // Index 1 is "all"; any other index means the primary monitor.
  connect(Control<QComboBox>(1041), &QComboBox::activated, this, [this](int i) { player_.SetAllMonitors(i == 1); });
}

void SettingsWindow::FillList(int id, int firstString, int selected, int count) {
  QComboBox* box = Control<QComboBox>(id);
  int lang = player_.settings().Get(Setting::Language);
  // Clearing drops the old selection, which is then restored from `selected`, not from the
  // previous current index.
  box->clear();
  // E.g. FillList(1022, 316, ...) adds strings 316, 317 and 318.
  for (int i = 0; i < count; ++i) box->addItem(LoadString(lang, firstString + i));
  // An index out of range, such as -1, shows no entry.
  box->setCurrentIndex(selected >= 0 && selected < count ? selected : -1);
}

void SettingsWindow::ApplyTexts() {
  SettingsStore& s = player_.settings();
  int lang = s.Get(Setting::Language);
  setWindowTitle(LoadString(lang, 300));
  for (const auto& t : kTexts) {
    QString text = LoadString(lang, t.string);
    // A missing control gives null, which both casts reject, so its entry is skipped.
    QWidget* w = findChild<QWidget*>(QString::number(t.control));
    if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(text);
  }
  FillList(1022, 316, s.Get(Setting::SleepTime));
  FillList(1032, 321, s.Get(Setting::PicPos));
  // Two entries, strings 328 and 329, instead of the default three.
  FillList(1041, 328, s.AllMonitors() ? 1 : 0, 2);
  // Lists as wide as their longest entry in this language, never squeezed.
  for (QComboBox* box : findChildren<QComboBox*>()) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Minimum horizontally: the layout may widen a list but never shrink it below its contents.
    box->setSizePolicy(QSizePolicy::Minimum, box->sizePolicy().verticalPolicy());
  }
  // 0 frames a second: no cap.
  Control<QSpinBox>(1044)->setSpecialValueText(LoadString(lang, 332));
  // The indices follow the addTab order in Build: animation, icons, sound.
  tabs_->setTabText(0, LoadString(lang, 304));
  tabs_->setTabText(1, LoadString(lang, 305));
  tabs_->setTabText(2, LoadString(lang, 324));
}

void SettingsWindow::SetChecked(int id, bool checked) {
  // setChecked does not emit clicked, so the handlers connected in Build do not run again.
  if (auto* box = Control<QAbstractButton>(id)) box->setChecked(checked);
}

void SettingsWindow::Select(int id, int index) {
  // setCurrentIndex does not emit activated, so the settings are not written back.
  if (auto* box = Control<QComboBox>(id)) box->setCurrentIndex(index);
}

}  // namespace mirevale::app
