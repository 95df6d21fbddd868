// Pictures of the screen-space effects: the water's bump map, the fire's
// noise and its flame shape.
#pragma once

#include "canvas.h"

namespace pack {

// A tiling bump map of a calm sea: red and green are the slopes of long swells and soft
// ripples, 0.5 flat.
Canvas PaintWaterBump(int size);
// Tiling grey value noise, a few octaves.
Canvas PaintFireNoise(int size);
// The flame's shape: bright and wide along the top row (the base of the fire),
// narrowing and fading towards the bottom (its tip).
Canvas PaintFirePattern(int width, int height);

// A mask that opens below a horizon line (a fraction of the height from the
// top), with a soft edge: the water of a picture.
Canvas PaintWaterMask(int width, int height, float horizon);
// A mask of soft rays fanning out from a light at (x, y), fractions of the size.
Canvas PaintRaysMask(int width, int height, float x, float y);

}  // namespace pack
