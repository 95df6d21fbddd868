// Paints every picture of the built-in pack and of the demo scene at build time.
// Usage: make_pictures PACK_DIR DEMO_DIR
// Deterministic: fixed seeds and our own generator, so each build makes the same bytes.
#include <cstdio>
#include <string>

#include "effects_art.h"
#include "frames.h"
#include "fxgen_art.h"
#include "landscape.h"
#include "layers_art.h"
#include "objects3d_art.h"
#include "particles_art.h"

namespace pack {
namespace {

// Every landscape is painted at this size. The water and ray masks in main are 480 x 270, one
// quarter of it each way, so they keep the same proportions.
constexpr int kWidth = 1920, kHeight = 1080;

// The layer's default picture: an evening over layered hills.
Landscape Evening() {
  Landscape s;
  // Each scene has its own seed (5, 101, 202, 303, 404), so no two landscapes repeat the same
  // noise.
  s.seed = 5;
  s.sky = {{0.0f, Rgb(30, 44, 100)}, {0.32f, Rgb(84, 86, 156)}, {0.56f, Rgb(222, 146, 146)}, {0.68f, Rgb(252, 200, 150)}};
  s.light = {0.68f, 0.6f, 0.034f, Rgb(255, 242, 214), Rgb(255, 176, 118), 0.22f, 0.85f};
  s.clouds = 0.4f;
  s.cloudTop = 0.1f;
  s.cloudBottom = 0.44f;
  s.cloudLit = Rgb(255, 196, 170);
  s.cloudShade = Rgb(112, 98, 152);
  // Ridges are listed with their first value rising (0.6 to 0.89). Each one's last value (21 to
  // 24) differs from the others'.
  s.ridges = {
      {0.6f, 0.035f, 2.5f, Rgb(160, 124, 168), Rgb(238, 176, 152), 0.05f, 0, 0, false, 21},
      {0.67f, 0.045f, 3.0f, Rgb(112, 86, 140), Rgb(206, 146, 150), 0.07f, 0, 0, false, 22},
      {0.76f, 0.05f, 4.0f, Rgb(70, 56, 104), Rgb(150, 108, 138), 0.08f, 0, 0, false, 23},
      {0.89f, 0.06f, 2.0f, Rgb(34, 28, 58), Rgb(64, 50, 88), 0.12f, 90, 0.05f, false, 24},
  };
  return s;
}

// Demo: sunrise with mist in the valleys.
Landscape Dawn() {
  Landscape s;
  s.seed = 101;
  s.sky = {{0.0f, Rgb(88, 128, 190)}, {0.38f, Rgb(186, 178, 204)}, {0.58f, Rgb(255, 204, 172)}, {0.7f, Rgb(255, 226, 192)}};
  // The first two values, 0.3 and 0.6, are repeated as PaintRaysMask's arguments for dawn_rays.png
  // in main. Change both together or the rays will not line up with this light.
  s.light = {0.3f, 0.6f, 0.028f, Rgb(255, 250, 232), Rgb(255, 206, 150), 0.26f, 0.9f};
  s.clouds = 0.3f;
  s.cloudTop = 0.08f;
  s.cloudBottom = 0.4f;
  s.cloudLit = Rgb(255, 226, 214);
  s.cloudShade = Rgb(170, 160, 196);
  s.ridges = {
      {0.61f, 0.03f, 2.0f, Rgb(178, 160, 196), Rgb(250, 214, 190), 0.04f, 0, 0, false, 121},
      {0.68f, 0.04f, 3.0f, Rgb(140, 128, 172), Rgb(244, 204, 188), 0.05f, 60, 0.018f, false, 122},
      {0.77f, 0.05f, 3.5f, Rgb(96, 92, 140), Rgb(214, 180, 184), 0.06f, 70, 0.03f, false, 123},
      {0.9f, 0.05f, 2.5f, Rgb(48, 46, 82), Rgb(110, 96, 130), 0.1f, 30, 0.06f, false, 124},
  };
  return s;
}

// Demo: a still lake under the moon and the stars.
Landscape Night() {
  Landscape s;
  s.seed = 202;
  s.sky = {{0.0f, Rgb(3, 6, 20)}, {0.45f, Rgb(12, 22, 54)}, {0.68f, Rgb(36, 54, 98)}};
  // Night is the only scene that gives the light an eighth value, true, and sets stars and
  // milkyWay.
  s.light = {0.72f, 0.2f, 0.042f, Rgb(246, 242, 226), Rgb(120, 150, 212), 0.24f, 0.32f, true};
  s.stars = 2600;
  s.milkyWay = 0.55f;
  s.clouds = 0.2f;
  s.cloudTop = 0.3f;
  s.cloudBottom = 0.56f;
  s.cloudLit = Rgb(96, 112, 160);
  s.cloudShade = Rgb(30, 40, 72);
  s.ridges = {
      {0.64f, 0.035f, 2.5f, Rgb(26, 36, 70), Rgb(40, 56, 96), 0.05f, 80, 0.02f, true, 221},
      {0.685f, 0.02f, 4.0f, Rgb(12, 18, 40), Rgb(24, 34, 66), 0.03f, 140, 0.03f, true, 222},
      {0.94f, 0.04f, 3.0f, Rgb(3, 5, 12), Rgb(3, 5, 12), 0.1f, 22, 0.14f, false, 223},
  };
  // This must match the 0.7f passed to PaintWaterMask for lake_mask.png in main, or the mask will
  // not line up with the painted shore.
  s.waterLine = 0.7f;
  s.water = Rgb(8, 14, 34);
  s.glitter = 0.8f;
  return s;
}

// Demo: open sea on a bright afternoon.
Landscape Sea() {
  Landscape s;
  s.seed = 303;
  s.sky = {{0.0f, Rgb(36, 96, 178)}, {0.42f, Rgb(116, 172, 224)}, {0.56f, Rgb(204, 224, 238)}};
  s.light = {0.8f, 0.16f, 0.028f, Rgb(255, 253, 242), Rgb(255, 240, 204), 0.2f, 0.5f};
  s.clouds = 0.75f;
  s.cloudTop = 0.14f;
  s.cloudBottom = 0.54f;
  s.cloudLit = Rgb(255, 255, 255);
  s.cloudShade = Rgb(168, 184, 212);
  s.ridges = {
      {0.565f, 0.05f, 1.4f, Rgb(104, 136, 160), Rgb(150, 180, 200), 0.02f, 0, 0, true, 331},
  };
  // This must match the 0.56f passed to PaintWaterMask for sea_mask.png in main.
  s.waterLine = 0.56f;
  s.water = Rgb(18, 78, 128);
  s.glitter = 0.7f;
  return s;
}

// Demo: a misty forest of pines, ridge behind ridge.
Landscape Forest() {
  Landscape s;
  s.seed = 404;
  s.sky = {{0.0f, Rgb(164, 196, 188)}, {0.5f, Rgb(218, 228, 206)}, {0.66f, Rgb(240, 236, 212)}};
  // The third value is 0 here, unlike every other scene, and this light takes two extra values,
  // false and 0.3f. Forest also sets no clouds, waterLine or water.
  s.light = {0.6f, 0.3f, 0, Rgb(255, 248, 224), Rgb(255, 246, 214), 0.3f, 0.8f, false, 0.3f};
  s.ridges = {
      {0.5f, 0.04f, 2.0f, Rgb(164, 190, 178), Rgb(226, 232, 210), 0.04f, 180, 0.035f, false, 441},
      {0.58f, 0.05f, 2.5f, Rgb(120, 156, 144), Rgb(214, 224, 202), 0.05f, 150, 0.05f, false, 442},
      {0.67f, 0.05f, 3.0f, Rgb(78, 116, 104), Rgb(190, 208, 188), 0.07f, 110, 0.08f, false, 443},
      {0.78f, 0.05f, 2.5f, Rgb(42, 74, 66), Rgb(148, 176, 158), 0.09f, 70, 0.12f, false, 444},
      {0.93f, 0.04f, 2.0f, Rgb(16, 34, 30), Rgb(40, 66, 58), 0.12f, 26, 0.24f, false, 445},
  };
  return s;
}

// Passes 92 and the caller's seed to WriteJpeg. On failure it names the file on stderr and returns
// false, which stops main's && chain.
bool Jpeg(const Canvas& c, const std::string& path, uint32_t seed) {
  if (c.WriteJpeg(path, 92, seed)) return true;
  std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
  return false;
}

// The PNG counterpart of Jpeg, with the same failure report.
bool Png(const Canvas& c, const std::string& path) {
  if (c.WritePng(path)) return true;
  std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace
}  // namespace pack

int main(int argc, char** argv) {
  using namespace pack;
  // A wrong argument count exits with 2, kept apart from 1, which means a file could not be
  // written.
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_pictures PACK_DIR DEMO_DIR\n");
    return 2;
  }
  // A slash is appended to each folder so that file names can be joined on directly.
  const std::string packDir = std::string(argv[1]) + "/", demoDir = std::string(argv[2]) + "/";
  // The && chain short-circuits. After the first failed write nothing further is painted or
  // written, and main returns 1. The landscape JPEGs get seeds 1 to 5 and the margin gets 0, so
  // each file's bytes stay the same from build to build.
  bool ok = Jpeg(PaintLandscape(Evening(), kWidth, kHeight), packDir + "background.jpg", 1) &&
            Jpeg(PaintMargin(256), packDir + "margin.jpg", 0) &&
            Png(PaintFramePiece(FramePiece::Corner, 64), packDir + "frame_corner.png") &&
            Png(PaintFramePiece(FramePiece::EdgeAcross, 64), packDir + "frame_edge_across.png") &&
            Png(PaintFramePiece(FramePiece::EdgeDown, 64), packDir + "frame_edge_down.png") &&
            Png(PaintFramePiece(FramePiece::Handle, 64), packDir + "frame_handle.png") &&
            Png(PaintFramePiece(FramePiece::Pivot, 64), packDir + "frame_pivot.png") &&
            Jpeg(PaintLandscape(Dawn(), kWidth, kHeight), demoDir + "dawn.jpg", 2) &&
            Jpeg(PaintLandscape(Night(), kWidth, kHeight), demoDir + "night.jpg", 3) &&
            Jpeg(PaintLandscape(Sea(), kWidth, kHeight), demoDir + "sea.jpg", 4) &&
            Jpeg(PaintLandscape(Forest(), kWidth, kHeight), demoDir + "forest.jpg", 5) &&
            Png(PaintWaterBump(256), packDir + "water_bump.png") && Png(PaintFireNoise(128), packDir + "fire_noise.png") &&
            Png(PaintFirePattern(64, 128), packDir + "fire_pattern.png") &&
            Png(PaintWaterMask(480, 270, 0.56f), demoDir + "sea_mask.png") &&
            Png(PaintWaterMask(480, 270, 0.7f), demoDir + "lake_mask.png") &&
            Png(PaintRaysMask(480, 270, 0.3f, 0.6f), demoDir + "dawn_rays.png");
  // Each family writer runs only if everything before it succeeded. Files already written stay on
  // disk when a later one fails.
  ok = ok && WriteFxgenArt(packDir);
  ok = ok && WriteLayersArt(packDir);
  ok = ok && WriteObjects3dArt(packDir, demoDir);
  ok = ok && WriteParticlesArt(packDir);
  // Returns 0 only when every picture, mesh and sound was written, and 1 otherwise.
  return ok ? 0 : 1;
}
