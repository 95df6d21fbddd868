/*
 * Keeps the values of one INI section in a cache and writes each change back to the file. The
 * first Get goes through Stored to Load, which reads the file once and caches every key line of
 * [Mirevale]; later reads come from the cache only. Each Set caches the value, then WriteText
 * reads the file afresh, replaces the first matching line or inserts one, and saves the whole file
 * through QSaveFile. ReadBounded turns an oversize file or one with NUL bytes into nothing, and
 * Complain reports only the first problem.
 */
#include "app/settings/settings_store.h"

#include "app/player_log.h"
#include "app/settings/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStandardPaths>

namespace mirevale::app {

namespace {

// Compared with the whole trimmed line, so "[mirevale]" or a header followed by a comment counts
// as another section.
constexpr char kSection[] = "[Mirevale]";
// The file's bytes, or nothing when it is missing, unreadable or too large to
// be ours. A file with NUL bytes is not text: treated the same way.
std::optional<QByteArray> ReadBounded(const QString& path, bool* corrupt = nullptr) {
  if (corrupt) *corrupt = false;
  std::optional<QByteArray> read = ReadRegularFile(path, kMaxSettingsBytes);
  // A missing or non-regular file gives nothing with `corrupt` still false, and WriteText relies
  // on that to tell it apart from a bad file.
  if (!read) return std::nullopt;
  QByteArray& bytes = *read;
  // A size above the limit means ReadRegularFile's extra byte was filled.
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
  // Drops the empty piece after a final newline, so "a=1\n" gives one line and each rewrite does
  // not add a blank line.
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
    // Any line starting with '[' ends our section unless it is exactly ours.
    if (t.startsWith('[')) {
      l.section = true;
      inOurs = (t == kSection);
    } else if (!t.isEmpty() && !t.startsWith(';') && !t.startsWith('#')) {
      qsizetype eq = t.indexOf('=');
      // Needs a non-empty key before '=', so "=5" counts as no key.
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

std::optional<int> ParseSettingValue(QByteArrayView text) {
  QByteArrayView t = text.trimmed();
  // Eleven characters fit "-2147483648", and longer text is rejected before parsing.
  if (t.isEmpty() || t.size() > 11) return std::nullopt;
  bool ok = false;
  qlonglong v = t.toLongLong(&ok, 10);
  if (!ok || v < INT32_MIN || v > UINT32_MAX) return std::nullopt;
  // E.g. "4294967295" passes the range check and becomes -1 through uint32_t.
  return static_cast<int>(static_cast<uint32_t>(v));
}

SettingsStore::SettingsStore(QString path) : path_(std::move(path)) {}

QString SettingsStore::DefaultPath() {
  // GenericConfigLocation follows $XDG_CONFIG_HOME and falls back to ~/.config.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/mirevale/settings.ini";
}

int SettingsStore::Get(const NumberSetting& s) const {
  const std::optional<QByteArray>& text = Stored(s.name);
  std::optional<int> v = text ? ParseSettingValue(*text) : std::nullopt;
  // E.g. "Frame rate on battery" (min 0, default 0) stored as "-5" reads 0.
  return v && *v >= s.min && *v <= s.max ? *v : s.defaultValue;
}

bool SettingsStore::Get(const FlagSetting& s) const {
  const std::optional<QByteArray>& text = Stored(s.name);
  std::optional<int> v = text ? ParseSettingValue(*text) : std::nullopt;
  return v ? *v != 0 : s.defaultValue;
}

int SettingsStore::Get(const WordSetting& s) const {
  const std::optional<QByteArray>& text = Stored(s.name);
  // Index 0 is also the fallback, so the search starts at 1: "all" gives 1, while "All" or
  // anything else gives 0.
  for (size_t i = 1; text && i < s.words.size(); ++i)
    if (*text == s.words[i]) return int(i);
  return 0;
}

QString SettingsStore::Get(const TextSetting& s) const {
  const std::optional<QByteArray>& text = Stored(s.name);
  if (!text) return {};
  return s.path ? QString::fromUtf8(QByteArray::fromPercentEncoding(*text)) : QString::fromUtf8(*text).trimmed();
}

void SettingsStore::Set(const NumberSetting& s, int value) {
  Store(s.name, QByteArray::number(value >= s.min && value <= s.max ? value : s.defaultValue));
}

void SettingsStore::Set(const FlagSetting& s, bool on) { Store(s.name, on ? "1" : "0"); }

void SettingsStore::Set(const WordSetting& s, int index) {
  Store(s.name, s.words[index >= 0 && size_t(index) < s.words.size() ? size_t(index) : 0]);
}

void SettingsStore::Set(const TextSetting& s, const QString& text) {
  Store(s.name, s.path ? text.toUtf8().toPercentEncoding("/") : text.toUtf8());
}

const std::optional<QByteArray>& SettingsStore::Stored(const char* name) const {
  if (!loaded_) Load();
  auto it = cache_.find(name);
  // An absent name is cached as nothing, so the returned reference to the map node stays valid and
  // the next lookup finds it.
  if (it == cache_.end()) it = cache_.emplace(QByteArray(name), std::nullopt).first;  // not in the file
  return it->second;
}

void SettingsStore::Store(const char* name, const QByteArray& text) {
  // The cache changes first, so a failed write still leaves the new value in effect for this run.
  cache_[QByteArray(name)] = text;
  WriteText(name, text);
}

void SettingsStore::Complain(const char* what) const {
  if (complained_) return;
  complained_ = true;
  Say(gfx::LogLevel::Warning, "the settings file " + path_.toStdString() + " " + what);
}

void SettingsStore::Load() const {
  // Set before reading, so an unreadable file is not read again on each Get.
  loaded_ = true;
  bool corrupt = false;
  std::optional<QByteArray> bytes = ReadBounded(path_, &corrupt);
  if (corrupt) Complain("is not a settings file (too large or binary); the defaults apply");
  if (!bytes) return;
  QList<QByteArray> lines = SplitLines(*bytes);
  QList<Line> kinds = Classify(lines);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!kinds[i].ours) continue;
    // A key line always holds an '=' after its key, and the value is everything after the first
    // one, so "Scene = a=b" stores "a=b".
    QByteArray t = lines[i].trimmed();
    // The first line of a name counts; a value set before the first read stays.
    cache_.try_emplace(kinds[i].key, t.sliced(t.indexOf('=') + 1).trimmed());
  }
}

bool SettingsStore::WriteText(const char* name, const QByteArray& text) {
  bool corrupt = false;
  std::optional<QByteArray> bytes = ReadBounded(path_, &corrupt);
  // The file exists but gave nothing and is not marked corrupt, meaning it is unreadable or not a
  // regular file, so it is not overwritten.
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
  // `replace` is the first line of this name in our section, `lastOfSection` the last key line in
  // any [Mirevale] block, and `section` the first such header.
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
    // E.g. ["[Mirevale]", "a=1", "", "[Other]"] gets the entry at index 2, above the blank line.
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
    // Each line, the last one included, ends with a single newline.
    written = out.write(l) == l.size() && out.write("\n") == 1;
  }
  if (written && out.commit()) return true;
  out.cancelWriting();
  Complain("cannot be written; changes last until the player ends");
  return false;
}

}  // namespace mirevale::app
