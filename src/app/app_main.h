// The `mirevale` play mode and its control commands.
#pragma once

#include <string>

namespace mirevale::app {

// mirevale [FILE] [-d] [--window] [--size WxH]. Returns the exit code.
int RunPlayer(int argc, char** argv, const std::string& program);

// mirevale stop | resume | quit: asks the running player. 0 when it answered,
// 1 when no player of this user runs.
int RunControl(const std::string& request, int argc, char** argv);

}  // namespace mirevale::app
