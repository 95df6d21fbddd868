// Every command and option of `mirevale`, in one table. The parsers accept only
// what it lists, --help and `help COMMAND` print it, the shell completions are
// generated from it, and a test holds the manual page to it, so none of them can
// name an option the others lack.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace mirevale::cli {

// What a value or an operand is, for completion: which files fit, a fixed list
// of words, or free text.
enum class ValueKind {
  None,      // a flag; for operands: the command takes none
  Text,      // free text (a size, a number, a time)
  File,      // any file
  Json,      // a JSON scene
  Dll,       // a Windows DLL
  Output,    // a file or folder to write
  Choice,    // one of `choices`
  Command,   // a command name (`help COMMAND`)
};

struct OptionSpec {
  std::string_view name;     // "--size"
  std::string_view alias;    // "-h", or empty
  std::string_view value;    // "WxH"; empty for a flag
  ValueKind kind = ValueKind::None;
  std::string_view choices;  // blank-separated, for ValueKind::Choice
  std::string_view help;     // one line
};

struct CommandSpec {
  // The word typed after `mirevale`; "play" is the command without a word
  // (`mirevale [FILE]`) and is named only by `help play` and the manual page.
  std::string_view name;
  std::string_view synopsis;  // everything after "mirevale "
  std::string_view summary;   // one line
  ValueKind operand = ValueKind::None;
  int maxOperands = 0;
  std::span<const OptionSpec> options;
};

inline constexpr std::string_view kPlayCommand = "play";

std::span<const CommandSpec> Commands();
// --help and --version, accepted in place of a command.
std::span<const OptionSpec> GlobalOptions();
// The command named `name`, or nullptr.
const CommandSpec* FindCommand(std::string_view name);
// The option of `command` called `name` (or by its alias), or nullptr.
const OptionSpec* FindOption(const CommandSpec& command, std::string_view name);

// "0.1.0": the version of this build.
std::string_view Version();

// `mirevale --help`: every command's synopsis and summary.
std::string HelpText();
// `mirevale help COMMAND`: its synopsis, summary and options.
std::string CommandHelpText(const CommandSpec& command);
// One line for standard error after a wrong option: "usage: mirevale ...".
std::string UsageLine(const CommandSpec& command);

}  // namespace mirevale::cli
