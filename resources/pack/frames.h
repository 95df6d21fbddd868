// The small pictures of the pack: the margin texture drawn around a picture
// that does not fill the screen, and the pieces of the selection frame.
#pragma once

#include "canvas.h"

namespace pack {

// Dark, quiet and seamless in both directions (the margins repeat it).
Canvas PaintMargin(int size);

enum class FramePiece {
  Corner,      // an L-shaped bracket in the top-left corner
  EdgeAcross,  // a dashed line across the middle, repeating left to right
  EdgeDown,    // the same, top to bottom
  Handle,      // a square grip
  Pivot,       // a round centre mark
};

// Light strokes with a blue accent and a soft dark outline, on transparency.
Canvas PaintFramePiece(FramePiece piece, int size);

}  // namespace pack
