// The player loop. In this file, in order:
//   PauseReasonNames, construction;
//   Start: settings, surfaces and device, icons, the scene, settings window
//     and tray, watches, the first tick;
//   the frame: Tick (pacing), FrameStep, PresentAll, RenderOnly, RefreshIcons;
//   monitors and sizes: SetAllMonitors, FollowMainSize;
//   device loss and errors: RecoverDevice, DeviceError;
//   pauses: SetPaused, CheckVisibility, CheckSession, battery settings;
//   StatusText;
//   commands: RunCommand, Stop, Resume, Quit, Finish, and the single steps
//     the menu and the settings window share.
#include "app/player.h"

#include <QByteArrayList>
#include <QFileInfo>
#include <QMessageBox>
#include <algorithm>

#include "app/commands.h"
#include "app/document_source.h"
#include "app/player_log.h"
#include "archive/archive.h"
#include "app/icons/icon_items.h"
#include "app/icons/icon_view.h"
#include "app/ui/links.h"
#include "app/ui/settings_window.h"
#include "app/ui/strings.h"
#include "app/ui/tray.h"
#include "app/session/session_watch.h"
#include "app/x11/window_surfaces.h"
#include "gfx/gl_context.h"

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

Player::Player(PlayerOptions options, std::unique_ptr<SceneHost> scene, std::unique_ptr<SceneSurfaces> surfaces)
    : options_(std::move(options)),
      surfaces_(surfaces ? std::move(surfaces) : std::make_unique<WindowSurfaces>(options_.desktop)),
      scene_(std::move(scene)),
      settings_(options_.settingsPath),
      autorun_(options_.autostartPath, QString::fromStdString(options_.program)),
      render_([this] { scene_->Render(); }),
      renderAgain_([this] { scene_->PresentAgain(); }) {
  tickTimer_.setSingleShot(true);
  tickTimer_.setTimerType(Qt::PreciseTimer);
  connect(&tickTimer_, &QTimer::timeout, this, &Player::Tick);
}

Player::~Player() {
  tickTimer_.stop();
  delete settingsWindow_;
  // The scene's GPU objects go while their context still exists.
  if (opened_) surfaces_->MakeCurrent();
  scene_.reset();
}

int Player::Language() { return settings_.Get(settings::kLanguage); }

