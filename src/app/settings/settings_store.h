// The user's settings: a small INI file read once per value into a cache and
// written through on every change.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace mirevale::app {

// The cached settings. Their stored names carry the quote characters.
enum class Setting { SleepTime, PicPos, IconSmoothing, Mute, Language, SoundVolume };
inline constexpr int kSettingCount = 6;

struct SettingInfo {
  const char* name;  // the value name exactly as stored, quotes included
  int defaultValue;
};
const SettingInfo& Info(Setting s);

inline constexpr int kLanguageUnset = -1;

// Largest settings file that is read; anything bigger is treated as corrupt.
inline constexpr qint64 kMaxSettingsBytes = 64 * 1024;

class SettingsStore {
 public:
  // `path`: the INI file; its folder is created on the first write.
  explicit SettingsStore(QString path);

  // $XDG_CONFIG_HOME/mirevale/settings.ini (default ~/.config/...).
  static QString DefaultPath();

  // The cached value; loaded from the file on first use. Missing, malformed or
  // unreadable: the default.
  int Get(Setting s);
  // Stores in the cache, then writes the value to the file. A failed write
  // leaves only the cache changed.
  void Set(Setting s, int value);

  // "Show dialog": 1 shows the settings window at start; missing counts as 1.
  bool ShowDialog() const;
  void SetShowDialog(bool show);

  // "Scene": the document file the player last played (absolute path), empty
  // for the built-in demo; an autostart ("-d" alone) plays it again. Stored
  // percent-encoded, so any file name survives the line-based file.
  QString Scene() const;
  void SetScene(const QString& path);
  // "Show desktop icons": whether the player draws the desktop icons over the
  // scene; missing counts as 1.
  bool ShowIcons() const;
  void SetShowIcons(bool show);

  // "Monitors": "primary" (missing or anything else) plays on the primary
  // monitor, "all" on every monitor.
  bool AllMonitors() const;
  void SetAllMonitors(bool all);
  // "Output": on Wayland, the compositor's name of the output the scene goes
  // on with "Monitors" = "primary" (e.g. "DP-1"); missing or empty: the first
  // output the compositor announces.
  QString Output() const;
  // "Pause on battery": 1 pauses the scene while the machine runs on battery;
  // missing counts as 0.
  bool PauseOnBattery() const;
  void SetPauseOnBattery(bool on);
  // "Frame rate on battery": at most this many frames a second on battery;
  // 0, missing or malformed: no limit beyond "Sleep time".
  int BatteryFrameRate() const;
  void SetBatteryFrameRate(int fps);
  // "Pause sounds when covered": 1 silences sounds and music while other
  // windows cover the scene; missing counts as 0 (they play on).
  bool PauseSoundsWhenCovered() const;
  void SetPauseSoundsWhenCovered(bool on);

  const QString& path() const { return path_; }

 private:
  std::optional<int> ReadValue(const char* name) const;
  bool WriteValue(const char* name, int value);
  // The text after "name=" in our section, trimmed; nothing when absent.
  std::optional<QByteArray> ReadText(const char* name) const;
  bool WriteText(const char* name, const QByteArray& text);

  // One line on stderr for the first thing wrong with the file; the player
  // goes on with defaults or with what it holds.
  void Complain(const char* what) const;

  QString path_;
  std::array<std::optional<int>, kSettingCount> cache_;
  mutable bool complained_ = false;
};

// Parses one stored value: a decimal 32-bit integer (signed, or unsigned up to
// 4294967295, which wraps as a DWORD does). Anything else: nothing.
std::optional<int> ParseSettingValue(QByteArrayView text);

}  // namespace mirevale::app
