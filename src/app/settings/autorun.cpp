#include "app/settings/autorun.h"

#include "app/settings/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace mirevale::app {

namespace {

// An autostart entry is a few hundred bytes; a larger file is not one of ours.
constexpr qint64 kMaxEntryBytes = 16 * 1024;

// Inside a quoted Exec argument ", `, $ and \ take a backslash; then the
// desktop-entry string level doubles every backslash, and % is doubled as the
// field-code escape.
QString QuoteForExec(const QString& path) {
  QString arg;
  for (QChar c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') arg += '\\';
    arg += c;
  }
  arg.replace("\\", "\\\\");
  arg.replace("%", "%%");
  return arg;
}

}  // namespace

Autorun::Autorun(QString entryPath, QString program)
    : entryPath_(std::move(entryPath)), program_(std::move(program)) {}

QString Autorun::DefaultEntryPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/autostart/mirevale.desktop";
}

QString Autorun::ExecLine() const { return '"' + QuoteForExec(program_) + "\" -d"; }

bool Autorun::IsOn() const {
  std::optional<QByteArray> read = ReadRegularFile(entryPath_, kMaxEntryBytes);
  if (!read || read->size() > kMaxEntryBytes) return false;
  const QByteArray& bytes = *read;
  const QString quoted = QuoteForExec(program_);
  for (const QByteArray& raw : bytes.split('\n')) {
    QString line = QString::fromUtf8(raw).trimmed();
    if (!line.startsWith("Exec=")) continue;
    return line.mid(5).indexOf(quoted) > 0;
  }
  return false;
}

bool Autorun::Set() const {
  QDir().mkpath(QFileInfo(entryPath_).absolutePath());
  QSaveFile out(entryPath_);
  if (!out.open(QIODevice::WriteOnly)) return false;
  QByteArray text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Mirevale\n"
      "Comment=Animated desktop background\n"
      "Icon=" MIREVALE_APP_ID "\n"
      "Exec=" + ExecLine().toUtf8() + "\n"
      "Terminal=false\n"
      "X-GNOME-Autostart-enabled=true\n";
  out.write(text);
  return out.commit();
}

bool Autorun::Clear() const { return !QFile::exists(entryPath_) || QFile::remove(entryPath_); }

}  // namespace mirevale::app
