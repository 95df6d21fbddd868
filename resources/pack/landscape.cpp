#include "landscape.h"

#include <algorithm>
#include <cmath>

namespace pack {
namespace {

constexpr int kSub = 3;  // horizontal samples per pixel along ridge and tree outlines

Color SkyAt(const std::vector<SkyStop>& stops, float t) {
  if (t <= stops.front().at) return stops.front().color;
  for (size_t i = 1; i < stops.size(); ++i)
    if (t <= stops[i].at) {
      float k = SmoothStep(stops[i - 1].at, stops[i].at, t);
      return Mix(stops[i - 1].color, stops[i].color, k);
    }
  return stops.back().color;
}

void PaintSky(Canvas& c, const Landscape& s) {
  const int w = c.width(), h = c.height();
  const Light& l = s.light;
  const float lx = l.x * w, ly = l.y * h;
  constexpr float kPi = 3.14159265f;
  Noise beams(s.seed + 23, 18);  // tiles once around the light
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color col = SkyAt(s.sky, (y + 0.5f) / h);
      float d = std::hypot(x - lx, y - ly) / h;
      // A wide soft glow with a brighter heart, added like light on a screen so it never clips.
      float glow = l.haloStrength * (0.7f * std::exp(-(d / l.haloSize) * (d / l.haloSize)) +
                                     0.3f * std::exp(-d / (0.3f * l.haloSize)));
      if (l.rays > 0) {
        // Broad beams that start a little away from the light, so its heart stays round.
        float turn = (std::atan2(y - ly, x - lx) + kPi) / (2 * kPi) * 18;
        glow += l.rays * SmoothStep(0.3f, 0.75f, beams.Fbm(turn, 0.5f, 2)) * SmoothStep(0.02f, 0.12f, d) *
                std::exp(-d / (1.2f * l.haloSize));
      }
      glow = Clamp01(glow);
      Color add = l.halo * glow;
      c.Set(x, y, {1 - (1 - col.r) * (1 - add.r), 1 - (1 - col.g) * (1 - add.g), 1 - (1 - col.b) * (1 - add.b)});
    }
}

void PaintStars(Canvas& c, const Landscape& s) {
  const int w = c.width(), h = c.height();
  const float horizon = s.waterLine > 0 ? s.waterLine : 0.8f;
  Random rnd(s.seed * 31 + 7);
  Noise band(s.seed + 5);
  // The band runs diagonally; a share of the stars crowds into it.
  auto bandAt = [&](float fx, float fy) {
    float d = (fy - 0.05f - fx * 0.55f) / 0.12f;
    return std::exp(-d * d) * (0.5f + band.Fbm(fx * 6, fy * 6, 4));
  };
  for (int i = 0; i < s.stars; ++i) {
    float fx = rnd.Next(), fy = rnd.Next() * horizon;
    if (s.milkyWay > 0 && rnd.Next() < 0.35f && bandAt(fx, fy) < rnd.Next()) continue;
    float bright = 0.15f + 0.85f * std::pow(rnd.Next(), 4.0f);
    float size = 0.45f + rnd.Next() * 0.5f + bright * 0.5f;
    float fade = SmoothStep(horizon, horizon * 0.55f, fy);
    Color tint = Mix(Rgb(255, 226, 200), Rgb(200, 220, 255), rnd.Next());
    float px = fx * w, py = fy * h;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        int x = int(px) + dx, y = int(py) + dy;
        float r = std::hypot(x + 0.5f - px, y + 0.5f - py) / size;
        c.Add(x, y, tint * (bright * fade * std::exp(-r * r)));
      }
  }
  if (s.milkyWay <= 0) return;
  Noise dust(s.seed + 9);
  for (int y = 0; y < int(horizon * h); ++y)
    for (int x = 0; x < w; ++x) {
      float fx = float(x) / w, fy = float(y) / h;
      float k = bandAt(fx, fy) * SmoothStep(0.45f, 0.8f, dust.Fbm(fx * 14, fy * 14, 5));
      c.Add(x, y, Rgb(150, 160, 210) * (k * s.milkyWay * SmoothStep(horizon, horizon * 0.6f, fy)));
    }
}

void PaintDisc(Canvas& c, const Landscape& s) {
  const Light& l = s.light;
  if (l.radius <= 0) return;
  const int w = c.width(), h = c.height();
  const float lx = l.x * w, ly = l.y * h, r = l.radius * h;
  Noise mottle(s.seed + 3);
  for (int y = std::max(0, int(ly - r - 2)); y < std::min(h, int(ly + r + 2)); ++y)
    for (int x = std::max(0, int(lx - r - 2)); x < std::min(w, int(lx + r + 2)); ++x) {
      float d = std::hypot(x + 0.5f - lx, y + 0.5f - ly);
      float cover = Clamp01(r - d + 0.5f);
      Color col = l.core;
      if (l.moon) {
        // Darker seas on the face and a soft limb.
        float m = mottle.Fbm((x - lx) / r * 1.6f, (y - ly) / r * 1.6f, 4);
        col = col * ((0.78f + 0.3f * SmoothStep(0.35f, 0.7f, m)) * (1 - 0.18f * std::pow(d / r, 4.0f)));
      }
      c.Blend(x, y, col, cover);
    }
}

