#include "gfx/log.h"

#include <cstdio>

namespace mirevale::gfx {

Log::Log()
    : sink_([](std::string_view text) { std::fprintf(stderr, "mirevale: %.*s\n", int(text.size()), text.data()); }) {}

void Log::Problem(std::string_view text) {
  if (seen_.contains(text)) return;
  seen_.emplace(text);
  problems_.emplace_back(text);
  if (sink_) sink_(text);
}

bool Log::Mentions(std::string_view part) const {
  for (const std::string& p : problems_)
    if (p.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace mirevale::gfx
