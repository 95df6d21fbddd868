#include "layers_art.h"

#include <algorithm>
#include <cmath>

#include "effects_art.h"

namespace pack {

namespace {

// Coverage of a stroke of half-width r along segment (ax, ay)-(bx, by) at (px, py).
float StrokeCoverage(float px, float py, float ax, float ay, float bx, float by, float r) {
  float vx = bx - ax, vy = by - ay;
  float len2 = vx * vx + vy * vy;
  float t = len2 > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / len2, 0.0f, 1.0f) : 0.0f;
  float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
  return Clamp01(r + 0.5f - std::sqrt(dx * dx + dy * dy));
}

}  // namespace

Canvas PaintGlyphStrip(int width, int glyphs) {
  const int rows = glyphs;  // glyph rows in the strip
  const int height = width * (glyphs - 2);
  const float cellH = float(height) / float(rows);
  Canvas c(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) c.Set(x, y, {1, 1, 1}, 0);
  Random rnd(4040);
  for (int g = 0; g < rows; ++g) {
    // Strokes between the points of a 3 x 4 lattice inside the cell.
    float left = width * 0.2f, right = width * 0.8f;
    float top = g * cellH + cellH * 0.14f, bottom = (g + 1) * cellH - cellH * 0.14f;
    auto px = [&](int i) { return left + (right - left) * float(i) / 2; };
    auto py = [&](int j) { return top + (bottom - top) * float(j) / 3; };
    int strokes = 3 + int(rnd.Next() * 2.99f);
    struct S {
      float ax, ay, bx, by;
    } s[6];
    for (int k = 0; k < strokes; ++k) {
      int i0 = int(rnd.Next() * 2.99f), j0 = int(rnd.Next() * 3.99f);
      int kind = int(rnd.Next() * 3.99f);  // across, down, slanting down-left, slanting down-right
      int i1 = i0, j1 = j0;
      if (kind == 0) i0 = 0, i1 = 2;
      if (kind == 1) j1 = std::min(3, j0 + 1 + int(rnd.Next() * 2.99f));
      if (kind == 2) i1 = std::max(0, i0 - 1), j1 = std::min(3, j0 + 1);
      if (kind == 3) i1 = std::min(2, i0 + 1), j1 = std::min(3, j0 + 1);
      s[k] = {px(i0), py(j0), px(i1), py(j1)};
    }
    const float r = width * 0.055f;
    for (int y = int(g * cellH); y < int((g + 1) * cellH) && y < height; ++y)
      for (int x = 0; x < width; ++x) {
        float cov = 0;
        for (int k = 0; k < strokes; ++k)
          cov = std::max(cov, StrokeCoverage(x + 0.5f, y + 0.5f, s[k].ax, s[k].ay, s[k].bx, s[k].by, r));
        c.Set(x, y, {1, 1, 1}, cov);
      }
  }
  return c;
}

Canvas PaintBallHighlight(int size) {
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Ball coordinates: -1..1 with the rim at radius 0.99.
      float bx = (x + 0.5f) / size * 2 - 1, by = (y + 0.5f) / size * 2 - 1;
      // A window pane reflected on the upper left: a soft ellipse, brightest at its top.
      float ex = (bx + 0.38f) / 0.34f, ey = (by + 0.46f) / 0.22f;
      float d = std::sqrt(ex * ex + ey * ey);
      float a = (1 - SmoothStep(0.6f, 1.0f, d)) * (0.55f - 0.25f * ey);
      // A faint broad sheen over the whole upper half.
      float r = std::sqrt(bx * bx + by * by);
      a += 0.12f * (1 - SmoothStep(0.2f, 0.95f, std::sqrt((bx + 0.2f) * (bx + 0.2f) + (by + 0.55f) * (by + 0.55f)))) *
           (r < 0.99f ? 1.0f : 0.0f);
      c.Set(x, y, {1, 1, 1}, Clamp01(a));
    }
  return c;
}

