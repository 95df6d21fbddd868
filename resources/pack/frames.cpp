#include "frames.h"

#include <algorithm>
#include <cmath>

namespace pack {
namespace {

// Signed distance from (px, py) to an axis-aligned box (negative inside), rounded by r.
float BoxDistance(float px, float py, float x0, float y0, float x1, float y1, float r = 0) {
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  float qx = std::abs(px - cx) - ((x1 - x0) / 2 - r), qy = std::abs(py - cy) - ((y1 - y0) / 2 - r);
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// Distance to the piece's outline in pixels; `s` is the picture size.
float PieceDistance(FramePiece piece, float x, float y, float s) {
  const float k = s / 64;  // designed on a 64-pixel grid
  const float m = 7 * k, t = 6 * k, len = 38 * k;
  switch (piece) {
    case FramePiece::Corner:
      return std::min(BoxDistance(x, y, m, m, m + len, m + t, 1.5f * k), BoxDistance(x, y, m, m, m + t, m + len, 1.5f * k));
    case FramePiece::EdgeAcross:
    case FramePiece::EdgeDown: {
      float along = piece == FramePiece::EdgeAcross ? x : y, across = piece == FramePiece::EdgeAcross ? y : x;
      // Four dashes per picture so the line repeats without a seam.
      float period = s / 4, u = std::fmod(along, period);
      return BoxDistance(u, across, 3 * k, s / 2 - t / 2, period - 3 * k, s / 2 + t / 2, 1.5f * k);
    }
    case FramePiece::Handle:
      return BoxDistance(x, y, s / 2 - 11 * k, s / 2 - 11 * k, s / 2 + 11 * k, s / 2 + 11 * k, 3 * k);
    case FramePiece::Pivot:
      return std::hypot(x - s / 2, y - s / 2) - 12 * k;
  }
  return 1e9f;
}

}  // namespace

Canvas PaintMargin(int size) {
  Canvas c(size, size);
  Noise broad(601, 4), grain(602, 64);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = float(x) / size, v = float(y) / size;
      float b = broad.Fbm(u * 4, v * 4, 4);
      float g = grain.Value(u * 64, v * 64);
      Color col = Mix(Rgb(14, 16, 24), Rgb(36, 40, 56), SmoothStep(0.25f, 0.75f, b));
      c.Set(x, y, col * (0.94f + 0.1f * g));
    }
  return c;
}

Canvas PaintFramePiece(FramePiece piece, int size) {
  const Color accent = Rgb(58, 150, 255), core = Rgb(250, 252, 255), shadow = Rgb(0, 8, 24);
  const float k = size / 64.0f;
  Canvas c(size, size);
  // Sampled four times per pixel so the outlines stay smooth.
  const float offsets[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = 0;
      for (const auto& o : offsets) d += PieceDistance(piece, x + o[0], y + o[1], float(size));
      d /= 4;
      // A soft shadow under the shape, the blue rim, then the light core; the
      // pivot gets a blue centre dot.
      c.Blend(x, y, shadow, 0.55f * (1 - SmoothStep(-1 * k, 3.5f * k, d)));
      c.Blend(x, y, accent, Clamp01(0.5f - d));
      c.Blend(x, y, core, Clamp01(0.5f - (d + 2 * k)));
      if (piece == FramePiece::Pivot || piece == FramePiece::Handle) {
        float centre = piece == FramePiece::Pivot ? std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) - 4 * k
                                                  : BoxDistance(x + 0.5f, y + 0.5f, size / 2.0f - 4 * k, size / 2.0f - 4 * k,
                                                                size / 2.0f + 4 * k, size / 2.0f + 4 * k, 1 * k);
        c.Blend(x, y, accent, Clamp01(0.5f - centre));
      }
    }
  return c;
}

}  // namespace pack
