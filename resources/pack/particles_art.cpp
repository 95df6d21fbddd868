#include "particles_art.h"

#include <cmath>
#include <cstdio>

#include "canvas.h"

namespace pack {

namespace {

constexpr float kPi = 3.14159265f;

// Coverage of an ellipse with a one-pixel soft edge.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  float d = std::sqrt((x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry));
  return Clamp01((1 - d) * std::min(rx, ry));
}

// A fish facing right: a striped body, a forked tail, a dark eye.
Canvas Fish(int w, int h) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      float body = Ellipse(fx, fy, w * 0.55f, h * 0.5f, w * 0.38f, h * 0.36f);
      // Tail: a wedge widening to the left edge.
      float t = (w * 0.24f - fx) / (w * 0.22f);
      float tail = (t > 0 && t < 1 && std::fabs(fy - h * 0.5f) < h * 0.1f + t * h * 0.35f) ? 1.0f : 0.0f;
      float a = std::max(body, tail);
      if (a <= 0) continue;
      float stripe = 0.5f + 0.5f * std::sin(fx / w * 18);
      Color col = Mix(Rgb(255, 140, 30), Rgb(255, 220, 120), fy / h);
      col = Mix(col, Rgb(250, 250, 250), stripe > 0.85f ? 0.8f : 0.0f);
      c.Set(x, y, col, a);
      if (Ellipse(fx, fy, w * 0.8f, h * 0.42f, h * 0.07f, h * 0.07f) > 0.5f) c.Set(x, y, Rgb(20, 20, 30), 1);
    }
  return c;
}

// A bird seen from the side in `frames` wing positions, laid side by side.
Canvas Birds(int frame, int frames) {
  Canvas c(frame * frames, frame);
  for (int f = 0; f < frames; ++f) {
    float lift = std::cos(2 * kPi * f / frames);  // wings up .. down
    for (int y = 0; y < frame; ++y)
      for (int x = 0; x < frame; ++x) {
        float fx = x + 0.5f, fy = y + 0.5f;
        float body = Ellipse(fx, fy, frame * 0.5f, frame * 0.55f, frame * 0.22f, frame * 0.08f);
        // Two wings: arcs from the body out to the tips, raised by `lift`.
        float u = std::fabs(fx - frame * 0.5f) / (frame * 0.45f);
        float wingY = frame * 0.55f - lift * frame * 0.35f * u + u * u * frame * 0.05f;
        float wing = (u < 1 && std::fabs(fy - wingY) < frame * 0.05f * (1.2f - u)) ? 1.0f : 0.0f;
        float a = std::max(body, wing);
        if (a > 0) c.Set(f * frame + x, y, Rgb(30, 28, 36), a);
      }
  }
  return c;
}

// A thin streak of rain, brightest in the middle, fading at both ends.
Canvas RainDrop(int w, int h) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float across = 1 - std::fabs((x + 0.5f) / w * 2 - 1);
      float along = std::sin(kPi * (y + 0.5f) / h);
      c.Set(x, y, Rgb(210, 225, 255), Clamp01(across * across * along));
    }
  return c;
}

// A soft round puff (fog and clouds) with noisy edges.
Canvas Puff(int size, Color col, uint32_t seed) {
  Canvas c(size, size);
  Noise n(seed);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float edge = 1 - SmoothStep(0.3f, 1.0f, r + (n.Fbm(x * 0.06f, y * 0.06f, 4) - 0.5f) * 0.5f);
      c.Set(x, y, col, Clamp01(edge) * 0.9f);
    }
  return c;
}

// A glow with four rays (sparkles) or a plain radial glow.
Canvas Star(int size, bool rays) {
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float a = std::exp(-r * r * 12);
      if (rays) a += std::exp(-std::fabs(dx) * 40) * (1 - std::fabs(dy)) + std::exp(-std::fabs(dy) * 40) * (1 - std::fabs(dx));
      c.Set(x, y, Rgb(255, 250, 225), Clamp01(a));
    }
  return c;
}

// A vertical light shaft: bright in the middle, soft at the sides and the ends.
Canvas Ray(int w, int h) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float across = std::sin(kPi * (x + 0.5f) / w);
      float along = Clamp01(1.2f - float(y) / h) * SmoothStep(0, 0.1f, float(y) / h);
      c.Set(x, y, Rgb(255, 240, 190), across * across * along * 0.8f);
    }
  return c;
}

// A forked bolt of light on black, for additive flashes.
Canvas Flash(int w, int h) {
  Canvas c(w, h);
  Random rnd(17);
  float x = w * 0.5f;
  for (int y = 0; y < h; ++y) {
    x += rnd.Range(-2.5f, 2.5f);
    for (int dx = -6; dx <= 6; ++dx) {
      int px = int(x) + dx;
      if (px < 0 || px >= w) continue;
      float core = std::exp(-float(dx * dx) / 3.0f);
      float glow = std::exp(-float(dx * dx) / 30.0f) * 0.4f;
      c.Set(px, y, Rgb(210, 220, 255), Clamp01(core + glow));
    }
  }
  return c;
}

// A blade of grass standing on the bottom edge, tapering to its tip.
Canvas Blade(int w, int h) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float t = 1 - (y + 0.5f) / h;  // 0 at the foot, 1 at the tip
      float half = (1 - t) * w * 0.35f + 0.5f;
      float mid = w * 0.5f + t * t * w * 0.2f;
      float a = Clamp01(half - std::fabs(x + 0.5f - mid));
      c.Set(x, y, Mix(Rgb(40, 90, 25), Rgb(150, 200, 70), t), a);
    }
  return c;
}

// A flower on a stalk: five petals around a yellow heart, the stalk to the bottom edge.
Canvas Flower(int w, int h) {
  Canvas c(w, h);
  const float cx = w * 0.5f, cy = w * 0.5f, r = w * 0.42f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      if (fy > cy && std::fabs(fx - cx) < 1.8f) c.Set(x, y, Rgb(50, 110, 40), 1);
      float dx = fx - cx, dy = fy - cy, d = std::sqrt(dx * dx + dy * dy);
      float petal = std::fabs(std::cos(2.5f * std::atan2(dy, dx)));
      if (d < r * (0.45f + 0.55f * petal)) c.Set(x, y, Mix(Rgb(240, 90, 150), Rgb(255, 200, 230), d / r), 1);
      if (d < r * 0.25f) c.Set(x, y, Rgb(250, 200, 40), 1);
    }
  return c;
}

bool Save(const Canvas& c, const std::string& path) {
  if (c.WritePng(path)) return true;
  std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

bool WriteParticlesArt(const std::string& dir) {
  return Save(Fish(128, 64), dir + "sprite_fish.png") && Save(Birds(64, 4), dir + "sprite_birds.png") &&
         Save(RainDrop(4, 64), dir + "sprite_rain.png") && Save(Puff(128, Rgb(235, 238, 242), 9), dir + "sprite_fog.png") &&
         Save(Star(64, true), dir + "sprite_sparkle.png") && Save(Ray(64, 256), dir + "sprite_ray.png") &&
         Save(Flash(64, 256), dir + "sprite_flash.png") && Save(Blade(16, 96), dir + "sprite_grass.png") &&
         Save(Flower(48, 128), dir + "sprite_flower.png") && Save(Puff(128, Rgb(255, 255, 255), 23), dir + "sprite_cloud.png") &&
         Save(Star(64, false), dir + "sprite_glow.png");
}

}  // namespace pack
