// The `mirevale` play mode and its control commands.
#pragma once

#include <string>

namespace mirevale::app {

// mirevale [FILE] [-d] [--window] [--size WxH] [--common-res DLL]. Returns the
// exit code. `lastScene`: play the scene played last, whatever the arguments
// (the `settings` command starting a player).
int RunPlayer(int argc, char** argv, const std::string& program, bool lastScene = false);

// mirevale settings: opens the running player's settings window, or starts a
// player with the scene played last when none runs.
int RunSettings(int argc, char** argv, const std::string& program);

// mirevale stop | resume | quit: asks the running player. 0 when it answered,
// 1 when no player of this user runs.
int RunControl(const std::string& request, int argc, char** argv);

}  // namespace mirevale::app
