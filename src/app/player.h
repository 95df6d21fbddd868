// The player: start-up, the frame tick, stop and resume, the commands of the
// tray menu and the settings window, and shut-down.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/autorun.h"
#include "app/frame_pacing.h"
#include "app/scene_host.h"
#include "app/settings_store.h"

namespace mirevale::app {

class DesktopIcons;
class PlayerWindow;
class SettingsWindow;
class TrayIcon;

struct PlayerOptions {
  std::string file;       // document named on the command line, or empty
  std::string program;    // full path of the running program
  bool desktop = true;    // false: an ordinary window (--window)
  QSize windowSize;       // --size, for the ordinary window
  bool atLogin = false;   // "-d" alone: started by the autostart entry
  QString settingsPath = SettingsStore::DefaultPath();
  QString autostartPath = Autorun::DefaultEntryPath();
  QString desktopFolder;  // the folder whose icons are shown; empty: the user's desktop folder
};

// The text of the message box (and the first words on stderr) when the
// document cannot be read, and its caption.
inline constexpr char kWrongFormat[] = "Cannot open file: Wrong file format.";
inline constexpr char kMessageCaption[] = "Mirevale Manager";
// The device's error boxes carry the player window's title.
inline constexpr char kDeviceCaption[] = "Mirevale";
inline constexpr char kDeviceCreateFailed[] = "Failed creating the Direct3D device.";
inline constexpr char kDeviceResetFailed[] = "Failed resetting the Direct3D device.";

class Player : public QObject {
  Q_OBJECT
 public:
  Player(PlayerOptions options, std::unique_ptr<SceneHost> scene);
  ~Player() override;

  // Runs the start sequence. 0: playing; otherwise the exit code (1). A
  // document that cannot be read has shown its message box by then.
  int Start();

  void RunCommand(int id);
  void Stop();
  void Resume();
  // Exit: the scene goes, the tray icon goes, Finished(0) is emitted.
  void Quit();

  // The commands' single steps, shared by the menu and the settings window.
  bool AreIconsShown() const;
  void ToggleIcons();
  void ToggleMute();
  void ToggleIconSmoothing();
  void SetPicturePosition(int mode);
  void SetLanguage(int language);
  void SetVolume(int volume);

  SettingsStore& settings() { return settings_; }
  const Autorun& autorun() const { return autorun_; }
  bool showDialogAtStart() const { return showDialog_; }
  SceneHost& scene() { return *scene_; }
  PlayerWindow* window() const { return window_.get(); }
  SettingsWindow* settingsWindow() const { return settingsWindow_; }
  TrayIcon* tray() const { return tray_; }
  const FrameClock& clock() const { return clock_; }
  // Frames drawn so far (for diagnostics and tests).
  long framesRendered() const { return frames_; }

  // The desktop icons drawn over the scene (after Start).
  DesktopIcons* icons() const { return icons_.get(); }

 signals:
  void Finished(int exitCode);

 private:
  void Tick();
  void FrameStep();
  // After a lost device: the context made again if it was reset, then the
  // render host's lost and reset path. False when the device cannot come back.
  bool RecoverDevice();
  void DeviceError(const char* text);
  // Ends the player: scene, tray icon and windows go, Finished(exitCode).
  void Finish(int exitCode);
  void RenderOnly();
  void RefreshIcons();
  void ApplySound();
  // Keeps the file played (empty: the demo) for the next autostart.
  void RememberScene(const std::string& file);
  int Language();

  PlayerOptions options_;
  std::unique_ptr<SceneHost> scene_;
  SettingsStore settings_;
  Autorun autorun_;
  bool showDialog_ = true;
  bool ownIcons_ = true;
  bool finished_ = false;
  std::vector<uint8_t> documentStorage_;

  std::unique_ptr<PlayerWindow> window_;
  SettingsWindow* settingsWindow_ = nullptr;
  TrayIcon* tray_ = nullptr;
  std::unique_ptr<DesktopIcons> icons_;

  FrameClock clock_;
  FramePacer pacer_;
  QTimer tickTimer_;
  long frames_ = 0;
};

}  // namespace mirevale::app
