// mirevale: plays an animated desktop-background scene, and works on scene documents.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/option_parser.h"
#include "cli/render_command.h"
#ifdef MIREVALE_PLAYER
#include "app/app_main.h"
#endif

namespace {

// Reads the /proc/self/exe link to get the running program's own path; when that fails, as on a
// system without procfs, argv[0] is returned as given.
std::string SelfPath(const char* argv0) {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(argv0) : p.string();
}

// With no words, prints the general help; with one known command name, prints that command's help.
// An unknown name, or two or more words, ends in a usage error reported against the help command
// itself.
int Help(const std::vector<std::string>& rest) {
  using namespace mirevale::cli;
  if (rest.empty()) {
    std::cout << HelpText();
    return 0;
  }
  const CommandSpec* command = rest.size() == 1 ? FindCommand(rest[0]) : nullptr;
  if (!command) {
    std::string error = rest.size() == 1 ? "no command \"" + rest[0] + "\"" : "one command at a time";
    return UsageError(*FindCommand("help"), error);
  }
  std::cout << CommandHelpText(*command);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mirevale::cli;
  // Holds everything after the command word. With no command word, both this vector and cmd are
  // empty, and the empty cmd reaches the player below.
  std::vector<std::string> rest(argv + (argc > 1 ? 2 : 1), argv + argc);
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "dump") return Dump(rest);
  if (cmd == "render") return Render(rest);
  if (cmd == "build") return Build(rest);
  if (cmd == "pack") return Pack(rest, SelfPath(argv[0]));
  if (cmd == "help") return Help(rest);
  if (cmd == "--help" || cmd == "-h") return Help({});
  if (cmd == "--version") {
    std::cout << "mirevale " << Version() << "\n";
    return 0;
  }
  // Any other table command except the play one is a control command that takes no arguments. In a
  // build without the player it falls through to the error exit 2.
  if (const CommandSpec* control = FindCommand(cmd); control && control->name != kPlayCommand) {
    if (!rest.empty()) return UsageError(*control, "takes nothing more, not \"" + rest[0] + "\"");
#ifdef MIREVALE_PLAYER
    if (cmd == "settings") return mirevale::app::RunSettings(argc, argv, SelfPath(argv[0]));
    return mirevale::app::RunControl(cmd, argc, argv);
#endif
  }
#ifdef MIREVALE_PLAYER
  // Unknown words, and no word at all, start the player, which receives the whole argv.
  return mirevale::app::RunPlayer(argc, argv, SelfPath(argv[0]));
#else
  std::cerr << "mirevale: this build has no player (configure with -DMIREVALE_PLAYER=ON)\n";
  return 2;
#endif
}