int Player::Start() {
  // Settings and language.
  showDialog_ = settings_.Get(settings::kShowDialog);
  ownIcons_ = settings_.Get(settings::kShowIcons);
  allMonitors_ = settings_.Get(settings::kMonitors) == 1;
  pauseOnBattery_ = settings_.Get(settings::kPauseOnBattery);
  batteryFps_ = settings_.Get(settings::kBatteryFrameRate);
  pauseSoundsCovered_ = settings_.Get(settings::kPauseSoundsWhenCovered);
  if (Language() == kLanguageUnset) settings_.Set(settings::kLanguage, LanguageFromLocale(QLocale::system().language()));

  // The surfaces and their drawing side. The wallpaper is what the user came
  // for: the desktop is shown, unless this is a log-in start, where it is
  // already bare.
  SurfaceOptions surfaceOptions;
  surfaceOptions.allMonitors = allMonitors_;
  surfaceOptions.windowSize = options_.windowSize;
  surfaceOptions.showDesktop = options_.desktop && !autorun_.IsOn();
  surfaceOptions.output = settings_.Get(settings::kOutput);
  std::string why;
  if (!surfaces_->Open(surfaceOptions, &why)) {
    Say(gfx::LogLevel::Error, why);
    DeviceError(kDeviceCreateFailed);
    return 1;
  }
  opened_ = true;
  const QSize px = surfaces_->MainPixels();
  if (!scene_->CreateDevice(surfaces_->DeviceContext(), px.width(), px.height())) {
    Say(gfx::LogLevel::Error, "cannot set up drawing in the player window");
    DeviceError(kDeviceCreateFailed);
    return 1;
  }
  QString folder = options_.desktopFolder.isEmpty() ? DesktopFolder() : options_.desktopFolder;
  icons_ = std::make_unique<DesktopIcons>(folder, QFileInfo(options_.settingsPath).absolutePath() + "/desktop-icons.json",
                                          px, surfaces_->MainScale(), ownIcons_);
  surfaces_->SetInputTarget(ownIcons_ ? icons_.get() : nullptr);
  connect(surfaces_.get(), &SceneSurfaces::DrawNow, this, &Player::RenderOnly);
  // Through the timer, from the event loop: the surface asking may be in the
  // middle of its own event.
  connect(surfaces_.get(), &SceneSurfaces::FrameAsked, this, [this] {
    if (waitingForFrame_ && !paused_ && !finished_) tickTimer_.start(0);
  });
  connect(surfaces_.get(), &SceneSurfaces::VisibilityChanged, this, &Player::CheckVisibility);
  connect(surfaces_.get(), &SceneSurfaces::MainResized, this, &Player::FollowMainSize);
  connect(surfaces_.get(), &SceneSurfaces::CloseRequested, this, &Player::Quit);
  connect(surfaces_.get(), &SceneSurfaces::Lost, this, [this](const QString& why) {
    Say(gfx::LogLevel::Error, why.toStdString() + "; the player ends");
    Finish(1);
  });

  // The scene.
  // An autostart, or a start from the menu, plays the scene the user chose last, not the demo.
  const std::string remembered = options_.lastScene ? settings_.Get(settings::kScene).toStdString() : std::string();
  try {
    // The bytes as read live only until the scene has its own copy of what it uses.
    std::vector<uint8_t> storage;
    PlayedDocument played = ChooseDocument(options_.file, options_.program, remembered, storage);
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
    Say(gfx::LogLevel::Error, what);
    // `mirevale status` asked while the box is up says so.
    noScene_ = QByteArray::fromStdString(what);
    QMessageBox box(QMessageBox::Critical, kMessageCaption, kWrongFormat, QMessageBox::Ok);
    box.exec();
    return 1;
  }
  scene_->SetPicturePosition(settings_.Get(settings::kPicPos));
  scene_->SetIconFilter(settings_.Get(settings::kIconSmoothing) ? 2 : 1);
  scene_->SetOwnIcons(ownIcons_);
  ApplySound();
  surfaces_->SetShown(true);
  scene_->SetFrameShownAgain(surfaces_->Count() > 1);

  // Settings window, then the tray icon.
  settingsWindow_ = new SettingsWindow(*this);
  if (showDialog_) settingsWindow_->show();
  tray_ = new TrayIcon(
      [this] {
        return MenuState{Language(), settings_.Get(settings::kPicPos), AreIconsShown(),
                         settings_.Get(settings::kIconSmoothing) != 0};
      },
      this);
  connect(tray_, &TrayIcon::Command, this, &Player::RunCommand);
  tray_->Add(Language(), fallback_);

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
  int interval = FrameIntervalMs(settings_.Get(settings::kSleepTime));
  // Frames beyond what the monitor shows are never seen ("Sleep time" 0 asks for 100 a second).
  interval = CappedIntervalMs(interval, surfaces_->RefreshRate());
  if (session_ && session_->OnBattery()) interval = CappedIntervalMs(interval, batteryFps_);
  intervalMs_ = interval;
  const double now = clock_.Now();
  if (now > pacer_.due() && !surfaces_->FrameWanted()) {
    // Due, but no surface wants a frame (the compositor has not asked yet):
    // the scene is not moved for a frame nobody draws. FrameAsked ticks at
    // once; otherwise look again an interval on.
    waitingForFrame_ = true;
    tickTimer_.start(interval);
    return;
  }
  waitingForFrame_ = false;
  if (pacer_.Tick(now, interval)) FrameStep();
  tickTimer_.start(pacer_.WaitMs(clock_.Now()));
}

void Player::FrameStep() {
  bool current = surfaces_->MakeCurrent();
  if (surfaces_->ContextLost() || (current && scene_->DeviceLost())) {
    if (!RecoverDevice()) {
      Say(gfx::LogLevel::Error, "the OpenGL context was lost and cannot be made again");
      DeviceError(kDeviceResetFailed);
      Finish(1);
    }
    return;
  }
  if (!current) return;
  // Moved only for a frame some surface wants (Tick saw to it).
  scene_->FrameMove(clock_.Now(), clock_.Elapsed());
  RefreshIcons();
  // The frame on screen stays when this one would look just the same (a
  // still picture): neither drawn nor swapped, and not counted as drawn.
  if (scene_->FrameUnchanged() && !surfaces_->PictureNeeded()) {
    ++framesKept_;
    return;
  }
  if (DrawAndPresent()) ++frames_;
}

bool Player::DrawAndPresent() { return surfaces_->PresentFrame(render_, renderAgain_) > 0; }

void Player::SetAllMonitors(bool all) {
  allMonitors_ = all;
  settings_.Set(settings::kMonitors, all ? 1 : 0);
  if (finished_ || !opened_) return;
  surfaces_->SetAllMonitors(all);
  scene_->SetFrameShownAgain(surfaces_->Count() > 1);
  CheckVisibility();
}

void Player::FollowMainSize() {
  if (finished_ || !opened_) return;
  const QSize px = surfaces_->MainPixels();
  if (px.isEmpty() || !surfaces_->MakeCurrent()) return;
  scene_->Resize(px.width(), px.height());
  if (icons_) icons_->Resize(px, surfaces_->MainScale());
  RenderOnly();
}

