// DS_ViewInfo: the view summary objects place themselves with, published by the
// layer on every resize.
#pragma once

#include <cstdint>

namespace mirevale {

struct DS_ViewInfo {
  float scaleX = 1, scaleY = 1;  // back-buffer size / target size
  // Fit quad: (left,bottom), (left,top), (right,bottom), (right,top);
  // x, y in back-buffer pixels, weight 1, u, v.
  float fitQuad[4][5] = {};
  int32_t pictureWidth = 0, pictureHeight = 0;
};

// The view summary of the slide being moved or drawn (scene_context.h).
DS_ViewInfo& ViewInfo();

}  // namespace mirevale
