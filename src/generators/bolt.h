// Lightning bolts: a polyline made by repeated midpoint displacement, smoothed
// once, with branches that are bolts of their own; and the brightness of a
// node over the flash cycle. All randomness comes from the scene's shared
// generator, so a seeded generator gives the same bolt every time.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/math_types.h"

namespace mirevale {

struct BoltNode {
  Vec3 position;
  float width = 1;     // multiplies the core and glow widths
  float progress = 0;  // 1 at the start of the main bolt, falling towards its end
  std::vector<BoltNode> branch;  // the bolt that starts here; empty if none
};
using Bolt = std::vector<BoltNode>;

// The shape parameters as the lightning's outputs give them.
struct BoltShape {
  uint32_t generations = 0;  // subdivision passes of the main bolt
  float jitter = 0;          // largest sideways displacement, relative to the segment
  float branchLength = 0;    // relative to the distance from the node to the end
  float branchAngle = 0;     // radians off the direction to the end
  float taper = 1;           // node width at the far end of a bolt
  uint32_t branches[3] = {};  // per level; level 1 at 0 makes none at all
};

// A new main bolt from a to b (node width 1, progress 1 at a). The caller
// reseeds the shared generator first when every bolt should look the same.
Bolt BuildBolt(const BoltShape& shape, Vec3 a, Vec3 b);

// Node pairs over the bolt and all its branches, and the number of branches.
uint32_t CountSegments(const Bolt& bolt);
uint32_t CountBranches(const Bolt& bolt);

// One flash cycle, in milliseconds: dark for `delay`, lit from the start of
// the bolt to its end over `grow`, flickering for `hold`, fading over `fade`.
struct FlashPhases {
  float delay = 0, grow = 0, hold = 0, fade = 0;
};

// Brightness of a node with progress x at cycle time e. `holdValue` is the
// brightness during the hold (it flickers with the frame time, not with x).
float FlashBrightness(const FlashPhases& p, float e, float x, float holdValue);

// The hold brightness at frame time t (seconds): 1 - (n + 1) * flicker / 2
// with n the shared smooth noise over the time in milliseconds.
float FlickerValue(float flicker, float t);

}  // namespace mirevale
