#include "cli/commands.h"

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
    std::cout << DocumentToJson(doc, withData).dump(2) << "\n";
    if (doc.trailingBytes)
      std::cerr << "note: " << doc.trailingBytes << " bytes follow the resource store and were ignored\n";
    return 0;
  } catch (const DocumentError& e) {
    std::cerr << kWrongFormat << "\n" << file << ": " << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << kWrongFormat << "\n" << e.what() << "\n";
  }
  return 1;
}

int Build(const std::vector<std::string>& args) {
  std::string in, out;
  if (!InAndOut(args, in, out)) return Usage("mirevale build SCENE.json -o OUT");
  try {
    std::vector<uint8_t> text = ReadFileBytes(in);
    Json json;
    try {
      json = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
      throw DocumentError(std::string("not valid JSON: ") + e.what());
    }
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
    WriteFileBytes(out, PackDocument(program, doc.bytes));
    std::filesystem::permissions(out, std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                          std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    return 0;
  } catch (const DocumentError& e) {
    std::cerr << kWrongFormat << "\n" << in << ": " << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
  }
  return 1;
}

}  // namespace mirevale::cli
