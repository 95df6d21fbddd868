// The player's one log: its own messages, and (handed to the device when it is
// made) what the device, the resource store and the scene report. One player
// runs per process, so the log is the process's; the sink writes to stderr.
#pragma once

#include <string_view>

#include "gfx/log.h"

namespace mirevale::app {

gfx::Log& PlayerLog();

// Says `text` in the player's log at `level` (the terminal shows "mirevale: TEXT").
inline void Say(gfx::LogLevel level, std::string_view text) { PlayerLog().Say(level, text); }

}  // namespace mirevale::app