bool Player::RecoverDevice() {
  if (surfaces_->ContextLost() && !surfaces_->RecreateContext()) return false;
  return surfaces_->MakeCurrent() && scene_->ResetDevice();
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
  settings_.Set(settings::kPauseSoundsWhenCovered, on);
  if (!finished_) ApplySoundPause();
}

void Player::CheckVisibility() {
  if (finished_ || !opened_) return;
  // Monitors may have come or gone: the frame may now be shown in more places.
  scene_->SetFrameShownAgain(surfaces_->Count() > 1);
  SetPaused(kPausedCovered, surfaces_->Unseen());
  SetPaused(kPausedScreenSaver, surfaces_->Saving());
}

void Player::CheckSession() {
  if (!session_) return;
  SetPaused(kPausedLocked, session_->Locked());
  SetPaused(kPausedOnBattery, pauseOnBattery_ && session_->OnBattery());
}

void Player::SetPauseOnBattery(bool on) {
  pauseOnBattery_ = on;
  settings_.Set(settings::kPauseOnBattery, on);
  CheckSession();
}

void Player::SetBatteryFrameRate(int fps) {
  batteryFps_ = std::max(fps, 0);
  settings_.Set(settings::kBatteryFrameRate, batteryFps_);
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
  text += QByteArray("desktop: ") + surfaces_->Name() + "\n";
  for (const DesktopMonitor& m : surfaces_->Monitors()) {
    text += "monitor: " + m.name.toUtf8() + " " + QByteArray::number(m.rect.width()) + "x" +
            QByteArray::number(m.rect.height()) + "+" + QByteArray::number(m.rect.x()) + "+" +
            QByteArray::number(m.rect.y()) + (m.primary ? " primary" : "");
    text += m.shown ? " (playing here)\n" : "\n";
  }
  return text;
}

void Player::RenderOnly() {
  if (finished_ || paused_ || !opened_ || !surfaces_->MakeCurrent()) return;
  RefreshIcons();
  DrawAndPresent();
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
  if (settings_.Get(settings::kScene) != path) settings_.Set(settings::kScene, path);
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
  surfaces_->SetShown(false);
}

void Player::Resume() {
  if (finished_ || !(paused_ & kPausedStopped)) return;
  surfaces_->SetShown(true);
  if (tray_) tray_->Add(Language());
  SetPaused(kPausedStopped, false);
  CheckVisibility();
}

void Player::Quit() { Finish(0); }

void Player::Finish(int exitCode) {
  if (finished_) return;
  finished_ = true;
  tickTimer_.stop();
  if (opened_ && surfaces_->MakeCurrent()) scene_->Destroy();
  if (tray_) tray_->Remove();
  if (settingsWindow_) settingsWindow_->hide();
  if (opened_) surfaces_->SetShown(false);
  emit Finished(exitCode);
}

bool Player::AreIconsShown() const { return icons_ ? icons_->IsShown() : ownIcons_; }

void Player::ToggleIcons() {
  bool shown = !AreIconsShown();
  if (icons_) icons_->SetShown(shown);
  // Hidden icons take no input: nothing is grabbed for them.
  if (opened_) surfaces_->SetInputTarget(shown && icons_ ? icons_.get() : nullptr);
  ownIcons_ = shown;
  settings_.Set(settings::kShowIcons, shown);
  scene_->SetOwnIcons(shown);
  if (settingsWindow_) settingsWindow_->SetChecked(1017, shown);
}

void Player::ToggleMute() {
  bool mute = settings_.Get(settings::kMute) == 0;
  settings_.Set(settings::kMute, mute ? 1 : 0);
  ApplySound();
  if (settingsWindow_) settingsWindow_->SetChecked(1016, mute);
}

void Player::ToggleIconSmoothing() {
  bool on = settings_.Get(settings::kIconSmoothing) == 0;
  settings_.Set(settings::kIconSmoothing, on ? 1 : 0);
  scene_->SetIconFilter(on ? 2 : 1);
  if (settingsWindow_) settingsWindow_->SetChecked(1018, on);
}

void Player::SetPicturePosition(int mode) {
  settings_.Set(settings::kPicPos, mode);
  scene_->SetPicturePosition(mode);
  if (settingsWindow_) settingsWindow_->Select(1032, mode);
}

void Player::SetLanguage(int language) {
  settings_.Set(settings::kLanguage, language);
  if (settingsWindow_) settingsWindow_->ApplyTexts();
}

void Player::SetVolume(int volume) {
  settings_.Set(settings::kSoundVolume, volume);
  ApplySound();
}

void Player::ApplySound() {
  scene_->ApplySound(settings_.Get(settings::kSoundVolume), settings_.Get(settings::kMute) != 0);
}

}  // namespace mirevale::app
