/*
 * Tiles a picture, possibly animated, over the layer. CreateDeviceObjects takes the frames,
 * per-frame times and size from the scene's resource store. FrameMove advances the frame index by
 * effect time. RenderEffect binds the current frame, then sends scale, offset and a 2 x 2
 * scale-rotation before the common draw. DS_PatternBrushC reuses all of this and only nests the
 * fields in their own section.
 */
#include "effects/pattern_brush.h"

#include <numbers>

#include "gfx/effect.h"
#include "gfx/math.h"
#include "params/param_io.h"
#include "scene/layer.h"
#include "scene/scene_context.h"
#include "store/resource_store.h"

namespace mirevale {

DS_PatternBrush::DS_PatternBrush() : DS_FX_Constructor({.effect = kPatternEffect, .speedScale = 0.02f, .speedValue = 50}) {}

void DS_PatternBrush::Visit(Archive& ar, uint32_t) {
  pattern.Visit(ar, "pattern");
  Store(ar, "flipVertical", flipVertical);
  Store(ar, "flipHorizontal", flipHorizontal);
  Store(ar, "angle", angle);
  StoreNotify(ar, "zoom", zoom);
  StoreNotify(ar, "offsetX", offsetX);
  StoreNotify(ar, "offsetY", offsetY);
  VisitBase<DS_FX_Constructor>(ar, this);
}

void DS_PatternBrushC::Visit(Archive& ar, uint32_t) { VisitBase<DS_PatternBrush>(ar, this); }

void DS_PatternBrush::CreateDeviceObjects(std::shared_ptr<gfx::Texture> mask) {
  DS_FX_Constructor::CreateDeviceObjects(std::move(mask));
  frames.clear();
  frameTimes.clear();
  pictureWidth = pictureHeight = 0;
  if (ResourceStore* store = SceneStore()) {
    const TextureArray& a = store->Textures(pattern);
    // Frames are taken only when a first texture exists. Otherwise the zero size makes Tiles()
    // false and nothing is drawn.
    if (!a.textures.empty() && a.textures[0]) {
      frames = a.textures;
      frameTimes = a.frameTimes;
      pictureWidth = a.width;
      pictureHeight = a.height;
    }
  }
  frame = 0;
}

void DS_PatternBrush::FrameMove(float t) {
  DS_FX_Constructor::FrameMove(t);
  const float now = Time();
  // If effect time moved back past the last change, the reference resets, so elapsed time is never
  // negative.
  if (now - lastChange < 0) lastChange = now;
  // Empty frameTimes never advances. Otherwise a frame moves on once its time is exceeded,
  // wrapping after the last; with times {0.5, 0.5}, frame 0 holds until 0.5 has passed.
  if (frame < frameTimes.size() && frameTimes[frame] < now - lastChange) {
    lastChange = now;
    frame = frame + 1 < frames.size() ? frame + 1 : 0;
  }
}

void DS_PatternBrush::RenderEffect(DS_2D_Light& layer) {
  if (!effect || !Tiles()) return;
  if (frame < frames.size()) effect->SetTexture("Pattern", frames[frame].get());
  const float pw = float(pictureWidth), ph = float(pictureHeight), z = zoom.output;
  // Tiles across the layer: 1024 wide over a 256-wide picture at zoom 2 gives 1024 / 512 = 2.
  tileScaleX = float(layer.PictureWidth()) / (pw * z);
  tileScaleY = float(layer.PictureHeight()) / (ph * z);
  const float sc[2] = {pw / ph, 1.0f};
  effect->SetFloatArray("scale", sc);
  const float off[2] = {offsetX.output, offsetY.output};
  effect->SetFloatArray("offset", off);
  float sx = tileScaleX, sy = tileScaleY;
  if (flipHorizontal.value != 0) sx = -sx;
  if (flipVertical.value != 0) sy = -sy;
  // The angle is taken as signed here.
  const float a = float(int32_t(angle.value)) * std::numbers::pi_v<float> / 180.0f;
  const Matrix m = Scaling(sx, sy, 1) * RotationZ(a);
  // Only the upper-left 2 x 2 of scale-then-rotate is sent, as the texture-coordinate transform.
  const float ct[4] = {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1]};
  effect->SetFloatArray("coord_transf", ct);
  DrawCommon(layer);
}

}  // namespace mirevale
