// DS_ViewState: the transforms a slide's layer and objects draw with; one per
// slide, reached through ViewState() while that slide is moved or drawn.
#pragma once

#include <utility>
#include <vector>

#include "scene/screen_quad.h"
#include "scene/view_geometry.h"

namespace mirevale {

struct DS_ViewState {
  Matrix base;              // picture pixels onto the fit rectangle
  Matrix position;          // the picture-position zoom
  Matrix world, view, projection;
  float invScaleX = 1, invScaleY = 1, zoomTx = 0, zoomTy = 0;
  Matrix camera;
  Matrix extra;             // identity unless a layer variant sets it
  DS_ScreenQuad margins[4];
  int mode = kFit;
  float pictureWidth = 0, pictureHeight = 0;
  float scaleX = 1, scaleY = 1;  // picture to target
  float k = 1;
  std::vector<std::pair<int, int>> savedSizes;

  // object x extra x camera x position x base (extra and camera left out off-screen).
  Matrix WorldFor(const Matrix& object) const;
};

// The view state of the slide being moved or drawn (scene_context.h).
DS_ViewState& ViewState();

}  // namespace mirevale