Canvas PaintBallRim(int size) {
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float bx = (x + 0.5f) / size * 2 - 1, by = (y + 0.5f) / size * 2 - 1;
      float r = std::sqrt(bx * bx + by * by);
      // Light caught in the glass along the rim, strongest on the lower right.
      float facing = Clamp01(0.5f + 0.5f * (bx * 0.6f + by * 0.8f) / std::max(r, 1e-3f));
      float rim = SmoothStep(0.8f, 0.975f, r) * (1 - SmoothStep(0.975f, 0.99f, r));
      float a = rim * (0.15f + 0.5f * facing * facing);
      // A small sparkle.
      float sx = bx - 0.42f, sy = by - 0.5f;
      a += 0.8f * std::exp(-(sx * sx + sy * sy) / 0.0012f);
      Color tint = Mix(Rgb(200, 220, 255), Rgb(255, 255, 255), facing);
      c.Set(x, y, tint, Clamp01(a));
    }
  return c;
}

Canvas PaintStand(int width, int height) {
  Canvas c(width, height);
  const Color dark = Rgb(58, 30, 14), light = Rgb(176, 110, 60);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float u = (x + 0.5f) / width * 2 - 1;  // -1..1 across
      float v = (y + 0.5f) / height;         // 0 at the top
      // Profile: a narrow cup at the top, a waist, a wide foot.
      float half = v < 0.25f ? 0.52f - 0.2f * v / 0.25f
                             : v < 0.55f ? 0.32f + 0.05f * std::sin((v - 0.25f) / 0.3f * 3.14159f)
                                         : 0.34f + 0.6f * SmoothStep(0.55f, 0.85f, v);
      float cover = Clamp01((half - std::fabs(u)) * width * 0.5f + 0.5f);
      // Turned wood: lit from the upper left, grain rings across.
      float shade = Clamp01(0.75f - 0.65f * (u / std::max(half, 0.05f)) * 0.8f);
      float grain = 0.08f * std::sin(v * 90.0f + 6.0f * Hash(int(v * 40), 0, 77));
      float band = (std::fabs(v - 0.25f) < 0.015f || std::fabs(v - 0.55f) < 0.015f) ? -0.25f : 0.0f;
      Color col = Mix(dark, light, Clamp01(shade + grain + band));
      c.Set(x, y, col, cover * (v < 0.97f ? 1.0f : 0.0f));
    }
  return c;
}

Canvas PaintFlameBand(int width, int height) {
  Canvas c(width, height);
  Random rnd(707);
  // Tongues of different heights side by side; the picture wraps across.
  const int tongues = 9;
  float tip[tongues], lean[tongues];
  for (int i = 0; i < tongues; ++i) tip[i] = rnd.Range(0.45f, 1.0f), lean[i] = rnd.Range(-0.3f, 0.3f);
  for (int y = 0; y < height; ++y) {
    float along = (y + 0.5f) / height;  // 0 at the base
    for (int x = 0; x < width; ++x) {
      float v = 0;
      for (int i = 0; i < tongues; ++i) {
        float centre = (i + 0.5f) / tongues + lean[i] * along / tongues;
        float dx = (x + 0.5f) / width - centre;
        dx -= std::round(dx);
        float a = along / tip[i];
        if (a >= 1) continue;
        float half = 0.75f / tongues * (1 - a * 0.85f);
        float across = dx / half;
        v = std::max(v, std::pow(1 - a, 0.6f) * std::exp(-across * across * 1.8f));
      }
      v = std::max(v, 0.6f * (1 - SmoothStep(0.0f, 0.25f, along)));  // a glowing bed along the base
      c.Set(x, y, {v, v, v});
    }
  }
  return c;
}

bool WriteLayersArt(const std::string& dir) {
  return PaintGlyphStrip(32, 32).WritePng(dir + "code_glyphs.png") &&
         PaintBallHighlight(256).WritePng(dir + "ball_highlight.png") &&
         PaintBallRim(256).WritePng(dir + "ball_rim.png") && PaintStand(256, 128).WritePng(dir + "ball_stand.png") &&
         PaintFlameBand(256, 128).WritePng(dir + "flame_pattern.png") &&
         PaintWaterBump(256).WritePng(dir + "haze_bump.png");
}

}  // namespace pack
