// Starting the player at log-in: an XDG autostart entry that runs it with "-d".
#pragma once

#include <QString>

namespace mirevale::app {

class Autorun {
 public:
  // `entryPath`: the .desktop file; `program`: the full path of the player.
  Autorun(QString entryPath, QString program);

  // $XDG_CONFIG_HOME/autostart/mirevale.desktop (default ~/.config/...).
  static QString DefaultEntryPath();

  // True when the entry's Exec value names this program after its first
  // character (in the normal form, after the opening quote).
  bool IsOn() const;
  bool Set() const;
  bool Clear() const;

  // The Exec value: "<program>" -d, quoted as desktop entries require.
  QString ExecLine() const;

 private:
  QString entryPath_;
  QString program_;
};

}  // namespace mirevale::app
