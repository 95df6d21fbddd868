#include "cli/commands.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "document/document.h"
#include "archive/source.h"

namespace mirevale::cli {

namespace {

int Usage(const char* text) {
  std::cerr << "usage: " << text << "\n";
  return 2;
}

// Reads the document of FILE (a document, a packed player or a Windows executable).
Document LoadFile(const std::string& path, std::vector<uint8_t>& storage) {
  storage = ReadFileBytes(path);
  DocumentBytes located = LocateDocument(storage);
  return ReadDocument(located.bytes);
}

// "IN -o OUT" in any order; false when either is missing or more is given.
bool InAndOut(const std::vector<std::string>& args, std::string& in, std::string& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) out = args[++i];
    else if (in.empty()) in = args[i];
    else return false;
  }
  return !in.empty() && !out.empty();
}

}  // namespace

int Dump(const std::vector<std::string>& args) {
  std::string file;
  bool withData = false;
  for (const std::string& a : args) {
    if (a == "--with-data") withData = true;
    else if (file.empty()) file = a;
    else return Usage("mirevale dump FILE [--with-data]");
  }
  if (file.empty()) return Usage("mirevale dump FILE [--with-data]");
  try {
    std::vector<uint8_t> storage;
    Document doc = LoadFile(file, storage);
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
  if (!InAndOut(args, in, out)) return Usage("mirevale build SCENE.json -o OUT");
  try {
    std::vector<uint8_t> text = ReadFileBytes(in);
    // Room for a full document's bytes in base64, and no more.
    if (text.size() > 2 * kMaxDocumentBytes)
      throw DocumentError("the JSON is " + std::to_string(text.size() >> 20) + " MiB; a scene's JSON is at most " +
                          std::to_string(2 * kMaxDocumentBytes >> 20) + " MiB");
    Json json = ParseJson(text);
    std::filesystem::path base = std::filesystem::path(in).parent_path();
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
  if (!InAndOut(args, in, out)) return Usage("mirevale pack FILE -o PROGRAM");
  try {
    // Check the document reads before carrying it.
    std::vector<uint8_t> storage;
    LoadFile(in, storage);
    DocumentBytes doc = LocateDocument(storage);
    std::vector<uint8_t> program = ReadFileBytes(selfPath);
    WriteFileBytes(out, PackDocument(program, doc.bytes), /*executable=*/true);
    return 0;
  } catch (const DocumentError& e) {
    std::cerr << kWrongFormat << "\n" << in << ": " << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
  }
  return 1;
}

}  // namespace mirevale::cli
