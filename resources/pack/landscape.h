// Procedural landscapes for the background pictures: a graded sky with a sun or
// moon, stars and clouds, layered ridges (bare or wooded) fading into mist, and
// still water that mirrors what lies beyond it. Sizes are fractions of the
// picture's height so a recipe paints the same scene at any size.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"

namespace pack {

struct SkyStop {
  float at;  // 0 at the top, 1 at the bottom of the picture
  Color color;
};

struct Light {
  float x = 0.5f, y = 0.5f;  // centre, fractions of width and height
  float radius = 0;          // of the disc; 0 draws none
  Color core, halo;
  float haloSize = 0.2f;     // the glow's spread
  float haloStrength = 0;
  bool moon = false;         // a mottled disc instead of a plain one
  float rays = 0;            // strength of beams fanning out from the light
};

struct Ridge {
  float base = 0.7f;       // mean height of the top line
  float amplitude = 0.05f;
  float features = 3;      // hills across the picture width
  Color color, mist;       // body colour; the mist that gathers toward its foot
  float mistDepth = 0.15f; // how far below the top line the mist is full
  float trees = 0;         // pines across the picture width (0: bare)
  float treeHeight = 0.05f;
  bool beyondWater = false;
  uint32_t seed = 1;
};

struct Landscape {
  uint32_t seed = 1;
  std::vector<SkyStop> sky;
  Light light;
  int stars = 0;
  float milkyWay = 0;  // strength of a faint band of stars
  float clouds = 0;    // opacity of the cloud band
  float cloudTop = 0.1f, cloudBottom = 0.5f;
  Color cloudLit, cloudShade;
  std::vector<Ridge> ridges;  // far to near
  float waterLine = 0;        // 0: no water
  Color water;
  float glitter = 0;          // light dancing on the water under the sun or moon
};

Canvas PaintLandscape(const Landscape& scene, int width, int height);

}  // namespace pack
