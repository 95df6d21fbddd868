#include "app/player.h"

#include <QFileInfo>
#include <QMessageBox>
#include <iostream>

#include "app/commands.h"
#include "app/document_source.h"
#include "app/icon_items.h"
#include "app/icon_neighbours.h"
#include "app/icon_view.h"
#include "app/links.h"
#include "app/player_window.h"
#include "app/settings_window.h"
#include "app/strings.h"
#include "app/tray.h"
#include "app/desktop_window.h"

namespace mirevale::app {

namespace {

// While rendering is paused (stopped) the tick only checks back now and then.
constexpr int kPausedTickMs = 100;

}  // namespace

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
  connect(window_.get(), &PlayerWindow::ExposedNeedsFrame, this, &Player::RenderOnly);
  connect(window_.get(), &PlayerWindow::Resized, this, [this](int w, int h) { scene_->Resize(w, h); });
  connect(window_.get(), &PlayerWindow::CloseRequested, this, &Player::Quit);

  // The scene.
  // An autostart plays the scene the user chose last, not the demo.
  const std::string remembered = options_.atLogin ? settings_.Scene().toStdString() : std::string();
  try {
    PlayedDocument played = ChooseDocument(options_.file, options_.program, remembered, documentStorage_);
    scene_->SetDocumentPath(played.file);
    scene_->Load(played.bytes);
    if (!played.packed) RememberScene(played.file);
  } catch (const std::exception& e) {
    std::string file = !options_.file.empty() ? options_.file : remembered;
    std::cerr << "mirevale: " << kWrongFormat << " "
              << (file.empty() ? std::string("(the packed document)") : file) << ": " << e.what()
              << "\n";
    QMessageBox box(QMessageBox::Critical, kMessageCaption, kWrongFormat, QMessageBox::Ok);
    box.exec();
    return 1;
  }
  scene_->SetPicturePosition(settings_.Get(Setting::PicPos));
  scene_->SetIconFilter(settings_.Get(Setting::IconSmoothing) ? 2 : 1);
  scene_->SetOwnIcons(ownIcons_);
  ApplySound();
  window_->show();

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
  tray_->Add(Language());

  pacer_.DueIn(clock_.Now(), 0);
  tickTimer_.start(0);
  return 0;
}

// The event loop sleeps in its wait until the timer is due: no polling.
void Player::Tick() {
  if (finished_) return;
  if (clock_.RenderingPaused()) {
    scene_->FrameMove(clock_.Now(), clock_.Elapsed());
    tickTimer_.start(kPausedTickMs);
    return;
  }
  // "Sleep time" is read at every tick: a change applies at the next frame.
  if (pacer_.Tick(clock_.Now(), FrameIntervalMs(settings_.Get(Setting::SleepTime)))) FrameStep();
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
  if (window_->isExposed()) {
    RefreshIcons();
    scene_->Render();
    window_->Present();
    ++frames_;
  }
}

bool Player::RecoverDevice() {
  if (window_->ContextLost() && !window_->RecreateContext()) return false;
  return window_->MakeCurrent() && scene_->ResetDevice();
}

void Player::DeviceError(const char* text) {
  QMessageBox box(QMessageBox::Critical, kDeviceCaption, text, QMessageBox::Ok);
  box.exec();
}

void Player::RenderOnly() {
  if (finished_ || clock_.RenderingPaused() || !window_->MakeCurrent()) return;
  RefreshIcons();
  scene_->Render();
  window_->Present();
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
  if (finished_) return;
  if (window_->MakeCurrent()) scene_->Destroy();
  clock_.Pause();
  if (tray_) tray_->Remove();
  window_->hide();
}

void Player::Resume() {
  if (finished_) return;
  clock_.Resume();
  window_->Prepare(options_.windowSize);
  window_->show();
  if (tray_) tray_->Add(Language());
  if (!clock_.RenderingPaused()) tickTimer_.start(0);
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
