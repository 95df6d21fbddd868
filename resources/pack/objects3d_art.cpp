#include "objects3d_art.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <vector>

#include "canvas.h"
#include "wave/wave_file.h"

namespace pack {

namespace {

constexpr float kPi = 3.14159265358979f;

struct V {
  float x, y, z, u, v;
};

// A mesh as text .x: positions, triangles and texture coordinates.
bool WriteX(const std::string& path, const std::vector<V>& verts, const std::vector<int>& tris) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(5);  // every number with a decimal point, as the reader wants
  s << "xof 0303txt 0032\nMesh {\n " << verts.size() << ";\n";
  for (size_t i = 0; i < verts.size(); ++i)
    s << " " << verts[i].x << ";" << verts[i].y << ";" << verts[i].z << ";" << (i + 1 < verts.size() ? "," : ";") << "\n";
  s << " " << tris.size() / 3 << ";\n";
  for (size_t i = 0; i < tris.size(); i += 3)
    s << " 3;" << tris[i] << "," << tris[i + 1] << "," << tris[i + 2] << ";" << (i + 3 < tris.size() ? "," : ";") << "\n";
  s << " MeshTextureCoords {\n  " << verts.size() << ";\n";
  for (size_t i = 0; i < verts.size(); ++i)
    s << "  " << verts[i].u << ";" << verts[i].v << ";" << (i + 1 < verts.size() ? "," : ";") << "\n";
  s << " }\n}\n";
  std::ofstream out(path, std::ios::binary);
  out << s.str();
  if (out) return true;
  std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
  return false;
}

// A fan around the first vertex over an outline, closed.
std::vector<int> Fan(int outline) {
  std::vector<int> t;
  for (int i = 0; i < outline; ++i) {
    t.push_back(0);
    t.push_back(1 + i);
    t.push_back(1 + (i + 1) % outline);
  }
  return t;
}

// The clock: a disc of radius 50 in the x-z plane, +z up on the face picture.
// The hands are the same disc squashed into needles.
bool ClockMesh(const std::string& path) {
  const int n = 64;
  std::vector<V> v{{0, 0, 0, 0.5f, 0.5f}};
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * float(i) / n;
    float x = 50 * std::cos(a), z = 50 * std::sin(a);
    v.push_back({x, 0, z, (x + 50) / 100, (50 - z) / 100});
  }
  return WriteX(path, v, Fan(n));
}

// The butterfly's body: a slim spindle along z (head at +z), 60 units long.
bool BodyMesh(const std::string& path) {
  const int rings = 12, sides = 8;
  std::vector<V> v;
  std::vector<int> t;
  for (int r = 0; r <= rings; ++r) {
    float f = float(r) / rings;
    float z = -30 + 60 * f;
    float radius = 4.5f * std::sin(kPi * f) * (f > 0.75f ? 1.3f : 1.0f);
    for (int s = 0; s < sides; ++s) {
      float a = 2 * kPi * float(s) / sides;
      v.push_back({radius * std::cos(a), radius * std::sin(a), z, float(s) / sides, 1 - f});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sides; ++s) {
      int a = r * sides + s, b = r * sides + (s + 1) % sides, c = a + sides, d = b + sides;
      t.insert(t.end(), {a, c, b, b, c, d});
    }
  return WriteX(path, v, t);
}

// Radius of the wing outline at angle a from the body (0 forward along +z,
// pi backward): a large forewing and a rounder hindwing.
float WingRadius(float a) {
  float fore = 52 * std::pow(std::max(0.0f, std::sin(std::min(a / 1.7f, 1.0f) * kPi)), 0.6f);
  float hind = 38 * std::pow(std::max(0.0f, std::sin((a - 1.5f) / (kPi - 1.5f) * kPi)), 0.7f);
  return std::max(std::max(fore, hind), 3.0f);
}

// One wing in the x-z plane from its hinge on the z axis out along +x.
bool WingMesh(const std::string& path) {
  const int n = 40;
  std::vector<V> v{{0, 0, 0, 0, 0.5f}};
  for (int i = 0; i <= n; ++i) {
    float a = kPi * float(i) / n;
    float r = WingRadius(a);
    float x = r * std::sin(a), z = r * std::cos(a);
    v.push_back({x, 0, z, x / 60, 0.5f - z / 120});
  }
  std::vector<int> t;
  for (int i = 0; i < n; ++i) t.insert(t.end(), {0, 1 + i, 2 + i});
  return WriteX(path, v, t);
}

// A leaf in the x-y plane, 2 units long, a little curled.
bool LeafMesh(const std::string& path) {
  const int n = 24;
  std::vector<V> v{{0, 0, 0.05f, 0.5f, 0.5f}};
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * float(i) / n;
    float x = std::cos(a), y = 0.45f * std::sin(a) * (1 - 0.3f * std::cos(a));
    v.push_back({x, y, 0.15f * x * x, (x + 1) / 2, (1 - y / 0.6f) / 2});
  }
  return WriteX(path, v, Fan(n));
}