void PaintClouds(Canvas& c, const Landscape& s) {
  if (s.clouds <= 0) return;
  const int w = c.width(), h = c.height();
  Noise n(s.seed + 11);
  const float lx = s.light.x * w, ly = s.light.y * h;
  for (int y = int(s.cloudTop * h); y < int(s.cloudBottom * h); ++y)
    for (int x = 0; x < w; ++x) {
      float fx = float(x) / h, fy = float(y) / h;
      float v = n.Fbm(fx * 2.2f, fy * 9.0f, 6);
      float band = SmoothStep(s.cloudTop, s.cloudTop + 0.08f, fy) * SmoothStep(s.cloudBottom, s.cloudBottom - 0.1f, fy);
      float a = SmoothStep(0.5f, 0.72f, v) * band * s.clouds;
      // Thin edges catch the light, thick cores stay in shade; near the light, more so.
      float near = std::exp(-std::hypot(x - lx, y - ly) / (0.5f * h));
      Color col = Mix(s.cloudLit, s.cloudShade, SmoothStep(0.55f, 0.85f, v) * (1 - 0.6f * near));
      c.Blend(x, y, col, a);
    }
}

// The ground line of a ridge and its pines, sampled kSub times per pixel: smaller y is higher.
std::vector<float> RidgeOutline(const Ridge& r, int w, int h, std::vector<float>& ground) {
  Noise n(r.seed);
  const int count = w * kSub;
  ground.resize(count);
  for (int i = 0; i < count; ++i) {
    float fx = (i + 0.5f) / count;
    ground[i] = (r.base - r.amplitude * (n.Fbm(fx * r.features, r.seed * 0.37f, 5) - 0.5f) * 4) * h;
  }
  std::vector<float> top = ground;
  Random rnd(r.seed * 97 + 13);
  const int trees = int(r.trees);
  for (int t = 0; t < trees; ++t) {
    float xc = rnd.Next() * w;
    float height = r.treeHeight * h * rnd.Range(0.55f, 1.25f);
    float half = height * rnd.Range(0.18f, 0.26f);
    int tiers = 4 + int(rnd.Next() * 4);
    int ic = std::clamp(int(xc * kSub), 0, count - 1);
    float foot = ground[ic] + height * 0.08f;
    for (int i = std::max(0, int((xc - half) * kSub)); i < std::min(count, int((xc + half) * kSub) + 1); ++i) {
      float dx = std::abs((i + 0.5f) / kSub - xc);
      // Highest point of the crown at this distance from the trunk: the crown
      // narrows upward in tiers, each widest at its bottom.
      for (int k = 64; k >= 0; --k) {
        float f = k / 64.0f;
        float tier = f * tiers - std::floor(f * tiers);
        if (half * (1 - f) * (1 - 0.38f * tier) + 0.4f >= dx) {
          top[i] = std::min(top[i], foot - f * height);
          break;
        }
      }
    }
  }
  return top;
}

void PaintRidge(Canvas& c, const Ridge& r) {
  const int w = c.width(), h = c.height();
  std::vector<float> ground;
  std::vector<float> top = RidgeOutline(r, w, h, ground);
  for (int x = 0; x < w; ++x) {
    float highest = top[x * kSub];
    for (int k = 1; k < kSub; ++k) highest = std::min(highest, top[x * kSub + k]);
    float line = ground[x * kSub + kSub / 2];
    for (int y = std::max(0, int(highest) - 1); y < h; ++y) {
      float cover = 0;
      for (int k = 0; k < kSub; ++k) cover += Clamp01(y + 1 - top[x * kSub + k]);
      cover /= kSub;
      float mist = SmoothStep(0, r.mistDepth * h, y - line);
      c.Blend(x, y, Mix(r.color, r.mist, mist), cover);
    }
  }
}

void PaintWater(Canvas& c, const Landscape& s) {
  const int w = c.width(), h = c.height();
  const int line = int(s.waterLine * h);
  const float lx = s.light.x * w;
  Noise waves(s.seed + 17), sparkle(s.seed + 19);
  for (int y = line; y < h; ++y) {
    float dz = y - line + 1.0f;       // rows below the horizon: nearer water is lower
    float depth = 600.0f / (dz + 6);  // distance across the water, for perspective
    for (int x = 0; x < w; ++x) {
      float across = (x - w * 0.5f) / (dz + 6);
      // Waves are long across the view and short in depth; right at the horizon
      // they are too small to see, so the mirror image stays sharp there.
      float wy = waves.Fbm(across * 0.6f, depth * 10, 4) - 0.5f;
      float wx = waves.Fbm(across * 0.4f + 40, depth * 4, 3) - 0.5f;
      float calm = SmoothStep(0, 40, dz);
      int ry = std::clamp(int(line - dz + wy * dz * 0.5f * calm), 0, line - 1);
      int rx = std::clamp(int(x + wx * dz * 0.12f * calm), 0, w - 1);
      // Far water mirrors the sky; near water shows more of its own colour and its waves.
      float fresnel = 0.2f + 0.6f * SmoothStep(0, 0.4f * h, dz);
      Color col = Mix(c.At(rx, ry) * 0.9f, s.water, fresnel) * (1 + wy * 0.5f * SmoothStep(0, 0.2f * h, dz));
      if (s.glitter > 0) {
        float spread = dz * 0.45f + 6;
        float across2 = (x - lx) / spread;
        float g = SmoothStep(0.7f, 0.9f, sparkle.Value(across * 25, depth * 25)) * std::exp(-across2 * across2);
        col = col + s.light.core * (g * s.glitter * SmoothStep(0, 25, dz));
      }
      c.Set(x, y, col);
    }
  }
}

}  // namespace

Canvas PaintLandscape(const Landscape& s, int width, int height) {
  Canvas c(width, height);
  PaintSky(c, s);
  PaintStars(c, s);
  PaintDisc(c, s);
  PaintClouds(c, s);
  for (const Ridge& r : s.ridges)
    if (r.beyondWater || s.waterLine <= 0) PaintRidge(c, r);
  if (s.waterLine > 0) {
    PaintWater(c, s);
    for (const Ridge& r : s.ridges)
      if (!r.beyondWater) PaintRidge(c, r);
  }
  return c;
}

}  // namespace pack
