/*
 * Lays a picture into a target. ComputeFit finds the centred rectangle of the picture's shape, and
 * BaseMatrix maps picture pixels onto it. ComputePositionZoom adds a per-mode zoom about the
 * centre, and CameraMatrix pans and zooms over the product of those two.
 */
#include "scene/view_geometry.h"

#include "gfx/math.h"

namespace mirevale {

FitRect ComputeFit(float wp, float hp, float wt, float ht) {
  FitRect f;
  if (wp <= 0 || hp <= 0 || wt <= 0 || ht <= 0) return f;  // nothing to lay out yet
  float g = hp / wp;
  // A target relatively wider than the picture limits by height. For example, 800x600 (g 0.75) in
  // 1920x1080 (0.5625) gives 1440x1080 at x0 240, and k = 600/1080.
  if (ht / wt < g) {  // height-limited
    f.width = ht / g;
    f.height = ht;
    f.x0 = (wt - f.width) / 2;
  } else {
    f.width = wt;
    f.height = wt * g;
    f.y0 = (ht - f.height) / 2;
  }
  f.k = f.width == wt ? wp / wt : hp / ht;
  return f;
}

Matrix BaseMatrix(const FitRect& fit) {
  return Scaling(1 / fit.k, 1 / fit.k, 1) * Translation(fit.x0, fit.y0, 0);
}

PositionZoom ComputePositionZoom(int mode, const FitRect& fit, float wp, float hp, float wt, float ht) {
  PositionZoom z;
  if (fit.width <= 0 || fit.height <= 0) return z;
  switch (mode) {
    case kStretch:
    case kOffscreen:
      z.sx = wt / fit.width;
      z.sy = ht / fit.height;
      break;
    case kFill:
      // A zero x0 means the width already fills the target, so the height scale is the one that
      // covers the margins.
      z.sx = z.sy = fit.x0 == 0 ? ht / fit.height : wt / fit.width;
      break;
    default:  // fit: margins visible
      break;
  }
  // This offset keeps the centre fixed. With sx 2 and wp 800, tx is -200, so pixel 400 becomes
  // (400 - 200) x 2 = 400.
  z.tx = (1 - z.sx) * wp / (2 * z.sx);
  z.ty = (1 - z.sy) * hp / (2 * z.sy);
  z.matrix = Translation(z.tx, z.ty, 0) * Scaling(z.sx, z.sy, 1);
  return z;
}

Matrix CameraMatrix(float z, float x, float y, float wp, float hp, const Matrix& pb) {
  float ox = (1 - z) * wp / (2 * z), oy = (1 - z) * hp / (2 * z);
  float rx = (pb.m[3][0] / pb.m[0][0]) / z;
  float ry = (pb.m[3][1] / pb.m[1][1]) / z;
  float tx = (rx + ox) * (x + 1) - rx;
  float ty = (ry + oy) * (y + 1) - ry;
  // The offsets are in zoomed picture pixels: translate, then scale.
  return Translation(tx, ty, 0) * Scaling(z, z, 1);
}

}  // namespace mirevale
