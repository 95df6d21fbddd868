// The player: start-up, the frame tick, stop and resume, the commands of the
// tray menu and the settings window, and shut-down.
#pragma once

#include <QObject>
#include <QSize>
#include <QByteArray>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "app/desktop/scene_surfaces.h"
#include "app/frame_pacing.h"
#include "app/scene_host.h"
#include "app/settings/autorun.h"
#include "app/settings/settings_store.h"

namespace mirevale::app {

class DesktopIcons;
class SessionWatch;
class SettingsWindow;
class TrayIcon;

struct PlayerOptions {
  std::string file;       // document named on the command line, or empty
  std::string program;    // full path of the running program
  bool desktop = true;    // false: an ordinary window (--window)
  QSize windowSize;       // --size, for the ordinary window
  bool atLogin = false;   // "-d" alone: started by the autostart entry
  bool lastScene = false; // play the scene played last ("-d" alone, or `mirevale settings`)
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

// Why the player is paused; any one of them stops every frame and the scene
// clock, and pauses the sounds.
enum PauseReason : unsigned {
  kPausedStopped = 1,      // `mirevale stop`
  kPausedCovered = 2,      // nobody can see the scene: other windows hide it, or the compositor asks for no frame
  kPausedScreenSaver = 4,  // the X screen saver runs
  kPausedLocked = 8,       // logind says the session is locked
  kPausedOnBattery = 16,   // on battery, with "Pause on battery" set
};
// "stopped", "covered", "screen saver", "locked", "on battery": the reasons as
// `status` names them.
QByteArray PauseReasonNames(unsigned reasons);

class Player : public QObject {
  Q_OBJECT
 public:
  // `surfaces`: where the scene is drawn; null: Qt windows (the X11 desktop,
  // or the ordinary window with `options.desktop` false).
  Player(PlayerOptions options, std::unique_ptr<SceneHost> scene, std::unique_ptr<SceneSurfaces> surfaces = nullptr);
  ~Player() override;

  // Runs the start sequence. 0: playing; otherwise the exit code (1). A
  // document that cannot be read has shown its message box by then.
  int Start();

  void RunCommand(int id);
  // Stop keeps the scene where it is (clock, sounds and all) and hides the
  // window and the tray icon; resume goes on from there.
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
  // "Monitors": the scene on every monitor, or on the primary one only.
  void SetAllMonitors(bool all);
  // "Pause on battery" and "Frame rate on battery" (0: no cap).
  void SetPauseOnBattery(bool on);
  void SetBatteryFrameRate(int fps);
  // "Pause sounds when covered": sounds and music go on while the scene is
  // covered unless this is set; every other pause silences them.
  void SetPauseSoundsWhenCovered(bool on);

  SettingsStore& settings() { return settings_; }
  const Autorun& autorun() const { return autorun_; }
  bool showDialogAtStart() const { return showDialog_; }
  SceneHost& scene() { return *scene_; }
  SceneSurfaces& surfaces() { return *surfaces_; }
  SettingsWindow* settingsWindow() const { return settingsWindow_; }
  TrayIcon* tray() const { return tray_; }
  const FrameClock& clock() const { return clock_; }
  // Frames drawn so far (for diagnostics and tests).
  long framesRendered() const { return frames_; }
  // Frames not drawn because they would have looked like the one on screen.
  long framesKept() const { return framesKept_; }
  // The frame interval the last tick paced by (tests read it; frame counts depend on the machine).
  int frameIntervalMs() const { return intervalMs_; }
  // The PauseReason bits in force; 0 while playing.
  unsigned pauseReasons() const { return paused_; }
  // What `mirevale status` prints: state, frames, slide, scene time, the way
  // to the desktop, monitors.
  QByteArray StatusText();

  // The desktop icons drawn over the scene (after Start).
  DesktopIcons* icons() const { return icons_.get(); }

 signals:
  void Finished(int exitCode);

 private:
  void Tick();
  void FrameStep();
  void SetPaused(PauseReason reason, bool on);
  // Sounds silenced or not, as the pause reasons and the setting say.
  void ApplySoundPause();
  // Coverage and screen saver, read again from the surfaces.
  void CheckVisibility();
  // Lock and battery, as the system bus last said.
  void CheckSession();
  // Draws the frame and shows it wherever it is wanted; false when no
  // surface took it.
  bool DrawAndPresent();
  // The main surface has a new size: the device's targets, the slide's layout
  // and the icon grid follow, as at start.
  void FollowMainSize();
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
  // Before scene_, so it goes after: the scene's GPU objects need its context.
  std::unique_ptr<SceneSurfaces> surfaces_;
  std::unique_ptr<SceneHost> scene_;
  SettingsStore settings_;
  Autorun autorun_;
  bool showDialog_ = true;
  bool ownIcons_ = true;
  bool finished_ = false;

  bool allMonitors_ = false;
  SettingsWindow* settingsWindow_ = nullptr;
  TrayIcon* tray_ = nullptr;
  std::unique_ptr<DesktopIcons> icons_;

  FrameClock clock_;
  FramePacer pacer_;
  int intervalMs_ = 0;
  QTimer tickTimer_;
  // A tick was due but no surface wanted a frame: the next FrameAsked ticks.
  bool waitingForFrame_ = false;
  long frames_ = 0;
  long framesKept_ = 0;  // frames that looked like the one on screen, not drawn
  QByteArray noScene_;   // why no scene could be loaded
  bool pauseSoundsCovered_ = false;
  bool soundPaused_ = false;
  QString fallback_;     // why the demo plays instead of the scene played last
  unsigned paused_ = 0;
  // Handed to PresentFrame every frame: made once.
  std::function<void()> render_, renderAgain_;
  bool opened_ = false;  // the surfaces are open: past the start's first step
  SessionWatch* session_ = nullptr;
  bool pauseOnBattery_ = false;
  int batteryFps_ = 0;
};

}  // namespace mirevale::app
