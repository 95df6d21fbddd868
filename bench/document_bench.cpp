// Reading documents: a picture-heavy one (tens of MB of embedded pictures)
// against a plain copy of its bytes, and an object-heavy one (thousands of
// constructors).
#include <benchmark/benchmark.h>

#include <cstring>

#include "document/document.h"
#include "document/class_table.h"
#include "scene/scene_context.h"

namespace mirevale {
namespace {

// Builds one slide with a DS_2D_Light layer and 40 picture sources of 1 MiB each, then returns the
// written bytes. Each source's key pairs the name "pictureN.jpg" with the index N.
std::vector<uint8_t> PictureHeavy() {
  Document doc;
  auto slide = std::make_shared<DS_SlideContainer>();
  slide->layer = std::make_shared<DS_2D_Light>();
  doc.root->slides.push_back(slide);
  for (int i = 0; i < 40; ++i) {
    DS_DocResManager::Records pic;
    pic.key = {u"picture" + FromUtf8(std::to_string(i)) + u".jpg", i};
    DS_ResData rec;
    rec.data.name = pic.key.path;
    rec.data.bytes.resize(1 << 20);  // 1 MiB each, 40 MiB in all
    // The byte value wraps modulo 256, so it varies within each picture and across pictures. For
    // example, k = 9 and i = 0 give 279, stored as 23.
    for (size_t k = 0; k < rec.data.bytes.size(); ++k) rec.data.bytes[k] = uint8_t(k * 31 + i);
    pic.records.push_back(std::move(rec));
    doc.store.pictureSources.push_back(std::move(pic));
  }
  return WriteDocument(doc);
}

// Creates `count` constructors, cycling round-robin through every registry entry whose family is
// Constructor. `made` receives how many were actually added, which is 0 when no such entry exists,
// because the loop condition then stops at once.
std::vector<uint8_t> ObjectHeavy(int count, int& made) {
  Document doc;
  auto slide = std::make_shared<DS_SlideContainer>();
  slide->layer = std::make_shared<DS_2D_Light>();
  std::vector<const RegistryEntry*> ctors;
  for (const RegistryEntry& e : SceneClasses().Entries())
    if (e.family == Family::Constructor) ctors.push_back(&e);
  for (int i = 0; i < count && !ctors.empty(); ++i) {
    // The modulo picks entries in turn: with 3 entries, i = 4 uses entry 1. static_pointer_cast
    // does no run-time check, so the family filter above decides which types arrive here.
    std::shared_ptr<DS_IOF_Item> c = ctors[i % ctors.size()]->create();
    slide->constructors.push_back(std::static_pointer_cast<DS_ABObj_Constructor>(c));
  }
  made = int(slide->constructors.size());
  doc.root->slides.push_back(slide);
  return WriteDocument(doc);
}

// Copies the same bytes that BM_ReadPictureHeavy parses, so its bytes-per-second gives a
// memory-copy baseline for reading.
void BM_CopyPictureHeavyBytes(benchmark::State& state) {
  StandaloneScene scene;
  std::vector<uint8_t> bytes = PictureHeavy();
  std::vector<uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    // Together with DoNotOptimize, this keeps the compiler from dropping the copy as a dead store.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_CopyPictureHeavyBytes)->Unit(benchmark::kMillisecond);

void BM_ReadPictureHeavy(benchmark::State& state) {
  StandaloneScene scene;
  std::vector<uint8_t> bytes = PictureHeavy();
  for (auto _ : state) {
    // Each iteration builds a fresh Document and destroys it at the end of the iteration, so
    // teardown is timed along with parsing.
    Document doc = ReadDocument(bytes);
    benchmark::DoNotOptimize(doc.store.pictureSources.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadPictureHeavy)->Unit(benchmark::kMillisecond);

void BM_ReadObjectHeavy(benchmark::State& state) {
  StandaloneScene scene;
  int made = 0;
  // state.range(0) comes from Arg below, which gives 5000.
  std::vector<uint8_t> bytes = ObjectHeavy(int(state.range(0)), made);
  for (auto _ : state) {
    Document doc = ReadDocument(bytes);
    benchmark::DoNotOptimize(doc.root->slides.data());
  }
  // Uses the real count of constructors, not the requested one, so items per second stays correct
  // when fewer were made.
  state.SetItemsProcessed(int64_t(state.iterations()) * made);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadObjectHeavy)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirevale

BENCHMARK_MAIN();
