// Builds a document from its JSON form at build time (the demo scene).
// Usage: mirevale_buildtool SCENE.json OUT
// Buffers named as files are read relative to the JSON file.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "document/document.h"
#include "archive/source.h"
#include "scene/scene_context.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mirevale_buildtool SCENE.json OUT\n");
    return 2;
  }
  try {
    std::filesystem::path in = argv[1];
    std::vector<uint8_t> text = mirevale::ReadFileBytes(in);
    mirevale::Json json = mirevale::Json::parse(text.begin(), text.end());
    mirevale::StandaloneScene scene;
    mirevale::Document doc = mirevale::DocumentFromJson(json, in.parent_path());
    mirevale::WriteFileBytes(argv[2], mirevale::WriteDocument(doc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mirevale_buildtool: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