void Disc(Canvas& c, float cx, float cy, float r, Color col, float alpha = 1) {
  for (int y = int(cy - r - 1); y <= int(cy + r + 1); ++y)
    for (int x = int(cx - r - 1); x <= int(cx + r + 1); ++x) {
      if (x < 0 || y < 0 || x >= c.width() || y >= c.height()) continue;
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      float cover = Clamp01(r - d + 0.5f);
      if (cover > 0) c.Blend(x, y, col, cover * alpha);
    }
}

void Line(Canvas& c, float x0, float y0, float x1, float y1, float width, Color col) {
  float len = std::hypot(x1 - x0, y1 - y0);
  int steps = int(len * 2) + 1;
  for (int i = 0; i <= steps; ++i) {
    float f = float(i) / steps;
    Disc(c, x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, width / 2, col, 0.5f);
  }
}

// The clock face: ivory dial, a dark rim and twelve marks, the quarters longer.
Canvas ClockFace(int size) {
  Canvas c(size, size);
  float m = size / 2.0f;
  Disc(c, m, m, m, Rgb(40, 34, 30));
  Disc(c, m, m, m * 0.9f, Rgb(246, 238, 218));
  Noise grain(71);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (std::hypot(x - m, y - m) < m * 0.9f) {
        float g = 0.94f + 0.06f * grain.Fbm(x / 24.0f, y / 24.0f, 3);
        c.Set(x, y, c.At(x, y) * g, c.AlphaAt(x, y));
      }
  for (int i = 0; i < 12; ++i) {
    float a = 2 * kPi * i / 12;
    float inner = i % 3 == 0 ? 0.68f : 0.76f;
    Line(c, m + std::sin(a) * m * inner, m - std::cos(a) * m * inner, m + std::sin(a) * m * 0.84f,
         m - std::cos(a) * m * 0.84f, i % 3 == 0 ? size / 40.0f : size / 80.0f, Rgb(36, 32, 44));
  }
  Disc(c, m, m, size / 40.0f, Rgb(36, 32, 44));
  return c;
}

// The hands' picture: deep blue-black steel, lighter along the middle.
Canvas ClockHands(int w, int h) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float k = 1 - std::fabs((x + 0.5f) / w - 0.5f) * 2;
      c.Set(x, y, Mix(Rgb(14, 16, 34), Rgb(60, 70, 120), k * k));
    }
  return c;
}

// A wing: orange with black veins and border, white spots along the edge.
// u runs out from the body, v from the front (0) to the back (1).
Canvas WingPicture(int size) {
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = (x + 0.5f) / size * 60, v = (0.5f - (y + 0.5f) / size) * 120;  // back to wing units
      float a = std::atan2(u, v), r = std::hypot(u, v);
      float edge = WingRadius(a) - r;
      Color col = Mix(Rgb(250, 150, 30), Rgb(200, 80, 10), Clamp01(r / 55));
      float vein = std::fabs(std::sin(a * 9)) < 0.08f + 0.6f / (r + 4) ? 1.0f : 0.0f;
      col = Mix(col, Rgb(20, 14, 10), vein * 0.85f);
      if (edge < 7) col = Rgb(22, 16, 12);
      if (edge > 2 && edge < 6 && std::fabs(std::sin(a * 14)) > 0.75f) col = Rgb(250, 246, 236);
      c.Set(x, y, col, edge > -1 ? 1 : 0);
    }
  return c;
}

// An autumn leaf with a midrib and side veins, red at the tip, gold at the base.
Canvas LeafPicture(int w, int h) {
  Canvas c(w, h);
  Noise n(803);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float u = (x + 0.5f) / w * 2 - 1, v = ((y + 0.5f) / h * 2 - 1) * 0.6f;
      float shape = 0.45f * std::sqrt(std::max(0.0f, 1 - u * u)) * (1 - 0.3f * u);
      Color col = Mix(Rgb(232, 170, 40), Rgb(196, 60, 24), Clamp01((u + 1) / 2 + 0.3f * n.Fbm(x / 20.0f, y / 20.0f, 3) - 0.15f));
      bool vein = std::fabs(v) < 0.012f || std::fabs(std::fabs(v) - (u + 1) * 0.3f + 0.05f) < 0.01f;
      if (vein) col = col * 0.7f;
      c.Set(x, y, col, std::fabs(v) <= shape ? 1 : 0);
    }
  return c;
}

