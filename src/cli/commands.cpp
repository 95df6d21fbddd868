#include "cli/commands.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "cli/command_table.h"
#include "cli/option_parser.h"
#include "document/document.h"
#include "document/document_file.h"
#include "scene/scene_context.h"
#include "archive/source.h"

namespace mirevale::cli {

namespace {

// The stored document of FILE (a document, a packed player, a Windows
// executable or a JSON scene); `storage` keeps its bytes.
std::span<const uint8_t> FileDocument(const std::string& path, std::vector<uint8_t>& storage) {
  storage = ReadFileBytes(path);
  return DocumentInFile(storage, std::filesystem::path(path).parent_path());
}

// FILE and "-o OUT" of `command`; false (the usage shown, *code set) when
// either is missing or something else is wrong.
bool InAndOut(const char* name, const std::vector<std::string>& args, std::string& in, std::string& out, int* code) {
  const CommandSpec& command = *FindCommand(name);
  std::string error;
  std::optional<ParsedArgs> parsed = ParseArgs(command, args, &error);
  if (parsed && parsed->operands.empty()) error = "the input file is missing";
  else if (parsed && !parsed->Has("-o")) error = "-o is missing: where should the result go?";
  if (!error.empty()) {
    *code = UsageError(command, error);
    return false;
  }
  in = parsed->operands[0];
  out = parsed->Value("-o");
  return true;
}

}  // namespace

int Dump(const std::vector<std::string>& args) {
  const CommandSpec& command = *FindCommand("dump");
  std::string error;
  std::optional<ParsedArgs> parsed = ParseArgs(command, args, &error);
  if (!parsed) return UsageError(command, error);
  if (parsed->operands.empty()) return UsageError(command, "FILE is missing");
  const std::string file = parsed->operands[0];
  const bool withData = parsed->Has("--with-data");
  try {
    StandaloneScene scene;
    std::vector<uint8_t> storage;
    Document doc = ReadDocument(FileDocument(file, storage));
    errno = 0;
    WriteDocumentJson(doc, withData, std::cout);
    std::cout.flush();
    // A full disk or a closed pipe loses the JSON: that is a failure, not a dump.
    if (!std::cout) {
      std::cerr << "mirevale dump: cannot write the JSON" << (errno ? std::string(": ") + std::strerror(errno) : "")
                << "\n";
      return 1;
    }
    if (doc.trailingBytes)
      std::cerr << "note: " << doc.trailingBytes << " bytes follow the resource store and were ignored\n";
    return 0;
  } catch (const DocumentError& e) {
    std::cerr << kWrongFormat << "\n" << file << ": " << e.what() << "\n";
  } catch (const std::exception& e) {
    // The file could not be read at all: its format is not what is wrong.
    std::cerr << e.what() << "\n";
  }
  return 1;
}

int Build(const std::vector<std::string>& args) {
  std::string in, out;
  int code = 0;
  if (!InAndOut("build", args, in, out, &code)) return code;
  try {
    std::vector<uint8_t> text = ReadFileBytes(in);
    Json json = ParseJson(text);
    std::filesystem::path base = std::filesystem::path(in).parent_path();
    StandaloneScene scene;
    Document doc = DocumentFromJson(json, base);
    WriteFileBytes(out, WriteDocument(doc));
    return 0;
  } catch (const std::exception& e) {
    std::cerr << in << ": " << e.what() << "\n";
    return 1;
  }
}

int Pack(const std::vector<std::string>& args, const std::string& selfPath) {
  std::string in, out;
  int code = 0;
  if (!InAndOut("pack", args, in, out, &code)) return code;
  try {
    // Check the document reads before carrying it.
    StandaloneScene scene;
    std::vector<uint8_t> storage;
    std::span<const uint8_t> doc = FileDocument(in, storage);
    ReadDocument(doc);
    std::vector<uint8_t> program = ReadFileBytes(selfPath);
    WriteFileBytes(out, PackDocument(program, doc), /*executable=*/true);
    return 0;
  } catch (const DocumentError& e) {
    std::cerr << kWrongFormat << "\n" << in << ": " << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
  }
  return 1;
}

}  // namespace mirevale::cli
