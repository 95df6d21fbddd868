// The command table against what users read and type: the manual page lists
// the same commands and options, --help shows every option, the parser reads
// what the table says, and the generated completions complete it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "cli/command_table.h"
#include "cli/option_parser.h"

namespace mirevale::cli {
namespace {

using Options = std::map<std::string, std::set<std::string>>;

// A file that cannot be opened gives an empty text, which then fails the comparisons that use it.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Options named on the line after each ".TP" of the manual page, by the ".SS"
// subsection of COMMANDS they stand in ("" for the OPTIONS section).
Options ManualPageOptions(const std::string& text, std::set<std::string>* commands) {
  // afterTP holds only for the line right after a ".TP". Only that line is searched for option
  // names.
  Options found;
  std::istringstream lines(text);
  std::string line, section, command;
  bool afterTP = false;
  // troff writes hyphens as \-. The pattern takes one or two of them at the start of a line or
  // after a blank or a quote, then a name. For example, \-\-picture\-position is captured whole
  // and becomes --picture-position.
  const std::regex option(R"((?:^|[\s"])((?:\\-){1,2}[a-z][a-z\\-]*))");
  while (std::getline(lines, line)) {
    if (line.starts_with(".SH ")) {
      section = line.substr(4);
      command.clear();
    } else if (line.starts_with(".SS ") && section == "COMMANDS") {
      command = line.substr(4);
      commands->insert(command);
      // A command with no options still gets an entry, so it compares equal to the table's empty
      // set.
      found[command];
    } else if (afterTP && (section == "COMMANDS" || section == "OPTIONS") && line.starts_with(".B")) {
      for (std::sregex_iterator it(line.begin(), line.end(), option), end; it != end; ++it) {
        std::string name = std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-");
        found[section == "OPTIONS" ? "" : command].insert(name);
      }
    }
    afterTP = line == ".TP";
  }
  return found;
}

// Each command keeps its own option set. Global options, with their aliases, go under the empty
// key, just as the manual's OPTIONS section does.
Options TableOptions() {
  Options table;
  for (const CommandSpec& c : Commands()) {
    auto& names = table[std::string(c.name)];
    for (const OptionSpec& o : c.options) names.insert(std::string(o.name));
  }
  for (const OptionSpec& o : GlobalOptions()) {
    table[""].insert(std::string(o.name));
    if (!o.alias.empty()) table[""].insert(std::string(o.alias));
  }
  return table;
}

TEST(CommandLine, ManualPageListsTheCommandsAndOptionsOfTheTable) {
  std::set<std::string> pageCommands;
  Options page = ManualPageOptions(ReadText(MIREVALE_SOURCE_DIR "/resources/man/mirevale.1"), &pageCommands);
  std::set<std::string> tableCommands;
  for (const CommandSpec& c : Commands()) tableCommands.insert(std::string(c.name));
  EXPECT_EQ(pageCommands, tableCommands);
  Options table = TableOptions();
  for (const auto& [command, names] : table) {
    // page[command] inserts an empty set for a command the page lacks, so that shows up as a
    // mismatch rather than a crash.
    EXPECT_EQ(page[command], names) << "command \"" << command << "\"";
  }
}

TEST(CommandLine, HelpShowsEveryCommandAndOption) {
  const std::string help = HelpText();
  for (const CommandSpec& c : Commands()) {
    // Every command except kPlayCommand must appear in the overall help as "mirevale <name>".
    if (c.name != kPlayCommand) {
      EXPECT_NE(help.find("mirevale " + std::string(c.name)), std::string::npos) << c.name;
    }
    const std::string own = CommandHelpText(c);
    for (const OptionSpec& o : c.options) {
      // The synopsis is written by hand; the option must be in it, and so in --help.
      EXPECT_NE(std::string(c.synopsis).find(o.name), std::string::npos) << c.name << " " << o.name;
      // The trailing space requires the option to stand as a whole word in the command's help, not
      // only as the start of a longer option.
      EXPECT_NE(own.find(std::string(o.name) + " "), std::string::npos) << c.name << " " << o.name;
    }
  }
  for (const OptionSpec& o : GlobalOptions()) EXPECT_NE(help.find(o.name), std::string::npos) << o.name;
}

