/*
 * Shows the picture through a WaterSurface that this layer configures, drops rain into and
 * simulates every frame. CreateResources fixes a camera looking straight down from kEye and sets
 * the surface's program. OnResetDevice sets the light and material for the highlights, then
 * resizes the surface and the projection. Resize fits an orthographic projection around the water
 * plane. With refractScene 1 the finished slide is refracted in DrawMargins; otherwise
 * DrawBackground refracts the picture alone.
 */
#include "layers/water_ring.h"

#include "gfx/device.h"
#include "gfx/math.h"
#include "params/param_io.h"
#include "scene/scene_context.h"
#include "store/resource_store.h"
#include "scene/view_state.h"

namespace mirevale {

void DS_WaterRingLight::Visit(Archive& ar, uint32_t v) {
  if (v >= 2) {
    Store(ar, "waveGain", waveGain);
    Store(ar, "rowDensity", rowDensity);
    Store(ar, "columnDensity", columnDensity);
    Store(ar, "dropStrength", dropStrength);
    Store(ar, "damping", damping);
    Store(ar, "refractionDepth", refractionDepth);
    StoreNotify(ar, "dropRate", dropRate);
    StoreNotify(ar, "specularLevel", specularLevel);
    StoreNotify(ar, "specularPower", specularPower);
  }
  Store(ar, "refractScene", refractScene);
  VisitBase<DS_2D_Light>(ar, this);
}

void DS_WaterRingLight::ApplySettings() {
  WaterSurface& w = *surface_;
  // A waveGain of 50 gives a gain of 2.
  w.gain = 1 + 0.02f * float(waveGain.value);
  // A dropStrength of 50 gives 50 * 0.007 + 0.1 = 0.45.
  w.strength = float(dropStrength.value) * 0.01f * 0.7f + 0.1f;
  unsigned n = damping.value;
  // Two ranges: below 50, 0.9 plus 0.0018 per step (49 gives 0.9882); from 50, 0.99 plus 0.00018
  // per step (100 gives 0.999).
  w.damping = n < 50 ? float(n) * 0.09f * 0.02f + 0.9f : float(n - 50) * 0.009f * 0.02f + 0.99f;
  w.depth = 0.01f * float(refractionDepth.value);
}

void DS_WaterRingLight::SizeGrid() {
  // Aspect is height over width; a width of 0 uses 1.
  float g = pictureWidth_ ? float(pictureHeight_) / float(pictureWidth_) : 1.0f;
  surface_->Size(g, 1 + 0.01f * float(rowDensity.value), 1 + 0.01f * float(columnDensity.value), &SceneDevice());
}

void DS_WaterRingLight::CreateResources() {
  DS_2D_Light::CreateResources();
  RefractionTable();
  // A camera straight above the water, looking down at it.
  camera_ = RotationX(-1.5707964f);
  camera_.m[3][0] = kEye.x, camera_.m[3][1] = kEye.y, camera_.m[3][2] = kEye.z;
  // The view is the inverse of the camera's placement.
  view_ = Inverse(camera_);
  if (ResourceStore* store = SceneStore()) surface_->program = store->Program("water_ring");
  ApplySettings();
  SizeGrid();
}

void DS_WaterRingLight::OnResetDevice() {
  // The base's states and targets, then the lit water's.
  DS_2D_Light::OnResetDevice();
  gfx::Device& d = SceneDevice();
  gfx::DirectionalLight light;
  light.diffuse = {1, 1, 1, 1};
  light.specular = {1, 1, 1, 0};
  light.direction = {0.5f, -1, 1};
  d.SetLight(light);
  d.LightEnable(true);
  gfx::Material m;
  float level = specularLevel.output;
  m.diffuse = {0, 0, 0, 1};
  m.specular = {level, level, level, 0};
  m.power = specularPower.output;
  d.SetMaterial(m);
  d.States().cull = gfx::Cull::None;
  d.States().depthFunc = gfx::Compare::LessEqual;
  // The water starts calm with one drop each time the slide comes back.
  SizeGrid();
  // Replays the last size given, which Resize stores even when it is 0.
  Resize(storedWidth_, storedHeight_);
}

void DS_WaterRingLight::OnLostDevice() {
  DS_2D_Light::OnLostDevice();
  surface_->ReleaseBuffers();
}

void DS_WaterRingLight::Resize(int width, int height) {
  storedWidth_ = width;
  storedHeight_ = height;
  if (width == 0 || height == 0) return;
  DS_2D_Light::Resize(width, height);
  // The water plane (30 / g by 30 units) fitted into the target.
  float d = float(width) / float(height);
  float g = pictureWidth_ ? float(pictureHeight_) / float(pictureWidth_) : 1.0f;
  float hw, hh;
  // A target of 800 x 600 (d 1.333) with a 4:3 picture (g 0.75) gives d * g = 1, so hw 20 and hh
  // 15: the 40 by 30 plane fits exactly.
  if (d * g > 1) {
    hh = 15;
    hw = 15 * d;
  } else {
    hw = 15 / g;
    hh = hw / d;
  }
  projection_ = OrthoOffCenterRH(-hw, hw, -hh, hh, -1, 2000);
}

void DS_WaterRingLight::FrameMove(float t) {
  DS_2D_Light::FrameMove(t);
  // A time earlier than the last drop restarts the drop clock.
  if (t < lastDrop_) lastDrop_ = t;
  // A dropRate of 0.5 drops once more than 2 seconds have passed.
  if (1 / dropRate.output < t - lastDrop_) {
    surface_->Drop();
    lastDrop_ = t;
  }
  surface_->Simulate();
}

void DS_WaterRingLight::DrawWater(gfx::Texture* texture) {
  gfx::Device& d = SceneDevice();
  const DS_ViewState& vs = ViewState();
  WaterSurface& w = *surface_;
  d.SetTransform(gfx::TransformKind::World, Identity());
  // The water follows the camera and the picture position like the picture:
  // their translation moves the plane, their scale zooms the view.
  Matrix c = vs.extra * vs.camera * vs.position;
  float wp = pictureWidth_ ? float(pictureWidth_) : 1.0f, hp = pictureHeight_ ? float(pictureHeight_) : 1.0f;
  // Translation over scale and picture size gives the offset in picture widths and heights.
  float px = c.m[3][0] / c.m[0][0] / wp, py = c.m[3][1] / c.m[1][1] / hp;
  Matrix scaleOnly = c;
  scaleOnly.m[3][0] = scaleOnly.m[3][1] = 0;
  // The offset becomes plane units (0.5 centres the plane) before the camera's view; c then scales
  // without its translation.
  d.SetTransform(gfx::TransformKind::View, Translation(w.sizeX * (px + 0.5f), 0, w.sizeY * (py + 0.5f)) * view_ *
                                               scaleOnly * Translation(-w.sizeX / 2, w.sizeY / 2, 0));
  d.SetTransform(gfx::TransformKind::Projection, projection_);
  // The program lights the water itself with the device's light and material.
  w.Draw(d, texture, kEye);
  SetTransforms(Identity());
}

void DS_WaterRingLight::DrawBackground(int pass) {
  // Here the picture is drawn normally; the water comes later, in DrawMargins, over the finished
  // slide.
  if (refractScene.value == 1) return DS_2D_Light::DrawBackground(pass);
  DrawWater(pictureQuad_.texture.get());
}

void DS_WaterRingLight::DrawMargins() {
  if (refractScene.value == 1) {
    DrawWater(EndOffscreenForReading(true));
  }
  DS_2D_Light::DrawMargins();
}

void DS_WaterRingLight::DrawFadeQuad(const FadeQuad* quad) {
  DS_2D_Light::DrawFadeQuad(quad);
  // The base's fade quad may leave blending on; the water's later draws need it off.
  SceneDevice().States().alphaBlend = false;
}

}  // namespace mirevale
