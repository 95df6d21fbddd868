/*
 * Parses a command's arguments against its table entry and reports a wrong command line. ParseArgs
 * walks the arguments once and sorts each one into operands, flags or values. Flags and values are
 * keyed by the option's table name, so an alias and its full name land in the same entry. On
 * failure it leaves a message in *error, which UsageError then prints with the usage line.
 */
#include "cli/option_parser.h"

#include <iostream>

namespace mirevale::cli {

std::string ParsedArgs::Value(const std::string& name, const std::string& fallback) const {
  auto it = values.find(name);
  return it == values.end() ? fallback : it->second;
}

std::optional<ParsedArgs> ParseArgs(const CommandSpec& command, const std::vector<std::string>& args,
                                    std::string* error) {
  ParsedArgs parsed;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-", any word not starting with '-', and everything after "--" is an operand, counted
    // against maxOperands: with maxOperands 1, a second operand fails.
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      if (int(parsed.operands.size()) >= command.maxOperands) {
        *error = command.maxOperands == 0 ? "takes no operand, not \"" + a + "\""
                                          : "one operand only; \"" + a + "\" is one too many";
        return std::nullopt;
      }
      parsed.operands.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // Only long options split at '=': "--time=3" looks up "--time" with value "3", while "-o=x" is
    // looked up whole and is unknown.
    const size_t eq = a.starts_with("--") ? a.find('=') : std::string::npos;
    const std::string name = a.substr(0, eq);
    const OptionSpec* option = FindOption(command, name);
    if (!option) {
      *error = "unknown option \"" + name + "\"";
      return std::nullopt;
    }
    const std::string key(option->name);
    if (option->value.empty()) {
      if (eq != std::string::npos) {
        *error = key + " takes no value";
        return std::nullopt;
      }
      parsed.flags.insert(key);
    } else if (eq != std::string::npos) {
      parsed.values[key] = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken even if it starts with '-': "-o --demo" sets -o to "--demo".
      parsed.values[key] = args[++i];
    } else {
      *error = key + " needs a value (" + std::string(option->value) + ")";
      return std::nullopt;
    }
  }
  return parsed;
}

// The message line is printed only when there is an error; an empty error prints just the usage
// line. The result is always 2.
int UsageError(const CommandSpec& command, const std::string& error) {
  if (!error.empty()) {
    std::cerr << "mirevale";
    if (command.name != kPlayCommand) std::cerr << " " << command.name;
    std::cerr << ": " << error << "\n";
  }
  std::cerr << UsageLine(command) << "\n";
  return 2;
}

}  // namespace mirevale::cli
