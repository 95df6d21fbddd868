/*
 * Holds every command and option as constexpr tables and builds the help texts from them. Lookups
 * scan the tables linearly and return pointers into them, which stay valid for the whole program.
 * OptionLine lays out one option row, with its help text aligned at a column the caller chooses.
 */
#include "cli/command_table.h"

#include <algorithm>

namespace mirevale::cli {

namespace {

using K = ValueKind;

// Shared by play and render, so both list the same name, value and help for --common-res.
constexpr OptionSpec kCommonRes{"--common-res", "", "DLL", K::Dll, "",
                                "take the pictures of \"common_res.dll\" from DLL"};

constexpr OptionSpec kPlayOptions[] = {
    {"-d", "", "", K::None, "", "alone: wait 5 s, then play the scene played last (how autostart starts it)"},
    {"--window", "", "", K::None, "", "play in an ordinary window, not in the desktop"},
    {"--size", "", "WxH", K::Text, "", "size of the ordinary window"},
    {"--desktop", "", "WAY", K::Choice, "x11 wayland", "x11 or wayland: the way to the desktop, when both are there (default: wayland with layer-shell, else x11)"},
    kCommonRes,
};

constexpr OptionSpec kRenderOptions[] = {
    {"--demo", "", "", K::None, "", "render the built-in demo scene instead of FILE"},
    {"--size", "", "WxH", K::Text, "", "picture size (default 1280x720)"},
    {"--time", "", "T", K::Text, "", "write the frame at T seconds of scene time (default 0)"},
    {"--frames", "", "N", K::Text, "", "write N frames from time 0 into the folder OUT_DIR"},
    {"--fps", "", "F", K::Text, "", "frames a second of the simulated clock (default: the player's 30 ms)"},
    {"--picture-position", "", "POSITION", K::Choice, "stretch fit fill", "stretch, fit or fill: how pictures meet the screen (default fit)"},
    {"--clock", "", "HH:MM:SS", K::Text, "", "time of day clocks show at time 0 (default 10:10:00)"},
    kCommonRes,
    {"-o", "", "OUT", K::Output, "", "the PNG to write, or the folder for --frames"},
};

constexpr OptionSpec kDumpOptions[] = {
    {"--with-data", "", "", K::None, "", "include pictures and sounds as base64 (default: size and hash)"},
};

constexpr OptionSpec kBuildOptions[] = {
    {"-o", "", "OUT", K::Output, "", "the document to write"},
};

constexpr OptionSpec kPackOptions[] = {
    {"-o", "", "PROGRAM", K::Output, "", "the player to write"},
};

// Each command points at its option array. A command given {} has an empty span, so FindOption
// always returns null for it and CommandHelpText prints no options section.
constexpr CommandSpec kCommands[] = {
    {"play", "[FILE] [-d] [--window] [--size WxH] [--desktop x11|wayland] [--common-res DLL]",
     "play FILE (a document, a JSON scene, a packed player or a Windows program), else the packed scene, else the demo",
     K::File, 1, kPlayOptions},
    {"render",
     "render FILE|--demo [--size WxH] [--time T | --frames N [--fps F]] [--picture-position stretch|fit|fill] "
     "[--clock HH:MM:SS] [--common-res DLL] -o OUT.png|OUT_DIR",
     "draw frames of a scene without a display, as PNG", K::File, 1, kRenderOptions},
    {"dump", "dump FILE [--with-data]", "print a document as JSON", K::File, 1, kDumpOptions},
    {"build", "build SCENE.json -o OUT", "make a document from JSON", K::Json, 1, kBuildOptions},
    {"pack", "pack FILE -o PROGRAM", "make a stand-alone player carrying FILE", K::File, 1, kPackOptions},
    {"stop", "stop", "pause the running player and hide it and its tray icon", K::None, 0, {}},
    {"resume", "resume", "show the running player again and go on playing", K::None, 0, {}},
    {"status", "status", "tell what the running player is doing", K::None, 0, {}},
    {"settings", "settings", "open the running player's settings window, or start the player", K::None, 0, {}},
    {"quit", "quit", "end the running player", K::None, 0, {}},
    {"help", "help [COMMAND]", "describe a command", K::Command, 1, {}},
};

// Listed only by HelpText, not by any command's help.
constexpr OptionSpec kGlobalOptions[] = {
    {"--help", "-h", "", K::None, "", "print the commands and exit"},
    {"--version", "", "", K::None, "", "print the version and exit"},
};

// "  NAME VALUE" padded to `width`, then the help text.
std::string OptionLine(const OptionSpec& o, size_t width) {
  // The left column is the alias, then the name, then the value placeholder, for example "  -h,
  // --help" or "  --size WxH".
  std::string left = "  ";
  if (!o.alias.empty()) left += std::string(o.alias) + ", ";
  left += o.name;
  if (!o.value.empty()) left += " " + std::string(o.value);
  // At least two blanks must separate the columns; when they don't fit, the help goes on its own
  // line indented to the column. "  --picture-position POSITION" is 29 characters, and 29 + 2
  // exceeds 30, so it wraps.
  if (left.size() + 2 > width) return left + "\n" + std::string(width, ' ') + std::string(o.help) + "\n";
  // Here left is at most width - 2, so width - left.size() cannot underflow.
  return left + std::string(width - left.size(), ' ') + std::string(o.help) + "\n";
}

}  // namespace

std::string_view Version() { return MIREVALE_VERSION; }

std::span<const CommandSpec> Commands() { return kCommands; }
std::span<const OptionSpec> GlobalOptions() { return kGlobalOptions; }

// Compares exactly, so names are case-sensitive and the first entry of a given name wins.
const CommandSpec* FindCommand(std::string_view name) {
  auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                         [&](const CommandSpec& c) { return c.name == name; });
  return it == std::end(kCommands) ? nullptr : &*it;
}

// An empty alias is skipped, so it never matches an empty name.
const OptionSpec* FindOption(const CommandSpec& command, std::string_view name) {
  for (const OptionSpec& o : command.options)
    if (o.name == name || (!o.alias.empty() && o.alias == name)) return &o;
  return nullptr;
}

std::string UsageLine(const CommandSpec& command) {
  return "usage: mirevale " + std::string(command.synopsis);
}

// Lists commands in table order, each synopsis followed by its summary on an indented line, and
// then the global options aligned at column 22.
std::string HelpText() {
  std::string text = "Mirevale plays animated desktop-background scenes.\n\nusage:\n";
  for (const CommandSpec& c : kCommands) {
    text += "  mirevale " + std::string(c.synopsis) + "\n";
    text += "      " + std::string(c.summary) + "\n";
  }
  text += "\noptions:\n";
  for (const OptionSpec& o : kGlobalOptions) text += OptionLine(o, 22);
  text += "\n`mirevale help COMMAND` describes a command and its options; `man mirevale` tells more.\n";
  return text;
}

// Options are aligned at column 30; a command with no options gets no options heading at all.
std::string CommandHelpText(const CommandSpec& command) {
  std::string text = UsageLine(command) + "\n\n" + std::string(command.summary) + "\n";
  if (!command.options.empty()) {
    text += "\noptions:\n";
    for (const OptionSpec& o : command.options) text += OptionLine(o, 30);
  }
  return text;
}

}  // namespace mirevale::cli
