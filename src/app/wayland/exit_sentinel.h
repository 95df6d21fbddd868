// Qt's Wayland platform ends the process with _exit() the moment the
// compositor goes away: no destructor and no atexit handler runs, so the
// control socket and the music folder would stay in $XDG_RUNTIME_DIR. A small
// process forked at start stays behind for that moment and removes them.
#pragma once

#include <string>

namespace mirevale::app {

// Forks the sentinel. Call once, before any thread, connection or window
// exists (the child keeps no descriptor but its pipe). False when it could
// not be started (the player runs on without it).
bool StartExitSentinel();

// Once this process is gone, `path` is removed if it is still the file this
// process made (same inode as now): a socket (and its folder, when empty),
// or a folder with all it holds. Removed by the process itself, it stays so.
// Does nothing without a sentinel.
void RemoveAfterExit(const std::string& path);

}  // namespace mirevale::app
