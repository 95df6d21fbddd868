#include "app/settings/settings_store.h"

#include "app/settings/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStandardPaths>
#include <iostream>

namespace mirevale::app {

namespace {

constexpr SettingInfo kInfo[kSettingCount] = {
    {"\"Sleep time\"", 1},     {"\"PicPos\"", 2}, {"\"Icon smoothing\"", 0},
    {"\"Mute\"", 1},           {"\"Language\"", kLanguageUnset},
    {"\"Sound Volume\"", 100},
};

constexpr char kSection[] = "[Mirevale]";
constexpr char kShowDialog[] = "Show dialog";
constexpr char kScene[] = "Scene";
constexpr char kOutput[] = "Output";
constexpr char kShowIcons[] = "Show desktop icons";
constexpr char kMonitors[] = "Monitors";
constexpr char kPauseOnBattery[] = "Pause on battery";
constexpr char kBatteryFrameRate[] = "Frame rate on battery";
constexpr char kPauseSoundsCovered[] = "Pause sounds when covered";

// The file's bytes, or nothing when it is missing, unreadable or too large to
// be ours. A file with NUL bytes is not text: treated the same way.
std::optional<QByteArray> ReadBounded(const QString& path, bool* corrupt = nullptr) {
  if (corrupt) *corrupt = false;
  std::optional<QByteArray> read = ReadRegularFile(path, kMaxSettingsBytes);
  if (!read) return std::nullopt;
  QByteArray& bytes = *read;
  if (bytes.size() > kMaxSettingsBytes || bytes.contains('\0')) {
    if (corrupt) *corrupt = true;
    return std::nullopt;
  }
  return bytes;
}

struct Line {
  QByteArray key;  // trimmed; empty for sections, comments and blank lines
  bool section = false;
  bool ours = false;  // a key line inside our section
};

QList<QByteArray> SplitLines(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QByteArray& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  return lines;
}

// Classifies every line, tracking which section it is in.
QList<Line> Classify(const QList<QByteArray>& lines) {
  QList<Line> out;
  bool inOurs = false;
  for (const QByteArray& raw : lines) {
    Line l;
    QByteArray t = raw.trimmed();
    if (t.startsWith('[')) {
      l.section = true;
      inOurs = (t == kSection);
    } else if (!t.isEmpty() && !t.startsWith(';') && !t.startsWith('#')) {
      qsizetype eq = t.indexOf('=');
      if (eq > 0) {
        l.key = t.left(eq).trimmed();
        l.ours = inOurs;
      }
    }
    out.push_back(l);
  }
  return out;
}

}  // namespace

const SettingInfo& Info(Setting s) { return kInfo[static_cast<int>(s)]; }

std::optional<int> ParseSettingValue(QByteArrayView text) {
  QByteArrayView t = text.trimmed();
  if (t.isEmpty() || t.size() > 11) return std::nullopt;
  bool ok = false;
  qlonglong v = t.toLongLong(&ok, 10);
  if (!ok || v < INT32_MIN || v > UINT32_MAX) return std::nullopt;
  return static_cast<int>(static_cast<uint32_t>(v));
}

SettingsStore::SettingsStore(QString path) : path_(std::move(path)) {}

QString SettingsStore::DefaultPath() {
  // GenericConfigLocation follows $XDG_CONFIG_HOME and falls back to ~/.config.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/mirevale/settings.ini";
}

int SettingsStore::Get(Setting s) {
  auto& slot = cache_[static_cast<int>(s)];
  if (!slot) slot = ReadValue(Info(s).name).value_or(Info(s).defaultValue);
  return *slot;
}

void SettingsStore::Set(Setting s, int value) {
  cache_[static_cast<int>(s)] = value;
  WriteValue(Info(s).name, value);
}

bool SettingsStore::ShowDialog() const {
  std::optional<int> v = ReadValue(kShowDialog);
  return !v || *v != 0;
}

void SettingsStore::SetShowDialog(bool show) { WriteValue(kShowDialog, show ? 1 : 0); }

bool SettingsStore::ShowIcons() const {
  std::optional<int> v = ReadValue(kShowIcons);
  return !v || *v != 0;
}

void SettingsStore::SetShowIcons(bool show) { WriteValue(kShowIcons, show ? 1 : 0); }

bool SettingsStore::AllMonitors() const { return ReadText(kMonitors) == QByteArray("all"); }

void SettingsStore::SetAllMonitors(bool all) { WriteText(kMonitors, all ? "all" : "primary"); }

QString SettingsStore::Output() const { return QString::fromUtf8(ReadText(kOutput).value_or(QByteArray())).trimmed(); }

bool SettingsStore::PauseOnBattery() const { return ReadValue(kPauseOnBattery).value_or(0) != 0; }

void SettingsStore::SetPauseOnBattery(bool on) { WriteValue(kPauseOnBattery, on ? 1 : 0); }

int SettingsStore::BatteryFrameRate() const {
  int fps = ReadValue(kBatteryFrameRate).value_or(0);
  return fps > 0 ? fps : 0;
}

void SettingsStore::SetBatteryFrameRate(int fps) { WriteValue(kBatteryFrameRate, fps > 0 ? fps : 0); }

bool SettingsStore::PauseSoundsWhenCovered() const { return ReadValue(kPauseSoundsCovered).value_or(0) != 0; }

void SettingsStore::SetPauseSoundsWhenCovered(bool on) { WriteValue(kPauseSoundsCovered, on ? 1 : 0); }

QString SettingsStore::Scene() const {
  std::optional<QByteArray> text = ReadText(kScene);
  return text ? QString::fromUtf8(QByteArray::fromPercentEncoding(*text)) : QString();
}

void SettingsStore::SetScene(const QString& path) { WriteText(kScene, path.toUtf8().toPercentEncoding("/")); }

std::optional<int> SettingsStore::ReadValue(const char* name) const {
  std::optional<QByteArray> text = ReadText(name);
  return text ? ParseSettingValue(*text) : std::nullopt;
}

bool SettingsStore::WriteValue(const char* name, int value) { return WriteText(name, QByteArray::number(value)); }

void SettingsStore::Complain(const char* what) const {
  if (complained_) return;
  complained_ = true;
  std::cerr << "mirevale: the settings file " << path_.toStdString() << " " << what << "\n";
}

std::optional<QByteArray> SettingsStore::ReadText(const char* name) const {
  bool corrupt = false;
  std::optional<QByteArray> bytes = ReadBounded(path_, &corrupt);
  if (corrupt) Complain("is not a settings file (too large or binary); the defaults apply");
  if (!bytes) return std::nullopt;
  QList<QByteArray> lines = SplitLines(*bytes);
  QList<Line> kinds = Classify(lines);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!kinds[i].ours || kinds[i].key != name) continue;
    QByteArray t = lines[i].trimmed();
    return t.sliced(t.indexOf('=') + 1).trimmed();
  }
  return std::nullopt;
}

