#include "fxgen_art.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "canvas.h"

namespace pack {

namespace {


// A jagged bright line along x in rows [y0, y1): a white-hot core in a bluish
// halo; the ends (the outer fifth) taper to a point.
void PaintBoltBand(Canvas& c, int y0, int y1, uint32_t seed, float core, Color halo) {
  Noise wobble(seed);
  const int w = c.width();
  const float mid = (y0 + y1) * 0.5f, half = (y1 - y0) * 0.5f;
  for (int x = 0; x < w; ++x) {
    float u = (x + 0.5f) / w;
    float taper = SmoothStep(0.0f, 0.2f, u) * SmoothStep(1.0f, 0.8f, u);
    float off = (wobble.Fbm(u * 6, 0.5f, 3) - 0.5f) * half * 0.9f;
    for (int y = y0; y < y1; ++y) {
      float d = std::fabs(y + 0.5f - (mid + off)) / half;  // 0 on the line, 1 at the band edge
      float hot = std::exp(-d * d / (core * core)) * taper;
      float glow = std::exp(-d * d * 4) * 0.6f * taper;
      float a = Clamp01(hot + glow);
      Color col = Mix(halo, Rgb(255, 255, 255), Clamp01(hot * 1.4f));
      c.Set(x, y, col, a);
    }
  }
}

// Two variants of the bolt, one in each half (segments flip between them).
Canvas PaintBolt(int w, int h, uint32_t seed, float core, Color halo) {
  Canvas c(w, h);
  PaintBoltBand(c, 0, h / 2, seed, core, halo);
  PaintBoltBand(c, h / 2, h, seed + 1, core, halo);
  return c;
}

// White with a soft round falloff in alpha.
Canvas PaintGlowBlob(int size) {
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float a = Clamp01(1 - r);
      c.Set(x, y, Rgb(255, 255, 255), a * a);
    }
  return c;
}

// White, bright along the middle row and fading to the top and bottom; the
// same in every column, so it repeats along a strip.
Canvas PaintGlowStrip(int w, int h) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y) {
    float d = std::fabs((y + 0.5f) / h * 2 - 1);
    float a = std::pow(Clamp01(1 - d), 2.2f);
    for (int x = 0; x < w; ++x) c.Set(x, y, Rgb(255, 255, 255), a);
  }
  return c;
}

// A thin white-hot line across the middle with a faint flicker along it.
Canvas PaintCoreStrip(int w, int h) {
  Canvas c(w, h);
  Noise n(707, 8);
  for (int x = 0; x < w; ++x) {
    float k = 0.8f + 0.2f * n.Value((x + 0.5f) / w * 8, 0.3f);
    for (int y = 0; y < h; ++y) {
      float d = std::fabs((y + 0.5f) / h * 2 - 1);
      float hot = std::exp(-d * d * 30);
      float rim = std::exp(-d * d * 6) * 0.5f;
      c.Set(x, y, Mix(Rgb(170, 200, 255), Rgb(255, 255, 255), Clamp01(hot * 1.2f)), Clamp01((hot + rim) * k));
    }
  }
  return c;
}

// A star-shaped spark: a bright point with four thin rays.
Canvas PaintSpark(int size) {
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float core = std::exp(-r * r * 40);
      float rays = (std::exp(-dy * dy * 600) + std::exp(-dx * dx * 600)) * Clamp01(1 - r) * 0.8f;
      c.Set(x, y, Rgb(255, 255, 255), Clamp01(core + rays));
    }
  return c;
}

// The fire gradient along x: transparent soot, deep red, orange, yellow, white.
Canvas PaintFireGradient(int w, int h) {
  struct Stop {
    float at;
    Color c;
    float a;
  };
  const Stop stops[] = {{0.0f, Rgb(20, 8, 4), 0.0f},     {0.2f, Rgb(90, 20, 8), 0.6f},
                        {0.45f, Rgb(220, 70, 10), 0.9f},  {0.7f, Rgb(255, 170, 40), 1.0f},
                        {0.88f, Rgb(255, 235, 140), 1.0f}, {1.0f, Rgb(255, 255, 240), 1.0f}};
  Canvas c(w, h);
  for (int x = 0; x < w; ++x) {
    float u = (x + 0.5f) / w;
    size_t i = 0;
    while (i + 2 < std::size(stops) && u > stops[i + 1].at) ++i;
    float t = Clamp01((u - stops[i].at) / (stops[i + 1].at - stops[i].at));
    Color col = Mix(stops[i].c, stops[i + 1].c, t);
    float a = stops[i].a + (stops[i + 1].a - stops[i].a) * t;
    for (int y = 0; y < h; ++y) c.Set(x, y, col, a);
  }
  return c;
}

// Grey value noise that tiles in both directions.
Canvas PaintTilingNoise(int size, uint32_t seed) {
  Canvas c(size, size);
  Noise n(seed, 8);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float v = n.Fbm((x + 0.5f) / size * 8, (y + 0.5f) / size * 8, 4);
      c.Set(x, y, Color{v, v, v}, 1);
    }
  return c;
}

bool Write(const Canvas& c, const std::string& path) {
  if (c.WritePng(path)) return true;
  std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

bool WriteFxgenArt(const std::string& dir) {
  return Write(PaintBolt(256, 64, 951, 0.18f, Rgb(150, 180, 255)), dir + "discharge_bolt.png") &&
         Write(PaintBolt(256, 64, 981, 0.35f, Rgb(200, 120, 255)), dir + "discharge_plasma.png") &&
         Write(PaintGlowBlob(128), dir + "glow_blob.png") && Write(PaintGlowStrip(64, 64), dir + "glow_strip.png") &&
         Write(PaintCoreStrip(128, 32), dir + "bolt_core.png") && Write(PaintSpark(64), dir + "spark.png") &&
         Write(PaintFireGradient(256, 8), dir + "fire_gradient.png") &&
         Write(PaintTilingNoise(256, 705), dir + "explosion_noise.png");
}

}  // namespace pack
