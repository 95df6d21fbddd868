/*
 * Holds the process's single log, made on first use, kept until exit.
 */
#include "app/player_log.h"

namespace mirevale::app {

gfx::Log& PlayerLog() {
  static gfx::Log log;
  return log;
}

}  // namespace mirevale::app
