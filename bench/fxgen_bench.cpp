// One frame of a 1920x1080 slide with a lightning (6 generations, branches) in
// its hold phase and a 500-segment discharge glow, through the render host;
// against raw OpenGL drawing the passes those objects need: the picture, the
// lightning's two target clears, its strips and two full-screen composites,
// the glow's 512 x 512 target with 500 quads, its composite and the 500
// sprites on top, with the quads uploaded every frame as ours are.
// "ratio" = host / raw.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <vector>

#include "bench/raw_gl.h"
#include "bench/scene_bench.h"
#include "document/document.h"
#include "generators/lightning.h"
#include "gfx/gl_context.h"
#include "particles/fx_particles.h"
#include "scene/scene_context.h"

namespace mirevale {
namespace {

constexpr int kW = 1920, kH = 1080, kGlowQuads = 500;

std::vector<uint8_t> StormDocument() {
  Document doc;
  auto slide = std::make_shared<DS_SlideContainer>();
  slide->displayTime.value = 1000;
  slide->layer = std::make_shared<DS_2D_Light>();
  slide->layer->picture.key = {u"picture.png", 1};

  auto l = std::make_shared<DS_LightningGN>();
  l->pointA.value = {700, 0, 0};
  l->pointB.value = {1100, 900, 0};
  l->coreWidth.value = 7;
  l->glowWidth.value = 70;
  l->generations.value = 6;
  l->jitter.Set(60);
  l->boltSeed.value = 1234;
  l->branchLength.Set(55);
  l->branchAngle.Set(35);
  l->taper.Set(70);
  l->branchesLevel1.value = 5;
  l->branchesLevel2.value = 3;
  l->branchesLevel3.value = 2;
  l->growTime.value = 100;
  l->holdTime.value = 1000000;  // held for the whole run
  l->fadeTime.value = 100;
  l->flicker.Set(40);
  l->blendMode.value = 1;
  for (int64_t s : {2, 3, 4}) l->pictures.emplace_back(DS_ImageFileLink(u"strip.png", s));
  l->effectFile.Assign(DS_HLSLEffectFile(u"common_res.dll", 711));
  slide->constructors.push_back(l);

  auto d = std::make_shared<DS_DischargeFXConstructor>();
  d->pointA.value = {200, 800, 0};
  d->pointB.value = {1700, 300, 0};
  d->count.Set(kGlowQuads);
  d->picture.key = {u"strip.png", 2};
  d->overlayPicture.key = {u"strip.png", 3};
  slide->constructors.push_back(d);

  doc.root->slides.push_back(slide);
  bench::AddPicture(doc, u"picture.png", 1, kW, kH);
  for (int64_t s : {2, 3, 4}) bench::AddPicture(doc, u"strip.png", s, 64, 64);
  return WriteDocument(doc);
}

void BM_StormSlideFrame(benchmark::State& state) {
  StandaloneScene documents;  // the document is made here; the host plays it in its own
  bench::RunSceneFrames(state, StormDocument());
}
BENCHMARK(BM_StormSlideFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// `n` quads in a row across the screen, as many as the slide's objects draw.
std::vector<float> QuadRow(int n) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) {
    float x = -1 + 2.0f * i / n, y = float(i % 7) * 0.1f - 0.3f, s = 0.05f;
    const float q[16] = {x, y + s, 0, 1, x, y, 0, 0, x + s, y + s, 1, 1, x + s, y, 1, 0};
    v.insert(v.end(), q, q + 16);
  }
  return v;
}

void BM_RawStormPasses(benchmark::State& state) {
  std::string error;
  auto ctx = gfx::CreateEglHeadlessContext(&error);
  if (!ctx) return state.SkipWithError(error.c_str());
  std::vector<uint8_t> rgba(size_t(kW) * kH * 4, 128);
  GLuint picture = bench::RawTexture(kW, kH, rgba.data()), strip = bench::RawTexture(64, 64, rgba.data());
  GLuint frameTex = bench::RawTexture(kW, kH, nullptr), boltTex = bench::RawTexture(kW, kH, nullptr),
         glowTex = bench::RawTexture(512, 512, nullptr);
  GLuint frame = bench::RawTarget(frameTex), bolt = bench::RawTarget(boltTex), glow = bench::RawTarget(glowTex);
  bench::RawQuads full, bolts, sprites;
  full.Make(bench::FullScreenQuad());
  // About as many strip quads as the bolt has segments, caps and spots.
  bolts.Make(QuadRow(600));
  sprites.Make(QuadRow(kGlowQuads));
  glEnable(GL_BLEND);
  auto to = [](GLuint fbo, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
  };
  for (auto _ : state) {
    to(frame, kW, kH);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_ONE, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, picture);
    full.Draw();
    // Lightning: glow strips into the target, laid over; the core likewise.
    bolts.Upload();
    for (int pass = 0; pass < 2; ++pass) {
      to(bolt, kW, kH);
      glClear(GL_COLOR_BUFFER_BIT);
      glBlendFunc(GL_ONE, GL_ONE);
      glBindTexture(GL_TEXTURE_2D, strip);
      bolts.Draw();
      to(frame, kW, kH);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glBindTexture(GL_TEXTURE_2D, boltTex);
      full.Draw();
    }
    // Glow: shapes into the 512 x 512 target, laid over, sprites on top.
    sprites.Upload();
    to(glow, 512, 512);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, strip);
    sprites.Draw();
    to(frame, kW, kH);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    glBindTexture(GL_TEXTURE_2D, glowTex);
    full.Draw();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, strip);
    sprites.Draw();
    glFinish();
  }
}
BENCHMARK(BM_RawStormPasses)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mirevale

BENCHMARK_MAIN();
