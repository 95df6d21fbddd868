// Opening a desktop item as a desktop does: files and folders with the user's
// default application (xdg-open), launchers by their Exec line when they are
// marked executable, otherwise in the user's text editor. Nothing here goes
// through a shell.
#pragma once

#include <QString>
#include <QStringList>

namespace mirevale::app {

// Starts what opening `path` means; false with `error` set when nothing could
// be started.
bool OpenDesktopItem(const QString& path, QString* error);

// The command line of the default application for text files: the Exec line
// of the entry `xdg-mime query default text/plain` names, found in the
// applications folders, with `file` filled in. Empty when there is none.
QStringList TextEditorCommand(const QString& file);

}  // namespace mirevale::app
