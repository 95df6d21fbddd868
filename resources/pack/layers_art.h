// Pictures of the layer variants: the falling code's glyph strip, the glass
// ball's highlights and stand, the flame's pattern and its haze bump map.
#pragma once

#include <string>

#include "canvas.h"

namespace pack {

// `glyphs` invented glyphs in a vertical strip `width` wide, white on
// transparent. The strip is `width` x (width x (glyphs - 2)) pixels: the layer
// counts height / width + 2 glyph rows in it.
Canvas PaintGlyphStrip(int width, int glyphs);
// A soft window reflection in the upper left of a ball filling the picture.
Canvas PaintBallHighlight(int size);
// A thin bright rim and a small sparkle on the lower right of the ball.
Canvas PaintBallRim(int size);
// A turned wooden stand, its cup at the top where the ball rests.
Canvas PaintStand(int width, int height);

// A row of flame tongues across the width, their base along the top row.
Canvas PaintFlameBand(int width, int height);

// Writes every picture of the layer variants into the pack folder.
bool WriteLayersArt(const std::string& packDir);

}  // namespace pack