// [SECTION] Sounds

bool WriteWav(const std::string& path, uint32_t rate, const std::vector<float>& samples) {
  std::vector<uint8_t> pcm;
  for (float s : samples) {
    int v = int(std::lround(std::max(-1.0f, std::min(1.0f, s)) * 32767));
    pcm.push_back(uint8_t(v & 255));
    pcm.push_back(uint8_t((v >> 8) & 255));
  }
  std::vector<uint8_t> file = mirevale::MakeWave({1, 1, rate, 2, 16}, pcm);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  if (out) return true;
  std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
  return false;
}

// A small bird: three quick rising whistles.
std::vector<float> Chirp(uint32_t rate) {
  std::vector<float> s(size_t(rate * 0.45f));
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = float(i) / rate;
    int note = int(t / 0.15f);
    float local = t - note * 0.15f;
    float env = local < 0.11f ? std::sin(kPi * local / 0.11f) : 0;
    float f = 3200 + 1800 * local / 0.11f + 300 * note;
    phase += 2 * kPi * f / rate;
    s[i] = 0.5f * env * env * std::sin(phase);
  }
  return s;
}

// Wind in the leaves: smoothed noise that swells and falls, the same at both
// ends so it loops without a click.
std::vector<float> Wind(uint32_t rate) {
  const size_t n = rate * 3;
  std::vector<float> s(n);
  uint32_t state = 12345;
  float low = 0, lower = 0;
  std::vector<float> raw(n);
  for (size_t i = 0; i < n; ++i) {
    state = state * 1664525u + 1013904223u;
    float white = float(state >> 8) / float(1 << 24) * 2 - 1;
    low += (white - low) * 0.08f;
    lower += (low - lower) * 0.2f;
    raw[i] = lower;
  }
  const size_t fade = rate / 2;
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / float(n);
    float swell = 0.55f + 0.45f * std::sin(2 * kPi * t);
    float v = raw[i];
    if (i < fade) v = raw[i] * float(i) / fade + raw[n - fade + i] * (1 - float(i) / fade);
    s[i] = 1.6f * swell * v;
  }
  s.resize(n - fade);  // the tail was folded into the start
  return s;
}

// A short music box tune in a pentatonic scale, eight bars of soft plucked notes.
std::vector<float> Tune(uint32_t rate) {
  const int notes[] = {0, 2, 4, 7, 9, 7, 4, 2, 0, 4, 7, 12, 9, 7, 4, 0, 2, 4, 2, 0, -3, 0, 2, 0, 7, 9, 12, 9, 7, 4, 2, 0};
  const float beat = 0.3f;
  std::vector<float> s(size_t(rate * (beat * 32 + 1.5f)));
  for (int k = 0; k < 32; ++k) {
    float f = 523.25f * std::pow(2.0f, notes[k] / 12.0f);
    size_t start = size_t(k * beat * rate);
    for (size_t i = 0; start + i < s.size() && i < rate * 1.5f; ++i) {
      float t = float(i) / rate;
      float env = std::exp(-t * 3.5f) * std::min(1.0f, t * 400);
      s[start + i] += 0.22f * env * (std::sin(2 * kPi * f * t) + 0.3f * std::sin(4 * kPi * f * t));
    }
  }
  return s;
}

bool Png(const Canvas& c, const std::string& path) {
  if (c.WritePng(path)) return true;
  std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

bool WriteObjects3dArt(const std::string& packDir, const std::string& demoDir) {
  return ClockMesh(packDir + "clock.x") && Png(ClockFace(512), packDir + "clock_face.png") &&
         Png(ClockHands(32, 128), packDir + "clock_hands.png") && BodyMesh(packDir + "butterfly_body.x") &&
         WingMesh(packDir + "butterfly_wing.x") && Png(WingPicture(256), packDir + "butterfly_wing.png") &&
         LeafMesh(packDir + "leaf.x") && Png(LeafPicture(128, 64), packDir + "leaf.png") &&
         WriteWav(demoDir + "chirp.wav", 22050, Chirp(22050)) && WriteWav(demoDir + "wind.wav", 16000, Wind(16000)) &&
         WriteWav(demoDir + "music.wav", 16000, Tune(16000));
}

}  // namespace pack
