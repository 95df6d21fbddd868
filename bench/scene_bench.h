// What the benchmark programs share: test pictures and documents made in memory,
// the render host's frame loop, and two frames timed side by side.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/document.h"
#include "store/resource_store.h"

namespace mirevale::bench {

constexpr int kFullW = 1920, kFullH = 1080;

// RGBA texels of a pattern that differs per `seed`; `alpha` < 0 gives a ramp
// from 128 to 255 across every 128 columns instead of one value.
std::vector<uint8_t> PatternRgba(int w, int h, uint32_t seed, int alpha = 255);
std::vector<uint8_t> EncodePng(const uint8_t* rgba, int w, int h);
inline std::vector<uint8_t> Png(int w, int h, uint32_t seed, int alpha = 255) {
  return EncodePng(PatternRgba(w, h, seed, alpha).data(), w, h);
}

// Stores a picture in the document under (name, stamp).
void AddPicture(Document& doc, const char16_t* name, int64_t stamp, std::vector<uint8_t> png);
inline void AddPicture(Document& doc, const char16_t* name, int64_t stamp, int w, int h, int alpha = 255) {
  AddPicture(doc, name, stamp, Png(w, h, uint32_t(stamp), alpha));
}

// How a document is run: its size, the clock, and an optional time window the
// clock keeps returning to (loopTo > loopFrom) so a measured frame stays in one phase.
struct SceneRun {
  int width = kFullW, height = kFullH;
  double start = 1, step = 0.03;
  double loopFrom = 0, loopTo = 0;
  int warmFrames = 10;  // builds the programs and fills the caches before timing
  // Answers "common_res.dll" (e.g. the built-in pack); none: such pictures stay empty.
  ModuleLookup modules;
};

// `doc` through the render host on its own headless GL device, one frame
// (frame move, render, finish) per call, so it can be timed beside another.
class SceneFrames {
 public:
  SceneFrames();
  ~SceneFrames();
  // False with `error` set when no device can be made.
  bool Init(const std::vector<uint8_t>& doc, const SceneRun& run, std::string* error);
  void Frame();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The body of a benchmark: one frame of `doc` per iteration.
void RunSceneFrames(benchmark::State& state, const std::vector<uint8_t>& doc, const SceneRun& run = {});

// The raw floor of one full-screen pass on its own headless context: a 1920x1080
// picture drawn into a target of that size by plain GL, optionally cleared first.
class RawPassFrames {
 public:
  RawPassFrames();
  ~RawPassFrames();
  bool Init(bool clearFirst, std::string* error);
  void Frame();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
void RunRawFullScreenPass(benchmark::State& state, bool clearFirst);

// Two frames in one loop, interleaved so machine load hits both alike; reports
// "<a>_ms", "<b>_ms" and "ratio" = a / b.
void TimeSideBySide(benchmark::State& state, const char* a, const std::function<void()>& frameA, const char* b,
                    const std::function<void()>& frameB);

}  // namespace mirevale::bench
