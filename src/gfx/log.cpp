#include "gfx/log.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace mirevale::gfx {

namespace {

// systemd sets JOURNAL_STREAM ("device:inode") for a service whose stderr is
// the journal; a "<N>" in front of a line is then taken as its priority, not
// shown. Children inherit the variable, so stderr must still be that stream.
bool StderrIsJournal() {
  const char* stream = std::getenv("JOURNAL_STREAM");
  unsigned long long dev = 0, ino = 0;
  struct stat st {};
  return stream && std::sscanf(stream, "%llu:%llu", &dev, &ino) == 2 && fstat(2, &st) == 0 && st.st_dev == dev &&
         st.st_ino == ino;
}

int SyslogPriority(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return 6;
    case LogLevel::Warning: return 4;
    case LogLevel::Error: return 3;
  }
  return 6;
}

}  // namespace

void WriteToStderr(LogLevel level, std::string_view text) {
  if (StderrIsJournal()) std::fprintf(stderr, "<%d>", SyslogPriority(level));
  std::fprintf(stderr, "mirevale: %.*s\n", int(text.size()), text.data());
}

Log::Log() : sink_(WriteToStderr) {}

void Log::Problem(std::string_view text, LogLevel level) {
  if (seen_.contains(text)) return;
  seen_.emplace(text);
  problems_.emplace_back(text);
  if (sink_) sink_(level, text);
}

void Log::Say(LogLevel level, std::string_view text) {
  if (sink_) sink_(level, text);
}

bool Log::Mentions(std::string_view part) const {
  for (const std::string& p : problems_)
    if (p.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace mirevale::gfx
