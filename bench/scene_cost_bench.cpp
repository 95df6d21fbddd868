// What the scene itself costs per frame, with the drawing left to a device that
// does nothing (the null device): object motion, mesh and vertex building, state
// and draw calls. One benchmark per small scene of tests/scenes/<family>/, named
// "family/scene", so the figures read per object family.
//
//   bench_scene_cost                      Google Benchmark: CPU time per frame
//   bench_scene_cost --frames N [FILTER]  N frames of each scene (FILTER: a part of
//                                         "family/scene"), for callgrind: each scene's
//                                         frames are dumped under its name
// scripts/scene-instructions.sh runs the second form under callgrind and prints
// instructions per frame per scene and per family.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define MIREVALE_COUNTED_FRAMES 1
#endif

#include "document/document.h"
#include "gfx/null_device.h"
#include "render/render_host.h"
#include "scene/scene_context.h"
#include "sound/sound_device.h"
#include "store/module_resources.h"

namespace mirevale {
namespace {

constexpr int kW = 1920, kH = 1080;
constexpr double kStep = 0.030;  // the player's normal frame interval
constexpr int kWarmupFrames = 100;

// Family name and its folder under tests/scenes.
struct Family {
  const char* name;
  const char* folder;
};
constexpr Family kFamilies[] = {
    {"particles", "particles"}, {"effects", "effects"}, {"generators", "fxgen"},
    {"layers", "layers"},       {"3D", "objects3d"},    {"sound", "sound"},
};

struct SceneFile {
  std::string name;  // "family/scene"
  std::filesystem::path path;
};

std::vector<SceneFile> SceneFiles() {
  std::vector<SceneFile> out;
  const std::filesystem::path root = MIREVALE_SCENES;
  for (const Family& f : kFamilies) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root / f.folder, ec))
      if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& p : files) out.push_back({std::string(f.name) + "/" + p.stem().string(), p});
  }
  return out;
}

// A sound device that plays nothing: the sound objects' own work is what is measured.
class SilentSound final : public SoundDevice {
  struct Buffer final : SoundBuffer {
    void Play(bool) override {}
    void Stop() override {}
    void SetLevels(int, int) override {}
  };

 public:
  std::unique_ptr<SoundBuffer> CreateBuffer(const WaveData&, std::string*) override {
    return std::make_unique<Buffer>();
  }
  void SetMasterVolume(int) override {}
  bool PlayMusic(const std::filesystem::path&, std::string*) override { return true; }
  void StopMusic() override {}
  void SetMusicVolume(int) override {}
  bool TakeMusicFinished() override { return false; }
  void Pause() override {}
  void Resume() override {}
};

// One scene on the null device, started and warmed up.
class SceneRun {
 public:
  SceneRun(const SceneFile& file, SoundDevice* sound) : device_(kW, kH), host_(device_) {
    host_.context().sound = sound;
    // The scenes' notes (a default program used, say) are not what is measured.
    device_.GetLog().SetSink([](gfx::LogLevel, std::string_view) {});
    std::ifstream in(file.path);
    Json json = Json::parse(in);
    StandaloneScene documents;  // the document is made here; the host plays it in its own
    Document doc = DocumentFromJson(json, file.path.parent_path());
    bytes_ = WriteDocument(doc);
    host_.Load(bytes_, [this](std::u16string_view name, const ResourceId& type, uint32_t id) {
      return modules_.Find(name, type, id);
    });
    for (int i = 0; i < kWarmupFrames; ++i) Frame();
  }

  void Frame() {
    host_.FrameMove(t_ += kStep);
    host_.Render();
    device_.Present();
    device_.ForgetCalls();  // the null device's record is not the scene's cost
  }

 private:
  gfx::NullDevice device_;
  ModuleResources modules_;
  RenderHost host_;
  std::vector<uint8_t> bytes_;
  double t_ = 0;
};

SilentSound& Sound() {
  static SilentSound sound;
  return sound;
}

void SceneFrame(benchmark::State& state, const SceneFile& file) {
  SceneRun run(file, &Sound());
  for (auto _ : state) run.Frame();
}

// Under callgrind (--collect-atstart=no) only these frames are counted, and each
// scene's count is dumped under its own name.
void CountedFrames(SceneRun& run, int frames, const std::string& name) {
#ifdef MIREVALE_COUNTED_FRAMES
  CALLGRIND_TOGGLE_COLLECT;
#endif
  for (int i = 0; i < frames; ++i) run.Frame();
#ifdef MIREVALE_COUNTED_FRAMES
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(name.c_str());
#else
  (void)name;
#endif
}

}  // namespace
}  // namespace mirevale

int main(int argc, char** argv) {
  using namespace mirevale;
  const std::vector<SceneFile> scenes = SceneFiles();
  if (scenes.empty()) {
    std::cerr << "bench_scene_cost: no scenes under " << MIREVALE_SCENES << "\n";
    return 1;
  }
  if (argc >= 3 && std::strcmp(argv[1], "--frames") == 0) {
    const int frames = std::atoi(argv[2]);
    const char* filter = argc >= 4 ? argv[3] : "";
    if (frames <= 0) {
      std::cerr << "bench_scene_cost: --frames wants a count above 0, not \"" << argv[2] << "\"\n";
      return 1;
    }
    for (const SceneFile& s : scenes) {
      if (s.name.find(filter) == std::string::npos) continue;
      SceneRun run(s, &Sound());
      CountedFrames(run, frames, s.name);
    }
    return 0;
  }
  for (const SceneFile& s : scenes)
    benchmark::RegisterBenchmark(s.name.c_str(), [s](benchmark::State& st) { SceneFrame(st, s); })
        ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
