// Reads a command's arguments by its entry in the command table: an option the
// table does not list for the command is an error, so the table stays the
// whole truth about what each command accepts.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/command_table.h"

namespace mirevale::cli {

struct ParsedArgs {
  std::set<std::string> flags;                // flags given, by their table name
  std::map<std::string, std::string> values;  // option (table name) -> its value; the last one given wins
  std::vector<std::string> operands;

  bool Has(const std::string& name) const { return flags.count(name) || values.count(name); }
  // The value of `name`, or `fallback` when it was not given.
  std::string Value(const std::string& name, const std::string& fallback = "") const;
};

// "--opt VALUE" and "--opt=VALUE" both work; after "--" every argument is an
// operand. Nothing with *error saying what is wrong ("unknown option \"--x\"").
std::optional<ParsedArgs> ParseArgs(const CommandSpec& command, const std::vector<std::string>& args,
                                    std::string* error);

// The message and exit code for a wrong command line: "mirevale NAME: ERROR"
// (when there is one) and the command's usage line on standard error; 2.
int UsageError(const CommandSpec& command, const std::string& error);

}  // namespace mirevale::cli
