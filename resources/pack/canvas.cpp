/*
 * Paints pictures in floating point. A canvas holds straight-alpha RGBA, one float per channel,
 * nominally 0 to 1; Set replaces a pixel, Blend composites over it and Add accumulates light into
 * it, and Bytes rounds it all to 8 bits for the stb JPEG and PNG writers. Hash gives a repeatable
 * value per point and seed, which Noise smooths between integer corners and Fbm sums over octaves.
 */
#include "canvas.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace pack {

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

float SmoothStep(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Every channel starts at 0, so a new canvas is black and fully transparent.
Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(size_t(width) * height * 4, 0.0f) {}

Color Canvas::At(int x, int y) const {
  size_t i = Index(x, y);
  return {px_[i], px_[i + 1], px_[i + 2]};
}

void Canvas::Set(int x, int y, Color c, float alpha) {
  size_t i = Index(x, y);
  px_[i] = c.r;
  px_[i + 1] = c.g;
  px_[i + 2] = c.b;
  px_[i + 3] = alpha;
}

void Canvas::Blend(int x, int y, Color c, float a) {
  if (a <= 0) return;
  size_t i = Index(x, y);
  float below = px_[i + 3];
  // Example: a = 0.5 over below = 1 gives out = 1 and a colour half new, half old; over an empty
  // pixel out = a, and the colour becomes c.
  float out = a + below * (1 - a);
  if (out <= 0) return;
  // Straight-alpha "over": colours weighted by their share of the result.
  px_[i] = (c.r * a + px_[i] * below * (1 - a)) / out;
  px_[i + 1] = (c.g * a + px_[i + 1] * below * (1 - a)) / out;
  px_[i + 2] = (c.b * a + px_[i + 2] * below * (1 - a)) / out;
  px_[i + 3] = out;
}

void Canvas::Add(int x, int y, Color c) {
  // Add alone ignores points outside the canvas and leaves alpha as it is, so added light can push
  // channels above 1 until Bytes clamps them.
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  size_t i = Index(x, y);
  px_[i] += c.r;
  px_[i + 1] += c.g;
  px_[i + 2] += c.b;
}

std::vector<uint8_t> Canvas::Bytes(int channels, uint32_t ditherSeed) const {
  std::vector<uint8_t> out(size_t(w_) * h_ * channels);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      // Triangular dither of about one step keeps smooth skies free of bands.
      float d = ditherSeed ? Hash(x, y, ditherSeed) + Hash(x, y, ditherSeed + 1) - 1.0f : 0.0f;
      for (int c = 0; c < channels; ++c) {
        // The dither, between -1 and 1 of a 255 step, goes on colour channels only; alpha is only
        // scaled and rounded.
        float v = px_[Index(x, y) + c] * 255.0f + (c < 3 ? d : 0.0f);
        out[(size_t(y) * w_ + x) * channels + c] = uint8_t(std::clamp(std::lround(v), 0L, 255L));
      }
    }
  return out;
}

bool Canvas::WriteJpeg(const std::string& path, int quality, uint32_t ditherSeed) const {
  std::vector<uint8_t> rgb = Bytes(3, ditherSeed);
  return stbi_write_jpg(path.c_str(), w_, h_, 3, rgb.data(), quality) != 0;
}

bool Canvas::WritePng(const std::string& path) const {
  std::vector<uint8_t> rgba = Bytes(4, 0);
  return stbi_write_png(path.c_str(), w_, h_, 4, rgba.data(), w_ * 4) != 0;
}

float Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The low 24 bits over 2^24 give a value in [0, 1).
  return float(h & 0xFFFFFF) / float(0x1000000);
}

float Noise::Value(float x, float y) const {
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  float fx = x - xi, fy = y - yi;
  auto corner = [&](int cx, int cy) {
    if (period_ > 0) {
      // A positive remainder makes the corners repeat every period cells: with period 4, corner -1
      // maps to 3.
      cx = ((cx % period_) + period_) % period_;
      cy = ((cy % period_) + period_) % period_;
    }
    return Hash(cx, cy, seed_);
  };
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float top = corner(xi, yi) + (corner(xi + 1, yi) - corner(xi, yi)) * sx;
  float bottom = corner(xi, yi + 1) + (corner(xi + 1, yi + 1) - corner(xi, yi + 1)) * sx;
  return top + (bottom - top) * sy;
}

float Noise::Fbm(float x, float y, int octaves) const {
  float sum = 0, weight = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    // A tiling noise keeps tiling at every octave because each doubles the period.
    Noise octave(seed_ + 977u * o, period_ ? period_ << o : 0);
    sum += octave.Value(x, y) * weight;
    total += weight;
    x *= 2;
    y *= 2;
    weight *= 0.5f;
  }
  // Dividing by the summed weights (0.5 + 0.25 + 0.125 = 0.875 for three octaves) keeps the result
  // in Value's range.
  return sum / total;
}

}  // namespace pack
