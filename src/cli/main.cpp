// mirevale: plays an animated desktop-background scene, and works on scene documents.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/render_command.h"
#ifdef MIREVALE_PLAYER
#include "app/app_main.h"
#endif

namespace {

// A fixed usage text kept in this file. It does not read the command table and is printed as it
// stands for --help, -h and help.
const char kHelp[] =
    "usage:\n"
    "  mirevale [FILE] [-d] [--window] [--size WxH] [--desktop x11|wayland] [--common-res DLL]\n"
    "                                                 play a scene (-d alone: the scene played last);\n"
    "                                                 --desktop (or MIREVALE_DESKTOP) forces the way to the\n"
    "                                                 desktop: X11, or Wayland layer-shell (found by itself)\n"
    "  mirevale render FILE|--demo [--size WxH] [--time T | --frames N --fps F]\n"
    "                  [--picture-position stretch|fit|fill] [--common-res DLL] -o OUT.png|OUT_DIR\n"
    "                                                 frames drawn headless, as PNG\n"
    "  mirevale dump FILE [--with-data]               the document as JSON\n"
    "  mirevale build SCENE.json -o OUT               a document from JSON\n"
    "  mirevale pack FILE -o PROGRAM                  a stand-alone player carrying FILE\n"
    "  mirevale stop | resume | quit                  control the running player\n"
    "  mirevale status                                what the running player is doing\n";

// The running binary's path from /proc/self/exe, so pack copies the real program even when it was
// started through a link or PATH; if that link cannot be read, argv[0] is used as given.
std::string SelfPath(const char* argv0) {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(argv0) : p.string();
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments after the command word. With no arguments the range starts and ends at argv +
  // argc and is empty.
  std::vector<std::string> rest(argv + (argc > 1 ? 2 : 1), argv + argc);
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "dump") return mirevale::cli::Dump(rest);
  if (cmd == "render") return mirevale::cli::Render(rest);
  if (cmd == "build") return mirevale::cli::Build(rest);
  if (cmd == "pack") return mirevale::cli::Pack(rest, SelfPath(argv[0]));
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::cout << kHelp;
    return 0;
  }
#ifdef MIREVALE_PLAYER
  if (cmd == "stop" || cmd == "resume" || cmd == "quit" || cmd == "status") return mirevale::app::RunControl(cmd, argc, argv);
  // Any other first word, including none, a FILE or a play option, reaches the player with the
  // full argv.
  return mirevale::app::RunPlayer(argc, argv, SelfPath(argv[0]));
#else
  // A build without the player still runs dump, render, build and pack; everything else exits with
  // status 2.
  std::cerr << "mirevale: this build has no player (configure with -DMIREVALE_PLAYER=ON)\n" << kHelp;
  return 2;
#endif
}
