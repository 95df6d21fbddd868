// Writes the bash, zsh and fish completions of `mirevale` from its command
// table at build time. Usage: make_completions OUT_DIR
#include <fstream>
#include <iostream>
#include <string>

#include "cli/command_table.h"

namespace {

using mirevale::cli::Commands;
using mirevale::cli::CommandSpec;
using mirevale::cli::GlobalOptions;
using mirevale::cli::kPlayCommand;
using mirevale::cli::OptionSpec;
using mirevale::cli::ValueKind;

// string_view has no operator+ with std::string, so pieces are turned into strings before they are
// joined.
std::string S(std::string_view v) { return std::string(v); }

// The command words (every command but play), blank-separated.
std::string CommandWords() {
  std::string words;
  for (const CommandSpec& c : Commands())
    if (c.name != kPlayCommand) words += (words.empty() ? "" : " ") + S(c.name);
  return words;
}

// Each option's name, followed by its alias when there is one: "--help" with alias "-h" gives
// "--help -h". withGlobal appends the global options; every caller passes it only for play.
std::string OptionWords(const CommandSpec& c, bool withGlobal) {
  std::string words;
  auto add = [&](const OptionSpec& o) {
    words += (words.empty() ? "" : " ") + S(o.name);
    if (!o.alias.empty()) words += " " + S(o.alias);
  };
  for (const OptionSpec& o : c.options) add(o);
  if (withGlobal)
    for (const OptionSpec& o : GlobalOptions()) add(o);
  return words;
}

// bash: what to offer for a value or operand of `kind`.
std::string BashValue(ValueKind kind, std::string_view choices) {
  // The helpers named here are the bash functions that Bash() writes at the top of the script.
  // Text and None offer nothing, because an empty COMPREPLY stops bash from completing.
  switch (kind) {
    case ValueKind::File:
    case ValueKind::Output: return "_mirevale_files";
    case ValueKind::Json: return "_mirevale_files '*.json'";
    // The bracket classes make the glob match any case of the extension, such as .dll, .DLL or
    // .Dll.
    case ValueKind::Dll: return "_mirevale_files '*.[dD][lL][lL]'";
    case ValueKind::Choice: return "_mirevale_words '" + S(choices) + "'";
    case ValueKind::Command: return "_mirevale_words '" + CommandWords() + "'";
    case ValueKind::Text:
    case ValueKind::None: break;
  }
  return "COMPREPLY=()";
}

// The script finds the command from word 1 and falls back to play. It then tries a value for the
// option just typed, keyed on "$cmd $prev", and returns when one matches. Otherwise it offers the
// command's option words for a "-" prefix, or its operand.
std::string Bash() {
  std::string s =
      "# bash completion for mirevale (written from its command table at build time)\n"
      "_mirevale_words() {\n"
      "  mapfile -t COMPREPLY < <(compgen -W \"$1\" -- \"$cur\")\n"
      "}\n"
      "_mirevale_files() {\n"
      "  compopt -o filenames 2>/dev/null\n"
      "  if [[ -n $1 ]]; then\n"
      "    mapfile -t COMPREPLY < <(compgen -d -- \"$cur\"; compgen -f -X \"!$1\" -- \"$cur\")\n"
      "  else\n"
      "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
      "  fi\n"
      "}\n"
      "_mirevale() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} cmd=play\n"
      "  COMPREPLY=()\n"
      "  if ((COMP_CWORD > 1)); then\n"
      "    case ${COMP_WORDS[1]} in\n"
      "      " + [] {
        // Command names joined with '|' make one case pattern, such as "a|b) cmd=...".
        std::string alts;
        for (const CommandSpec& c : Commands())
          if (c.name != kPlayCommand) alts += (alts.empty() ? "" : "|") + S(c.name);
        return alts;
      }() + ") cmd=${COMP_WORDS[1]} ;;\n"
      "    esac\n"
      "  fi\n"
      "  case \"$cmd $prev\" in\n";
  // Only options that take a value get an arm, and only the command's own options, not the global
  // ones. Each arm returns, so the option list below is not offered in place of the value.
  for (const CommandSpec& c : Commands())
    for (const OptionSpec& o : c.options)
      if (!o.value.empty()) s += "    \"" + S(c.name) + " " + S(o.name) + "\") " + BashValue(o.kind, o.choices) + "; return ;;\n";
  s += "  esac\n"
       "  case $cmd in\n";
  for (const CommandSpec& c : Commands()) {
    // Play also lists the global options. At word 1 it offers files together with the command
    // words.
    const bool play = c.name == kPlayCommand;
    s += "    " + S(c.name) + ")\n";
    s += "      if [[ $cur == -* ]]; then _mirevale_words '" + OptionWords(c, play) + "'\n";
    if (play) {
      // -O appends the command words after the file names that _mirevale_files already put in
      // COMPREPLY.
      s += "      elif ((COMP_CWORD == 1)); then\n"
           "        _mirevale_files; mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -W '" + CommandWords() +
           "' -- \"$cur\")\n";
    }
    // Without an operand there is no else branch, so a word not starting with '-' gets nothing.
    if (c.operand != ValueKind::None) s += "      else " + BashValue(c.operand, "") + "\n";
    s += "      fi ;;\n";
  }
  s += "  esac\n"
       "}\n"
       "complete -F _mirevale mirevale\n";
  return s;
}

// zsh's _arguments wants [, ], : and \ in descriptions escaped; the whole spec
// goes inside single quotes.
std::string ZshText(std::string_view text) {
  // A single quote becomes '\'' (close the quote, escape the quote, reopen the quote), because the
  // spec is inside single quotes. The listed characters get a backslash before them.
  std::string out;
  for (char ch : text) {
    if (ch == '[' || ch == ']' || ch == ':' || ch == '\\') out += '\\';
    if (ch == '\'') out += "'\\''";
    else out += ch;
  }
  return out;
}

// For _arguments, a parenthesised word list offers those words, and a lone space as the action
// shows the message but completes nothing.
std::string ZshAction(ValueKind kind, std::string_view choices) {
  switch (kind) {
    case ValueKind::File:
    case ValueKind::Output: return "_files";
    case ValueKind::Json: return "_files -g \"*.json\"";
    case ValueKind::Dll: return "_files -g \"*.(dll|DLL)\"";
    case ValueKind::Choice: return "(" + S(choices) + ")";
    case ValueKind::Command: return "(" + CommandWords() + ")";
    case ValueKind::Text:
    case ValueKind::None: break;
  }
  return " ";
}

// Builds "name[help]" plus ":value:action" when the option takes a value. For example, a Text
// option --fps with value N gives '--fps[help]:N: '.
std::string ZshOption(const OptionSpec& o) {
  std::string body = "[" + ZshText(o.help) + "]";
  if (!o.value.empty()) body += ":" + ZshText(o.value) + ":" + ZshAction(o.kind, o.choices);
  // {-h,--help} stays outside the quotes for the brace expansion.
  if (o.alias.empty()) return "'" + S(o.name) + body + "'";
  return "{" + S(o.alias) + "," + S(o.name) + "}'" + body + "'";
}

// When word 2 is a command, "shift words" and "CURRENT--" drop the program name, so _arguments
// sees the command in the command position. The play arm's optional first operand offers both
// commands and scene files.
std::string Zsh() {
  std::string s =
      "#compdef mirevale\n"
      "# zsh completion for mirevale (written from its command table at build time)\n"
      "_mirevale_commands() {\n"
      "  local -a commands\n"
      "  commands=(\n";
  for (const CommandSpec& c : Commands())
    if (c.name != kPlayCommand) s += "    '" + S(c.name) + ":" + ZshText(c.summary) + "'\n";
  s += "  )\n"
       "  _describe -t commands command commands\n"
       "}\n"
       "_mirevale_first() {\n"
       "  _alternative 'commands:command:_mirevale_commands' 'files:scene file:_files'\n"
       "}\n"
       "_mirevale() {\n"
       "  local cmd=play\n"
       "  if (( CURRENT > 2 )); then\n"
       "    case ${words[2]} in\n"
       "      " + [] {
         std::string alts;
         for (const CommandSpec& c : Commands())
           if (c.name != kPlayCommand) alts += (alts.empty() ? "" : "|") + S(c.name);
         return alts;
       }() + ") cmd=${words[2]}; shift words; (( CURRENT-- )) ;;\n"
       "    esac\n"
       "  fi\n"
       "  case $cmd in\n";
  for (const CommandSpec& c : Commands()) {
    const bool play = c.name == kPlayCommand;
    // With -s, single-letter options may be stacked in one word.
    s += "    " + S(c.name) + ")\n      _arguments -s";
    for (const OptionSpec& o : c.options) s += " \\\n        " + ZshOption(o);
    if (play)
      for (const OptionSpec& o : GlobalOptions()) s += " \\\n        " + ZshOption(o);
    if (play) s += " \\\n        '1:: :_mirevale_first'";
    else if (c.operand != ValueKind::None)
      s += " \\\n        '1:" + std::string(c.operand == ValueKind::Command ? "command" : "file") + ":" +
           ZshAction(c.operand, "") + "'";
    s += " ;;\n";
  }
  s += "  esac\n"
       "}\n"
       "_mirevale \"$@\"\n";
  return s;
}

std::string FishQuote(std::string_view text) {
  std::string out = "'";
  for (char ch : text) {
    if (ch == '\'' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "'";
}

// A "--" name becomes a long flag without the dashes ("--size" becomes -l size), and anything else
// becomes a short flag from the second character ("-o" becomes -s o). -x requires a value and
// offers no files; -r -F requires one and offers files.
std::string FishOption(const std::string& condition, const OptionSpec& o) {
  std::string line = "complete -c mirevale -n " + condition;
  auto flag = [](std::string_view name) {
    return name.starts_with("--") ? " -l " + S(name.substr(2)) : " -s " + S(name.substr(1));
  };
  line += flag(o.name);
  if (!o.alias.empty()) line += flag(o.alias);
  switch (o.kind) {
    case ValueKind::None: break;
    case ValueKind::Choice: line += " -x -a " + FishQuote(o.choices); break;
    case ValueKind::Text: line += " -x"; break;
    default: line += " -r -F"; break;
  }
  return line + " -d " + FishQuote(o.help) + "\n";
}

// "complete -f" turns off file completion by default. Play's lines apply only while no command
// word has been seen, and the command words are offered under the same condition.
std::string Fish() {
  const std::string words = CommandWords();
  const std::string none = "'not __fish_seen_subcommand_from " + words + "'";
  std::string s =
      "# fish completion for mirevale (written from its command table at build time)\n"
      "complete -c mirevale -f\n";
  for (const CommandSpec& c : Commands()) {
    const bool play = c.name == kPlayCommand;
    const std::string condition = play ? none : "'__fish_seen_subcommand_from " + S(c.name) + "'";
    if (!play) s += "complete -c mirevale -n " + none + " -a " + S(c.name) + " -d " + FishQuote(c.summary) + "\n";
    for (const OptionSpec& o : c.options) s += FishOption(condition, o);
    if (play)
      for (const OptionSpec& o : GlobalOptions()) s += FishOption(condition, o);
    // A Command operand offers the command words; any other operand turns file completion back on
    // with -F.
    if (c.operand == ValueKind::Command)
      s += "complete -c mirevale -n " + condition + " -a " + FishQuote(words) + "\n";
    else if (c.operand != ValueKind::None)
      s += "complete -c mirevale -n " + condition + " -F\n";
  }
  return s;
}

// The stream is closed before it is tested, so a failure while flushing the last bytes also
// counts. Binary mode keeps the line ends as plain '\n'.
bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) std::cerr << "make_completions: cannot write " << path << "\n";
  return bool(out);
}

}  // namespace

// Exit 2 means a wrong usage and 1 means a write failed. Each Write call comes before "&& ok", so
// all three files are attempted even after a failure.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_completions OUT_DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = Write(dir + "/mirevale.bash", Bash());
  ok = Write(dir + "/_mirevale", Zsh()) && ok;
  ok = Write(dir + "/mirevale.fish", Fish()) && ok;
  return ok ? 0 : 1;
}
