/*
 * Turns a desktop item into a detached process without going through a shell. Files and folders go
 * to xdg-open. Link launchers go to xdg-open with their URL, and executable Application launchers
 * run their own Exec command. Any other launcher opens in the default text editor, found by asking
 * xdg-mime for the text/plain default and expanding that entry's Exec line with the file. Start is
 * where every launch happens and where a failed start writes its message.
 */
#include "app/icons/icon_launch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

#include "app/icons/icon_desktop_entry.h"

namespace mirevale::app {

namespace {

// How long xdg-mime may take before the editor counts as unknown.
constexpr int kQueryTimeoutMs = 3000;

// The first element is the program and the rest are passed as separate arguments. The child is
// detached, so it is not tied to the player and outlives it. An empty command returns false
// without touching `error`.
bool Start(const QStringList& command, const QString& workingDir, QString* error) {
  if (command.isEmpty()) return false;
  if (QProcess::startDetached(command.front(), command.mid(1), workingDir)) return true;
  *error = "cannot start " + command.front();
  return false;
}

std::optional<DesktopEntry> ReadEntry(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  // At most one byte past kMaxDesktopEntryBytes is read, so an oversized file is never read whole.
  // The system locale name (such as "de_DE") selects localized keys.
  return ParseDesktopEntry(f.read(kMaxDesktopEntryBytes + 1), QLocale().name());
}

// Used for launchers that must not run. The editor starts in the home folder.
bool OpenAsText(const QString& path, QString* error) {
  QStringList command = TextEditorCommand(path);
  if (command.isEmpty()) {
    *error = "no text editor is set as the default for text files";
    return false;
  }
  return Start(command, QDir::homePath(), error);
}

}  // namespace

QStringList TextEditorCommand(const QString& file) {
  QProcess query;
  query.start("xdg-mime", {"query", "default", "text/plain"});
  // On timeout the process is killed and waited for, so no running child is left behind. The empty
  // result then means "no editor".
  if (!query.waitForFinished(kQueryTimeoutMs)) {
    query.kill();
    query.waitForFinished();
    return {};
  }
  QString id = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
  // A desktop file id is a plain name; anything like a path is not one.
  if (!id.endsWith(".desktop") || id.contains('/')) return {};
  // Searches the applications folders in QStandardPaths order (the user's own before the system
  // ones). The result is empty when no folder has the id.
  QString entryPath = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
  if (entryPath.isEmpty()) return {};
  std::optional<DesktopEntry> entry = ReadEntry(entryPath);
  if (!entry) return {};
  // An Exec line that SplitExec rejects gives an empty list, the same as having no editor.
  return SplitExec(entry->exec, file).value_or(QStringList{});
}

bool OpenDesktopItem(const QString& path, QString* error) {
  QFileInfo info(path);
  // The item may have gone between the last scan and this open.
  if (!info.exists()) {
    *error = path + " no longer exists";
    return false;
  }
  // Only a regular file is taken as a launcher; a folder whose name ends in ".desktop" goes to
  // xdg-open like any folder.
  if (info.isFile() && path.endsWith(".desktop")) {
    // A launcher starts a program only when its owner marked it executable;
    // anything else could be a file dropped here by someone else.
    if (!info.isExecutable()) return OpenAsText(path, error);
    std::optional<DesktopEntry> entry = ReadEntry(path);
    // An entry that cannot be parsed is shown as text rather than run.
    if (!entry) return OpenAsText(path, error);
    // An address starting with "-" would read as an option of xdg-open.
    if (entry->type == "Link" && !entry->url.isEmpty() && !entry->url.startsWith('-')) return Start({"xdg-open", entry->url}, QDir::homePath(), error);
    // Anything else lands here, for example a Directory entry or a Link whose URL is empty or
    // starts with "-".
    if (entry->type != "Application") return OpenAsText(path, error);
    std::optional<QStringList> command = SplitExec(entry->exec);
    if (!command) {
      *error = path + ": its Exec line cannot be read";
      return false;
    }
    // The entry's own working folder when it names one, otherwise home.
    QString workingDir = entry->workingDir.isEmpty() ? QDir::homePath() : entry->workingDir;
    return Start(*command, workingDir, error);
  }
  // A plain file or folder opens with its parent folder as the working folder.
  return Start({"xdg-open", path}, info.absolutePath(), error);
}

}  // namespace mirevale::app
