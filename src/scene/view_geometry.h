// How a picture lies in a target: the fit rectangle and the picture-position
// zoom (stretch, fit, fill), and the camera's matrix over it.
#pragma once

#include "gfx/math_types.h"

namespace mirevale {

enum PicturePosition : int { kStretch = 0, kFit = 1, kFill = 2, kOffscreen = 3 };

struct FitRect {
  float x0 = 0, y0 = 0, width = 0, height = 0;
  float k = 1;  // picture pixels per target pixel
};

// The largest rectangle of the picture's shape centred in the target.
FitRect ComputeFit(float pictureW, float pictureH, float targetW, float targetH);

// Picture pixels onto the fit rectangle (target pixels).
Matrix BaseMatrix(const FitRect& fit);

// The zoom about the target centre for a picture-position mode, as a matrix in
// picture pixels (translation then scale), with its scales.
struct PositionZoom {
  float sx = 1, sy = 1;
  float tx = 0, ty = 0;  // translation in picture pixels, applied before the scale
  Matrix matrix;
};
PositionZoom ComputePositionZoom(int mode, const FitRect& fit, float pictureW, float pictureH, float targetW,
                                 float targetH);

// The camera matrix for zoom z and offsets x, y in [-1, 1]: x = 0 keeps the
// zoomed view centred, +-1 reach its two extremes. `positionBase` is the
// picture-position matrix times the base matrix.
Matrix CameraMatrix(float z, float x, float y, float pictureW, float pictureH, const Matrix& positionBase);

}  // namespace mirevale
