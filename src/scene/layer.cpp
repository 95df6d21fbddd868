/*
 * Loads and lays out the base layer's background picture and runs its camera. CreateResources
 * fetches the picture, the camera's margin picture and five frame textures from the scene's store.
 * ComputeView turns the picture size, the target size and a picture-position mode into the shared
 * view state, and while no target size is pushed it also publishes the fit rectangle for objects.
 * Resize and SetPicturePosition both end in ComputeView, which reads the picture size that
 * CreateResources sets. FrameMove advances the camera and builds its matrix over the position and
 * base matrices that ComputeView stored.
 */
#include "scene/layer.h"

#include <algorithm>
#include <cmath>

#include "store/resource_store.h"
#include "gfx/device.h"
#include "gfx/math.h"
#include "scene/random.h"
#include "scene/scene_context.h"
#include "scene/view_info.h"
#include "scene/view_state.h"

namespace mirevale {

// Versions 0 and 1 store nothing for the layer, version 2 adds the picture link, and version 3
// adds the camera section.
void DS_2D_Light::Visit(Archive& ar, uint32_t v) {
  if (v <= 1) return;
  picture.Visit(ar, "picture");
  if (v >= 3) {
    // The stored camera is read into a fresh one and copied over ours.
    DSM_Camera stored = camera;
    ar.Section(DSM_Camera::kClassName, DSM_Camera::kVersion, [&](uint32_t w) { stored.Visit(ar, w); });
    // When writing, stored is already a copy of camera, so nothing needs copying back.
    if (ar.Reading()) camera = stored;
  }
}

void DS_2D_Light::CreateResources() {
  static const float kPictureUv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  static const float kMarginUv[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
  static const uint32_t kFrameIds[5] = {54, 55, 56, 57, 61};
  // The texture coordinates are set before the store check, so the quad has them even when there
  // is no store.
  pictureQuad_.SetTexCoords(kPictureUv);
  ResourceStore* store = SceneStore();
  if (!store) return;
  const TextureArray& pic = store->Textures(picture);
  // An empty texture array leaves the quad without a texture and the picture size at 0 x 0, which
  // ComputeView then lays out as an empty rectangle.
  pictureQuad_.texture = pic.textures.empty() ? nullptr : pic.textures[0];
  pictureWidth_ = pictureQuad_.texture ? pic.width : 0;
  pictureHeight_ = pictureQuad_.texture ? pic.height : 0;
  pictureQuad_.SetRect(0, 0, float(pictureWidth_), float(pictureHeight_));
  const TextureArray& margin = store->Textures(camera.marginPicture);
  // Every margin quad shares the first texture of the margin picture, or none.
  for (DS_ScreenQuad& m : ViewState().margins) {
    m.SetTexCoords(kMarginUv);
    m.texture = margin.textures.empty() ? nullptr : margin.textures[0];
  }
  // A frame texture stays null when the store returns no texture for its id.
  for (int i = 0; i < 5; ++i) {
    const TextureArray& f = store->Textures(DS_FileLink3(u"common_res.dll", kFrameIds[i]));
    frameTextures_[i] = f.textures.empty() ? nullptr : f.textures[0];
  }
}

void DS_2D_Light::ComputeView(int mode) {
  DS_ViewState& vs = ViewState();
  float wp = float(pictureWidth_), hp = float(pictureHeight_);
  float wt = float(targetWidth), ht = float(targetHeight);
  vs.mode = mode;
  vs.pictureWidth = wp;
  vs.pictureHeight = hp;
  FitRect fit = ComputeFit(wp, hp, wt, ht);
  vs.k = fit.k;
  // Margins around the picture, far enough to cover any zoom.
  float m = 3 * std::max(wp, hp);
  // The left and right strips span the picture's height, while the top and bottom strips span the
  // whole width plus both side strips. For an 800 x 600 picture, m = 2400, so the margins run from
  // -2400 to 3200 across and from -2400 to 3000 down.
  vs.margins[0].SetRect(-m, 0, 0, hp);
  vs.margins[1].SetRect(wp, 0, wp + m, hp);
  vs.margins[2].SetRect(-m, -m, wp + m, 0);
  vs.margins[3].SetRect(-m, hp, wp + m, hp + m);
  vs.projection = OrthoOffCenterLH(0, wt, ht, 0, -5000, 5000);
  vs.view = Identity();
  // A fit scale of zero or less, as with an empty picture or target, falls back to identity, and
  // scaleX then falls back to 1.
  vs.base = fit.k > 0 ? BaseMatrix(fit) : Identity();
  PositionZoom z = ComputePositionZoom(mode, fit, wp, hp, wt, ht);
  vs.position = z.matrix;
  vs.invScaleX = 1 / z.sx;
  vs.invScaleY = 1 / z.sy;
  vs.zoomTx = z.tx;
  vs.zoomTy = z.ty;
  vs.scaleX = fit.k > 0 ? 1 / fit.k : 1;
  vs.scaleY = vs.scaleX;

  // While a target size is pushed, the published info keeps describing the window layout and not
  // the texture being drawn into.
  if (!sizePushed) {
    // Publish the view for objects: the fit rectangle in back-buffer pixels.
    DS_ViewInfo& info = ViewInfo();
    gfx::Device& dev = SceneDevice();
    float bw = float(dev.BackBufferWidth()), bh = float(dev.BackBufferHeight());
    // This converts target units to back-buffer pixels. A target 800 wide with a back buffer 1600
    // wide gives a scale of 2.
    info.scaleX = wt > 0 ? bw / wt : 1;
    info.scaleY = ht > 0 ? bh / ht : 1;
    float l = fit.x0 * info.scaleX, t = fit.y0 * info.scaleY;
    float r = (fit.x0 + fit.width) * info.scaleX, b = (fit.y0 + fit.height) * info.scaleY;
    // Four vertices in strip order: bottom-left, top-left, bottom-right, top-right. Each row holds
    // x, y, a constant 1, then u and v from 0 to 1.
    const float q[4][5] = {{l, b, 1, 0, 1}, {l, t, 1, 0, 0}, {r, b, 1, 1, 1}, {r, t, 1, 1, 0}};
    std::copy(&q[0][0], &q[0][0] + 20, &info.fitQuad[0][0]);
    info.pictureWidth = int32_t(pictureWidth_);
    info.pictureHeight = int32_t(pictureHeight_);
  }
}

void DS_2D_Light::Resize(int width, int height) {
  // While a size is pushed, the new size is not stored and the pushed one stays, but the view is
  // still recomputed with savedMode.
  if (!sizePushed) {
    targetWidth = width;
    targetHeight = height;
  }
  ComputeView(savedMode);
}

void DS_2D_Light::SetPicturePosition(int mode) {
  savedMode = mode;
  // Lays out again at the current target size with the new mode.
  Resize(targetWidth, targetHeight);
}

void DS_2D_Light::ArmCamera() {
  camera.active.value = 1;
  // A segment end of 0 makes the next FrameMove start a new segment at once, moving from position
  // 0.
  camera.segmentStart = camera.segmentEnd = 0;
  camera.fromX = camera.toX = camera.fromY = camera.toY = 0;
}

void DS_2D_Light::FrameMove(float t) {
  camera.speed.Advance(t);
  float ct = camera.speed.total;
  float z = 1, x = 0, y = 0;
  // The camera moves only when it has motion and is armed; otherwise it stays at zoom 1 with no
  // offset.
  if (camera.motion.value != 0 && camera.active.value == 1) {
    // A finished segment starts the next one from where the last ended. Half the time it is a 0.5
    // pause, because from and to are equal; otherwise it moves to a random point in -1..1 over 5
    // to 7 units of camera time.
    if (camera.segmentEnd <= ct) {
      camera.segmentStart = ct;
      camera.fromX = camera.toX;
      camera.fromY = camera.toY;
      if (Rand() % 2 == 0) {
        camera.segmentEnd = ct + 0.5f;  // hold still for a moment
      } else {
        camera.toX = Rnd(-1, 1);
        camera.toY = Rnd(-1, 1);
        camera.segmentEnd = ct + Rnd(5, 7);
      }
    }
    z = camera.zoom.output;
    // Cosine easing: f goes from 0 at the segment start to 1 at its end, with zero slope at both
    // ends. Halfway through, f = (1 - cos(pi/2)) * 0.5 = 0.5.
    float f = (1 - std::cos(kPi * (ct - camera.segmentStart) / (camera.segmentEnd - camera.segmentStart))) * 0.5f;
    x = camera.fromX + (camera.toX - camera.fromX) * f;
    y = camera.fromY + (camera.toY - camera.fromY) * f;
  }
  DS_ViewState& vs = ViewState();
  vs.camera = CameraMatrix(z, x, y, float(pictureWidth_), float(pictureHeight_), vs.position * vs.base);
}

}  // namespace mirevale
