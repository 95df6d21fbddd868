// The `mirevale` subcommands that need no display.
#pragma once

#include <string>
#include <vector>

namespace mirevale::cli {

// Each returns the process exit code; errors go to stderr.
int Dump(const std::vector<std::string>& args);
int Build(const std::vector<std::string>& args);
int Pack(const std::vector<std::string>& args, const std::string& selfPath);

// The text every unreadable document is reported with, then the detail.
inline constexpr char kWrongFormat[] = "Cannot open file: Wrong file format.";

}  // namespace mirevale::cli
