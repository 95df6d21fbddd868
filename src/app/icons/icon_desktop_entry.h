// Desktop entry files (".desktop" launchers): the few keys a desktop needs to
// show and start one, and the Exec line split into a program and arguments
// as the desktop entry rules say, never through a shell.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace mirevale::app {

// Largest launcher that is read; a bigger file is not a launcher.
inline constexpr qint64 kMaxDesktopEntryBytes = 256 * 1024;

struct DesktopEntry {
  QString type;  // "Application", "Link", "Directory"...
  QString name;  // the localised name when the locale has one
  QString icon;  // a theme icon name or an absolute path
  QString exec;  // the Exec value, escapes of the value form resolved
  QString url;   // for links
  QString workingDir;  // the Path key
};

// Reads the "Desktop Entry" group of a launcher's bytes; `locale` like
// "de_DE" picks Name[de_DE], then Name[de], then Name. Nothing when the
// bytes are not a desktop entry (no group, not UTF-8, no name).
std::optional<DesktopEntry> ParseDesktopEntry(QByteArrayView bytes, const QString& locale);

// The Exec line as program and arguments: quoting and its escapes resolved,
// "%%" made "%", file and URL codes (%f %F %u %U) replaced by `file` (its
// file:// address for %u %U) or dropped when `file` is empty, other codes
// dropped. Without a file code, `file` is appended. Nothing when the line is
// empty or its quoting is broken.
std::optional<QStringList> SplitExec(const QString& exec, const QString& file = {});

}  // namespace mirevale::app
