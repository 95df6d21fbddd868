// Drawing helpers for the picture generator: a float RGBA canvas, colours,
// smooth noise (plain and tiling) and the PNG/JPEG writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

struct Color {
  float r = 0, g = 0, b = 0;
};

inline Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }
inline Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Color operator*(Color a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Color Mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

float Clamp01(float x);
float SmoothStep(float e0, float e1, float x);

// A picture being painted: straight (not premultiplied) RGBA floats, rows from the top.
class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return w_; }
  int height() const { return h_; }
  Color At(int x, int y) const;
  float AlphaAt(int x, int y) const { return px_[Index(x, y) + 3]; }
  void Set(int x, int y, Color c, float alpha = 1);
  // Paints `c` over the pixel with coverage `a` (0..1).
  void Blend(int x, int y, Color c, float a);
  // Adds light (for stars and glints).
  void Add(int x, int y, Color c);

  // 8-bit output with a little dither so gradients do not band; false on write failure.
  bool WriteJpeg(const std::string& path, int quality, uint32_t ditherSeed) const;
  bool WritePng(const std::string& path) const;

 private:
  size_t Index(int x, int y) const { return (size_t(y) * w_ + x) * 4; }
  std::vector<uint8_t> Bytes(int channels, uint32_t ditherSeed) const;

  int w_, h_;
  std::vector<float> px_;
};

// A deterministic hash of integer coordinates and a seed, in [0, 1).
float Hash(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1]. With a period (in lattice cells) it tiles.
class Noise {
 public:
  explicit Noise(uint32_t seed, int period = 0) : seed_(seed), period_(period) {}
  float Value(float x, float y) const;
  // Sum of `octaves` octaves, each twice the frequency and half the weight; in [0, 1].
  float Fbm(float x, float y, int octaves) const;

 private:
  uint32_t seed_;
  int period_;
};

// A small linear congruential generator: the same numbers on every platform and library.
class Random {
 public:
  explicit Random(uint32_t seed) : s_(seed) {}
  float Next() {  // [0, 1]
    s_ = s_ * 214013u + 2531011u;
    return float((s_ >> 16) & 0x7FFF) / 32767.0f;
  }
  float Range(float a, float b) { return a + Next() * (b - a); }

 private:
  uint32_t s_;
};

}  // namespace pack