TEST(CommandLine, ParsesByTheTable) {
  struct Case {
    const char* command;
    std::vector<std::string> args;
    const char* error;  // empty: parses
    std::map<std::string, std::string> values;
    std::vector<std::string> operands;
  };
  // These cases show the parser's rules: a value after the first '=' is taken whole, so "1x1=2"
  // survives. A value may start with '-', as "-1" does. After "--", every word is an operand.
  const Case cases[] = {
      {"render", {"in.dds", "--size", "64x32", "-o", "out.png"}, "", {{"--size", "64x32"}, {"-o", "out.png"}}, {"in.dds"}},
      {"render", {"--size=64x32", "--demo", "-o", "x.png"}, "", {{"--size", "64x32"}, {"-o", "x.png"}}, {}},
      {"render", {"--time", "-1", "--demo", "-o", "x.png"}, "", {{"--time", "-1"}, {"-o", "x.png"}}, {}},
      {"render", {"-o", "x.png", "--", "-odd name.dds"}, "", {{"-o", "x.png"}}, {"-odd name.dds"}},
      {"render", {"--", "a.dds", "-o"}, "\"-o\" is one too many", {}, {}},
      {"render", {"--bogus", "-o", "x.png"}, "unknown option \"--bogus\"", {}, {}},
      {"render", {"--size=1x1=2", "--demo"}, "", {{"--size", "1x1=2"}}, {}},
      {"render", {"a.dds", "b.dds"}, "\"b.dds\" is one too many", {}, {}},
      {"render", {"--demo", "--size"}, "--size needs a value (WxH)", {}, {}},
      {"render", {"--demo=yes"}, "--demo takes no value", {}, {}},
      {"dump", {"--with-data", "f.dds"}, "", {}, {"f.dds"}},
      {"dump", {"f.dds", "-o", "x"}, "unknown option \"-o\"", {}, {}},
      {"play", {"-d"}, "", {}, {}},
      {"play", {"--window", "--size", "640x480", "scene.dds"}, "", {{"--size", "640x480"}}, {"scene.dds"}},
      {"stop", {"now"}, "takes no operand", {}, {}},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<ParsedArgs> parsed = ParseArgs(*FindCommand(c.command), c.args, &error);
    const std::string where = std::string(c.command) + " " + (c.args.empty() ? "" : c.args[0]);
    // A non-empty error text means the case must be refused with an error that contains it.
    if (*c.error) {
      EXPECT_FALSE(parsed) << where;
      EXPECT_NE(error.find(c.error), std::string::npos) << where << ": " << error;
      continue;
    }
    ASSERT_TRUE(parsed) << where << ": " << error;
    EXPECT_EQ(parsed->values, c.values) << where;
    EXPECT_EQ(parsed->operands, c.operands) << where;
  }
}

// Runs `command` in a shell and returns what it printed.
std::string Output(const std::string& command) {
  std::string out;
  // Only standard output is read. The callers append 2>&1, so shell errors also end up in the
  // compared text.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// Output is compared as a set of whitespace-separated words, so order and repeats do not matter.
std::set<std::string> Words(const std::string& text) {
  std::set<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.insert(w);
  return words;
}

struct CompletionCase {
  std::string line;  // what is typed; the last word is completed
  std::set<std::string> expected;
};

// SetUp creates scene.json, notes.txt, res.dll and the folder sub. The file cases expect only the
// names fitting the option or command, plus the folder.
const CompletionCase kCompletions[] = {
    {"mirevale ren", {"render"}},
    {"mirevale render --pi", {"--picture-position"}},
    {"mirevale render --picture-position f", {"fit", "fill"}},
    {"mirevale --ver", {"--version"}},
    {"mirevale --w", {"--window"}},
    {"mirevale dump --", {"--with-data"}},
    {"mirevale build scene.json -", {"-o"}},
    {"mirevale help st", {"stop", "status"}},
    {"mirevale build ", {"scene.json", "sub"}},
    {"mirevale render --common-res ", {"res.dll", "sub"}},
};

class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process id, so concurrent test runs do not share files.
    dir_ = std::filesystem::temp_directory_path() / ("mirevale-completion-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_ / "sub");
    for (const char* f : {"scene.json", "notes.txt", "res.dll"}) std::ofstream(dir_ / f) << "x";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(Completion, BashCompletesCommandsOptionsValuesAndFiles) {
  for (const CompletionCase& c : kCompletions) {
    // COMP_WORDS as bash splits the line, with an empty last word after a blank.
    std::string script = "cd '" + dir_.string() + "' && source '" MIREVALE_COMPLETIONS_DIR "/mirevale.bash' && " +
                         "COMP_WORDS=(" + c.line + (c.line.ends_with(' ') ? "''" : "") + ") && " +
                         "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _mirevale && printf '%s\\n' \"${COMPREPLY[@]}\"";
    // run.sh lies in the folder being completed, so the file cases also require it to be left out.
    std::ofstream(dir_ / "run.sh") << script;
    EXPECT_EQ(Words(Output("bash '" + (dir_ / "run.sh").string() + "' 2>&1")), c.expected) << c.line;
  }
}

TEST_F(Completion, FishCompletesCommandsOptionsAndValues) {
  for (const CompletionCase& c : kCompletions) {
    if (c.line.ends_with(' ')) continue;  // fish offers every file there, filtering is bash's and zsh's
    std::string script = "cd '" + dir_.string() + "'; source '" MIREVALE_COMPLETIONS_DIR "/mirevale.fish'; " +
                         "complete -C '" + c.line + "' | string replace -r '\\t.*' ''";
    std::ofstream(dir_ / "run.fish") << script;
    EXPECT_EQ(Words(Output("fish '" + (dir_ / "run.fish").string() + "' 2>&1")), c.expected) << c.line;
  }
}

TEST(CompletionScripts, ZshReadsItsCompletion) {
  // zsh -n parses the script without running it, so only the exit status 0 is expected.
  EXPECT_EQ(Output("zsh -n '" MIREVALE_COMPLETIONS_DIR "/_mirevale' 2>&1; echo $?"), "0\n");
}

}  // namespace
}  // namespace mirevale::cli