bool SettingsStore::WriteText(const char* name, const QByteArray& text) {
  bool corrupt = false;
  std::optional<QByteArray> bytes = ReadBounded(path_, &corrupt);
  if (!bytes && !corrupt && QFile::exists(path_)) {
    Complain("cannot be read; changes last until the player ends");
    return false;  // leave it alone
  }
  if (corrupt) {
    // Keep what the user had beside the new file instead of losing it.
    QFile::remove(path_ + ".corrupt");
    QFile::rename(path_, path_ + ".corrupt");
  }
  QList<QByteArray> lines = bytes ? SplitLines(*bytes) : QList<QByteArray>{};
  QList<Line> kinds = Classify(lines);

  const QByteArray entry = QByteArray(name) + '=' + text;
  qsizetype replace = -1, lastOfSection = -1, section = -1;
  bool inOurs = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (kinds[i].section) {
      inOurs = lines[i].trimmed() == kSection;
      if (inOurs && section < 0) section = i;
      continue;
    }
    if (!inOurs) continue;
    if (!kinds[i].key.isEmpty()) lastOfSection = i;
    if (kinds[i].ours && kinds[i].key == name && replace < 0) replace = i;
  }
  if (replace >= 0) {
    lines[replace] = entry;
  } else if (section >= 0) {
    lines.insert((lastOfSection >= 0 ? lastOfSection : section) + 1, entry);
  } else {
    lines.push_back(kSection);
    lines.push_back(entry);
  }

  QDir().mkpath(QFileInfo(path_).absolutePath());
  // Written beside and renamed over: a failure leaves the old file whole.
  QSaveFile out(path_);
  bool written = out.open(QIODevice::WriteOnly);
  for (const QByteArray& l : lines) {
    if (!written) break;
    written = out.write(l) == l.size() && out.write("\n") == 1;
  }
  if (written && out.commit()) return true;
  out.cancelWriting();
  Complain("cannot be written; changes last until the player ends");
  return false;
}

}  // namespace mirevale::app
