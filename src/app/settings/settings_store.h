// The user's settings: a small INI file read once into a cache and written
// through on every change.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace mirevale::app {

// [SECTION] The settings: one description each, from which reading and
// writing follow. The file is read once, then values come from the cache; a
// change is cached and written through.

// A number, stored in decimal. Malformed or outside min..max: the default
// (read, or written in its place).
struct NumberSetting {
  const char* name;  // the value name exactly as stored, quotes included
  int defaultValue;
  int min = INT32_MIN, max = INT32_MAX;
};
// On or off, stored as 1 or 0; any other number reads as on, anything else
// as the default.
struct FlagSetting {
  const char* name;
  bool defaultValue;
};
// One of two words, read and written as its index; anything else: the first.
struct WordSetting {
  const char* name;
  std::array<const char*, 2> words;
};
// Text, trimmed. A path is stored percent-encoded, so any file name survives
// the line-based file.
struct TextSetting {
  const char* name;
  bool path = false;
};

inline constexpr int kLanguageUnset = -1;

namespace settings {
// The original values, their names in quotes.
inline constexpr NumberSetting kSleepTime{"\"Sleep time\"", 1};
inline constexpr NumberSetting kPicPos{"\"PicPos\"", 2};
inline constexpr NumberSetting kIconSmoothing{"\"Icon smoothing\"", 0};
inline constexpr NumberSetting kMute{"\"Mute\"", 1};
inline constexpr NumberSetting kLanguage{"\"Language\"", kLanguageUnset};
inline constexpr NumberSetting kSoundVolume{"\"Sound Volume\"", 100};
// Whether the settings window shows at start.
inline constexpr FlagSetting kShowDialog{"Show dialog", true};
// The document file the player last played (absolute path), empty for the
// built-in demo; an autostart ("-d" alone) plays it again.
inline constexpr TextSetting kScene{"Scene", true};
// Whether the player draws the desktop icons over the scene.
inline constexpr FlagSetting kShowIcons{"Show desktop icons", true};
// "primary" plays on the primary monitor, "all" on every monitor.
inline constexpr WordSetting kMonitors{"Monitors", {"primary", "all"}};
// On Wayland, the compositor's name of the output the scene goes on with
// Monitors "primary" (e.g. "DP-1"); empty: the first output announced. Read only.
inline constexpr TextSetting kOutput{"Output"};
// Pauses the scene while the machine runs on battery.
inline constexpr FlagSetting kPauseOnBattery{"Pause on battery", false};
// At most this many frames a second on battery; 0: no limit beyond "Sleep time".
inline constexpr NumberSetting kBatteryFrameRate{"Frame rate on battery", 0, 0};
// Silences sounds and music while other windows cover the scene.
inline constexpr FlagSetting kPauseSoundsWhenCovered{"Pause sounds when covered", false};
}  // namespace settings

// Largest settings file that is read; anything bigger is treated as corrupt.
inline constexpr qint64 kMaxSettingsBytes = 64 * 1024;

class SettingsStore {
 public:
  // `path`: the INI file; its folder is created on the first write.
  explicit SettingsStore(QString path);

  // $XDG_CONFIG_HOME/mirevale/settings.ini (default ~/.config/...).
  static QString DefaultPath();

  // The cached value; read from the file on first use. Missing, malformed or
  // unreadable: the default.
  int Get(const NumberSetting& s) const;
  bool Get(const FlagSetting& s) const;
  int Get(const WordSetting& s) const;
  QString Get(const TextSetting& s) const;
  // Stores in the cache, then writes the value to the file. A failed write
  // leaves only the cache changed.
  void Set(const NumberSetting& s, int value);
  void Set(const FlagSetting& s, bool on);
  void Set(const WordSetting& s, int index);
  void Set(const TextSetting& s, const QString& text);

  const QString& path() const { return path_; }

 private:
  // The stored text of `name` (after "name=" in our section, trimmed); nothing
  // when absent. The file is read once, at the first value asked for.
  const std::optional<QByteArray>& Stored(const char* name) const;
  // Reads every value of our section into the cache.
  void Load() const;
  // Caches `text` as the value of `name` and writes it through.
  void Store(const char* name, const QByteArray& text);
  bool WriteText(const char* name, const QByteArray& text);

  // One line on stderr for the first thing wrong with the file; the player
  // goes on with defaults or with what it holds.
  void Complain(const char* what) const;

  QString path_;
  mutable std::map<QByteArray, std::optional<QByteArray>, std::less<>> cache_;
  mutable bool complained_ = false;
  mutable bool loaded_ = false;
};

// Parses one stored value: a decimal 32-bit integer (signed, or unsigned up to
// 4294967295, which wraps as a DWORD does). Anything else: nothing.
std::optional<int> ParseSettingValue(QByteArrayView text);

}  // namespace mirevale::app
