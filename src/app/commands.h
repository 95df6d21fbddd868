// Command ids of the tray menu (shared with the settings window).
#pragma once

namespace mirevale::app {

enum Command : int {
  kCmdExit = 40001,
  kCmdMoreWallpapers = 40006,
  kCmdSettings = 40008,
  kCmdToggleIcons = 40009,
  kCmdToggleMute = 40010,
  kCmdIconSmoothing = 40012,
  kCmdStretch = 40014,
  kCmdFit = 40015,
  kCmdFill = 40016,
};

}  // namespace mirevale::app
