// mirevale: plays an animated desktop-background scene, and works on scene documents.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace {

const char kHelp[] =
    "usage:\n"
    "  mirevale [FILE] [-d] [--window] [--size WxH]   play a scene\n"
    "  mirevale dump FILE [--with-data]               the document as JSON\n"
    "  mirevale build SCENE.json -o OUT               a document from JSON\n"
    "  mirevale pack FILE -o PROGRAM                  a stand-alone player carrying FILE\n";

std::string SelfPath(const char* argv0) {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(argv0) : p.string();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> rest(argv + (argc > 1 ? 2 : 1), argv + argc);
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "dump") return mirevale::cli::Dump(rest);
  if (cmd == "build") return mirevale::cli::Build(rest);
  if (cmd == "pack") return mirevale::cli::Pack(rest, SelfPath(argv[0]));
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::cout << kHelp;
    return 0;
  }
  std::cerr << "mirevale: playing scenes is not built yet\n" << kHelp;
  return 2;
}
