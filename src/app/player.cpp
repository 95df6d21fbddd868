#include "app/player.h"

#include <QByteArrayList>
#include <algorithm>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <cmath>
#include <iostream>

#include "app/commands.h"
#include "app/document_source.h"
#include "archive/archive.h"
#include "app/icons/icon_items.h"
#include "app/icons/icon_neighbours.h"
#include "app/icons/icon_view.h"
#include "app/ui/links.h"
#include "app/x11/player_window.h"
#include "app/ui/settings_window.h"
#include "app/ui/strings.h"
#include "app/ui/tray.h"
#include "app/x11/desktop_watch.h"
#include "app/session/session_watch.h"
#include "app/x11/desktop_window.h"

namespace mirevale::app {

QByteArray PauseReasonNames(unsigned reasons) {
  static const std::pair<unsigned, const char*> kNames[] = {
      {kPausedStopped, "stopped"}, {kPausedCovered, "covered"}, {kPausedScreenSaver, "screen saver"},
      {kPausedLocked, "locked"},   {kPausedOnBattery, "on battery"}};
  QByteArrayList names;
  for (auto [bit, name] : kNames)
    if (reasons & bit) names << name;
  return names.join(", ");
}

Player::Player(PlayerOptions options, std::unique_ptr<SceneHost> scene)
    : options_(std::move(options)),
      scene_(std::move(scene)),
      settings_(options_.settingsPath),
      autorun_(options_.autostartPath, QString::fromStdString(options_.program)) {
  tickTimer_.setSingleShot(true);
  tickTimer_.setTimerType(Qt::PreciseTimer);
  connect(&tickTimer_, &QTimer::timeout, this, &Player::Tick);
}

Player::~Player() {
  tickTimer_.stop();
  delete settingsWindow_;
  // The scene's GPU objects go while their context still exists.
  if (window_) window_->MakeCurrent();
  scene_.reset();
}

int Player::Language() { return settings_.Get(Setting::Language); }

int Player::Start() {
  // Settings and language.
  showDialog_ = settings_.ShowDialog();
  ownIcons_ = settings_.ShowIcons();
  allMonitors_ = settings_.AllMonitors();
  pauseOnBattery_ = settings_.PauseOnBattery();
  batteryFps_ = settings_.BatteryFrameRate();
  pauseSoundsCovered_ = settings_.PauseSoundsWhenCovered();
  // The wallpaper is what the user came for: show it, unless this is a log-in
  // start, where the desktop is already bare.
  if (options_.desktop && !autorun_.IsOn()) render::RequestShowDesktop();
  if (Language() == kLanguageUnset) settings_.Set(Setting::Language, LanguageFromLocale(QLocale::system().language()));

  // The window and its drawing side.
  window_ = std::make_unique<PlayerWindow>(options_.desktop);
  window_->Prepare(options_.windowSize);
  if (!window_->CreateContext()) {
    std::cerr << "mirevale: cannot create an OpenGL context for the player window\n";
    DeviceError(kDeviceCreateFailed);
    return 1;
  }
  QSize px = window_->size() * window_->devicePixelRatio();
  if (!scene_->CreateDevice(px.width(), px.height())) {
    std::cerr << "mirevale: cannot set up drawing in the player window\n";
    DeviceError(kDeviceCreateFailed);
    return 1;
  }
  QString folder = options_.desktopFolder.isEmpty() ? DesktopFolder() : options_.desktopFolder;
  icons_ = std::make_unique<DesktopIcons>(window_.get(), folder,
                                          QFileInfo(options_.settingsPath).absolutePath() + "/desktop-icons.json", px,
                                          window_->devicePixelRatio(), ownIcons_);
  if (options_.desktop)
    for (const QString& other : OtherDesktopWindows(window_->winId()))
      std::cerr << "mirevale: another program draws desktop icons in a desktop window of its own: "
                << other.toStdString() << "; Mirevale draws its own over the scene as well (\"Show desktop icons\")\n";
  connect(window_.get(), &PlayerWindow::ExposedNeedsFrame, this, [this] {
    // Shown again, perhaps uncovered: known at once, without waiting for the watch.
    CheckVisibility();
    RenderOnly();
  });
  connect(window_.get(), &PlayerWindow::Resized, this, [this](int w, int h) { scene_->Resize(w, h); });
  connect(window_.get(), &PlayerWindow::CloseRequested, this, &Player::Quit);

  // The scene.
  // An autostart, or a start from the menu, plays the scene the user chose last, not the demo.
  const std::string remembered = options_.lastScene ? settings_.Scene().toStdString() : std::string();
  try {
    PlayedDocument played = ChooseDocument(options_.file, options_.program, remembered, documentStorage_);
    scene_->SetDocumentPath(played.file);
    scene_->Load(played.bytes);
    if (!played.packed) RememberScene(played.file);
    fallback_ = QString::fromStdString(played.fallback);
  } catch (const std::exception& e) {
    std::string file = !options_.file.empty() ? options_.file : remembered;
    // A file that cannot be read at all says so (its message names it); only
    // a document that reads wrong is a wrong format.
    std::string what = dynamic_cast<const DocumentError*>(&e)
                           ? std::string(kWrongFormat) + " " +
                                 (file.empty() ? std::string("(the packed document)") : file) + ": " + e.what()
                           : std::string(e.what());
    std::cerr << "mirevale: " << what << "\n";
    // `mirevale status` asked while the box is up says so.
    noScene_ = QByteArray::fromStdString(what);
    QMessageBox box(QMessageBox::Critical, kMessageCaption, kWrongFormat, QMessageBox::Ok);
    box.exec();
    return 1;
  }
  scene_->SetPicturePosition(settings_.Get(Setting::PicPos));
  scene_->SetIconFilter(settings_.Get(Setting::IconSmoothing) ? 2 : 1);
  scene_->SetOwnIcons(ownIcons_);
  ApplySound();
  window_->show();
  PlaceWindows();

  // Settings window, then the tray icon.
  settingsWindow_ = new SettingsWindow(*this);
  if (showDialog_) settingsWindow_->show();
  tray_ = new TrayIcon(
      [this] {
        return MenuState{Language(), settings_.Get(Setting::PicPos), AreIconsShown(),
                         settings_.Get(Setting::IconSmoothing) != 0};
      },
      this);
  connect(tray_, &TrayIcon::Command, this, &Player::RunCommand);
  tray_->Add(Language(), fallback_);

  watch_ = new DesktopWatch(this);
  if (watch_->Open()) connect(watch_, &DesktopWatch::Changed, this, &Player::CheckVisibility);
  session_ = new SessionWatch(this);
  connect(session_, &SessionWatch::Changed, this, &Player::CheckSession);
  session_->Open();

  pacer_.DueIn(clock_.Now(), 0);
  tickTimer_.start(0);
  CheckVisibility();
  return 0;
}

// The event loop sleeps in its wait until the timer is due: no polling. While
// paused the timer is not armed at all; SetPaused arms it again.
void Player::Tick() {
  if (finished_ || paused_) return;
  // "Sleep time" is read at every tick: a change applies at the next frame.
  int interval = FrameIntervalMs(settings_.Get(Setting::SleepTime));
  // Frames beyond what the monitor shows are never seen ("Sleep time" 0 asks for 100 a second).
  interval = CappedIntervalMs(interval, DisplayRate());
  if (session_ && session_->OnBattery()) interval = CappedIntervalMs(interval, batteryFps_);
  intervalMs_ = interval;
  if (pacer_.Tick(clock_.Now(), interval)) FrameStep();
  tickTimer_.start(pacer_.WaitMs(clock_.Now()));
}

void Player::FrameStep() {
  bool current = window_->MakeCurrent();
  if (window_->ContextLost() || (current && scene_->DeviceLost())) {
    if (!RecoverDevice()) {
      std::cerr << "mirevale: the OpenGL context was lost and cannot be made again\n";
      DeviceError(kDeviceResetFailed);
      Finish(1);
    }
    return;
  }
  if (!current) return;
  scene_->FrameMove(clock_.Now(), clock_.Elapsed());
  if (AnyWindowExposed()) {
    RefreshIcons();
    // The frame on screen stays when this one would look just the same (a
    // still picture): neither drawn nor swapped, and not counted as drawn.
    if (scene_->FrameUnchanged()) {
      ++framesKept_;
      return;
    }
    scene_->Render();
    window_->Present();
    PresentOthers();
    ++frames_;
  }
}

int Player::DisplayRate() const {
  const QScreen* screen = window_ ? window_->screen() : nullptr;
  return screen ? int(std::lround(screen->refreshRate())) : 0;
}

bool Player::AnyWindowExposed() const {
  if (window_->isExposed()) return true;
  for (const auto& w : others_)
    if (w->isExposed()) return true;
  return false;
}

void Player::PresentOthers() {
  if (others_.empty()) return;
  for (const auto& w : others_)
    if (w->isExposed() && w->MakeCurrent()) {
      scene_->PresentAgain();
      w->Present();
    }
  window_->MakeCurrent();
}

void Player::PlaceWindows() {
  if (finished_ || !options_.desktop || !render::OnX11()) return;
  const QRect primary = render::PrimaryMonitorRect();
  // Monitors that overlap one already shown (mirrored, or the whole screen
  // beside its parts) share that one's window.
  std::vector<QRect> rest;
  auto overlaps = [&](const QRect& r) {
    if (r.intersects(primary)) return true;
    for (const QRect& taken : rest)
      if (r.intersects(taken)) return true;
    return false;
  };
  if (allMonitors_)
    for (const render::MonitorInfo& m : render::Monitors())
      if (!m.rect.isEmpty() && !overlaps(m.rect)) rest.push_back(m.rect);
  const bool shown = !(paused_ & kPausedStopped);
  // The first window follows the primary monitor, wherever it now is.
  if (window_->geometry() != primary && !primary.isEmpty()) window_->setGeometry(primary);
  while (others_.size() > rest.size()) others_.pop_back();
  scene_->SetFrameShownAgain(!rest.empty());
  for (size_t i = 0; i < rest.size(); ++i) {
    if (i < others_.size()) {
      if (others_[i]->monitor() == rest[i]) continue;
      others_[i]->SetMonitor(rest[i]);
      others_[i]->setGeometry(rest[i]);
      continue;
    }
    auto w = std::make_unique<PlayerWindow>(true);
    w->SetMonitor(rest[i]);
    w->Prepare({});
    w->ShareContext(*window_);
    connect(w.get(), &PlayerWindow::ExposedNeedsFrame, this, &Player::RenderOnly);
    if (shown) w->show();
    others_.push_back(std::move(w));
  }
}

void Player::SetAllMonitors(bool all) {
  allMonitors_ = all;
  settings_.SetAllMonitors(all);
  PlaceWindows();
  CheckVisibility();
}

bool Player::RecoverDevice() {
  if (window_->ContextLost() && !window_->RecreateContext()) return false;
  return window_->MakeCurrent() && scene_->ResetDevice();
}

void Player::DeviceError(const char* text) {
  QMessageBox box(QMessageBox::Critical, kDeviceCaption, text, QMessageBox::Ok);
  box.exec();
}

void Player::SetPaused(PauseReason reason, bool on) {
  const unsigned before = paused_;
  paused_ = on ? paused_ | reason : paused_ & ~unsigned(reason);
  if (finished_) return;
  ApplySoundPause();
  if (bool(before) == bool(paused_)) return;
  if (paused_) {
    tickTimer_.stop();
    clock_.Pause();
  } else {
    clock_.Resume();
    pacer_.DueIn(clock_.Now(), 0);
    tickTimer_.start(0);
  }
}

void Player::ApplySoundPause() {
  const unsigned silencing = pauseSoundsCovered_ ? paused_ : paused_ & ~unsigned(kPausedCovered);
  if ((silencing != 0) == soundPaused_) return;
  soundPaused_ = silencing != 0;
  scene_->SetSoundPaused(soundPaused_);
}

void Player::SetPauseSoundsWhenCovered(bool on) {
  pauseSoundsCovered_ = on;
  settings_.SetPauseSoundsWhenCovered(on);
  if (!finished_) ApplySoundPause();
}

void Player::CheckVisibility() {
  if (finished_ || !watch_ || !window_) return;
  PlaceWindows();
  std::vector<unsigned long> shown;
  if (window_->isVisible()) shown.push_back(window_->winId());
  for (const auto& w : others_)
    if (w->isVisible()) shown.push_back(w->winId());
  SetPaused(kPausedCovered, watch_->Covered(shown));
  SetPaused(kPausedScreenSaver, watch_->SaverRunning());
}

void Player::CheckSession() {
  if (!session_) return;
  SetPaused(kPausedLocked, session_->Locked());
  SetPaused(kPausedOnBattery, pauseOnBattery_ && session_->OnBattery());
}

void Player::SetPauseOnBattery(bool on) {
  pauseOnBattery_ = on;
  settings_.SetPauseOnBattery(on);
  CheckSession();
}

void Player::SetBatteryFrameRate(int fps) {
  batteryFps_ = std::max(fps, 0);
  settings_.SetBatteryFrameRate(batteryFps_);
}

QByteArray Player::StatusText() {
  if (!noScene_.isEmpty()) return "state: no scene loaded (" + noScene_ + ")\n";
  QByteArray text = "state: ";
  text += paused_ ? "paused (" + PauseReasonNames(paused_) + ")\n" : QByteArray("playing\n");
  text += "frames: " + QByteArray::number(qlonglong(frames_)) + "\n";
  text += "frames kept: " + QByteArray::number(qlonglong(framesKept_)) + "\n";
  SlidePosition slide = scene_->CurrentSlide();
  text += slide.count ? "slide: " + QByteArray::number(slide.index + 1) + " of " + QByteArray::number(slide.count) + "\n"
                      : QByteArray("slide: none\n");
  text += "time: " + QByteArray::number(clock_.Now(), 'f', 2) + " s\n";
  for (const render::MonitorInfo& m : render::Monitors()) {
    text += "monitor: " + m.name.toUtf8() + " " + QByteArray::number(m.rect.width()) + "x" +
            QByteArray::number(m.rect.height()) + "+" + QByteArray::number(m.rect.x()) + "+" +
            QByteArray::number(m.rect.y()) + (m.primary ? " primary" : "");
    bool here = window_ && window_->isVisible() && window_->geometry() == m.rect;
    for (const auto& w : others_) here = here || (w->isVisible() && w->geometry() == m.rect);
    text += here ? " (playing here)\n" : "\n";
  }
  return text;
}

void Player::RenderOnly() {
  if (finished_ || paused_ || !window_->MakeCurrent()) return;
  RefreshIcons();
  scene_->Render();
  window_->Present();
  PresentOthers();
}

// Hands the icon picture to the overlay when it was painted again; the
// context is current.
void Player::RefreshIcons() {
  if (!icons_) return;
  if (const QImage* picture = icons_->Refresh(scene_->IconPictureNeeded()))
    scene_->SetIconPicture(reinterpret_cast<const uint32_t*>(picture->constBits()), picture->width(),
                           picture->height(), int(picture->bytesPerLine()));
}

void Player::RememberScene(const std::string& file) {
  QString path = file.empty() ? QString() : QFileInfo(QString::fromStdString(file)).absoluteFilePath();
  if (settings_.Scene() != path) settings_.SetScene(path);
}

void Player::RunCommand(int id) {
  switch (id) {
    case kCmdExit: Quit(); break;
    case kCmdMoreWallpapers: OpenLink(Language(), kMoreWallpapersString); break;
    case kCmdSettings:
      if (!settingsWindow_) settingsWindow_ = new SettingsWindow(*this);
      settingsWindow_->show();
      settingsWindow_->raise();
      settingsWindow_->activateWindow();
      break;
    case kCmdToggleIcons: ToggleIcons(); break;
    case kCmdToggleMute: ToggleMute(); break;
    case kCmdIconSmoothing: ToggleIconSmoothing(); break;
    case kCmdStretch:
    case kCmdFit:
    case kCmdFill: SetPicturePosition(id - kCmdStretch); break;
    default: break;
  }
}

void Player::Stop() {
  if (finished_ || (paused_ & kPausedStopped)) return;
  SetPaused(kPausedStopped, true);
  if (tray_) tray_->Remove();
  window_->hide();
  for (const auto& w : others_) w->hide();
}

void Player::Resume() {
  if (finished_ || !(paused_ & kPausedStopped)) return;
  window_->Prepare(options_.windowSize);
  window_->show();
  for (const auto& w : others_) {
    w->Prepare({});
    w->show();
  }
  if (tray_) tray_->Add(Language());
  SetPaused(kPausedStopped, false);
  CheckVisibility();
}

void Player::Quit() { Finish(0); }

void Player::Finish(int exitCode) {
  if (finished_) return;
  finished_ = true;
  tickTimer_.stop();
  if (window_->MakeCurrent()) scene_->Destroy();
  if (tray_) tray_->Remove();
  if (settingsWindow_) settingsWindow_->hide();
  window_->hide();
  others_.clear();
  emit Finished(exitCode);
}

bool Player::AreIconsShown() const { return icons_ ? icons_->IsShown() : ownIcons_; }

void Player::ToggleIcons() {
  bool shown = !AreIconsShown();
  if (icons_) icons_->SetShown(shown);
  ownIcons_ = shown;
  settings_.SetShowIcons(shown);
  scene_->SetOwnIcons(shown);
  if (settingsWindow_) settingsWindow_->SetChecked(1017, shown);
}

void Player::ToggleMute() {
  bool mute = settings_.Get(Setting::Mute) == 0;
  settings_.Set(Setting::Mute, mute ? 1 : 0);
  ApplySound();
  if (settingsWindow_) settingsWindow_->SetChecked(1016, mute);
}

void Player::ToggleIconSmoothing() {
  bool on = settings_.Get(Setting::IconSmoothing) == 0;
  settings_.Set(Setting::IconSmoothing, on ? 1 : 0);
  scene_->SetIconFilter(on ? 2 : 1);
  if (settingsWindow_) settingsWindow_->SetChecked(1018, on);
}

void Player::SetPicturePosition(int mode) {
  settings_.Set(Setting::PicPos, mode);
  scene_->SetPicturePosition(mode);
  if (settingsWindow_) settingsWindow_->Select(1032, mode);
}

void Player::SetLanguage(int language) {
  settings_.Set(Setting::Language, language);
  if (settingsWindow_) settingsWindow_->ApplyTexts();
}

void Player::SetVolume(int volume) {
  settings_.Set(Setting::SoundVolume, volume);
  ApplySound();
}

void Player::ApplySound() {
  scene_->ApplySound(settings_.Get(Setting::SoundVolume), settings_.Get(Setting::Mute) != 0);
}

}  // namespace mirevale::app
