// Render tests of scene objects on a headless GL device: the device, a resource
// store on it and a picture layer, in a scene context of the test's own, set up
// as the render host sets them up for a slide. Objects in objects_ are drawn
// through the layer and released before the layer, the store and the device.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/device.h"
#include "scene/object.h"
#include "scene/scene_context.h"
#include "store/resource_store.h"
#include "support/picture_layer.h"

namespace mirevale::test {

class GlSceneTest : public ::testing::Test {
 protected:
  GlSceneTest() : scope_(context_) {}
  ~GlSceneTest() override { Stop(); }

  // A device of width x height whose back buffer's alpha is never written (as the
  // render host draws), a store answering module lookups with `modules`, and a
  // layer without a picture yet. Fails the test when no GL 3.3 context can be made.
  void Start(int width, int height, ModuleLookup modules = nullptr);
  // Releases the objects, the layer, the store and the device, in that order.
  void Stop();

  // A static picture of w x h from ARGB texels, top row first.
  std::shared_ptr<gfx::Texture> Texture(int w, int h, const std::vector<uint32_t>& argb);
  std::shared_ptr<gfx::Texture> Solid(int w, int h, uint32_t argb);
  // The layer's picture, laid out over the whole back buffer.
  void SetPicture(std::shared_ptr<gfx::Texture> picture);

  // Moves every object to scene time t (seconds).
  void Move(float t);
  // One frame into the back buffer as the slide show draws it: the picture, then the
  // objects; those that read what is behind them get it through the layer's targets.
  void DrawFrame();
  // DrawFrame, then the back buffer into pixels_.
  void Render();
  // Move, then DrawFrame.
  void Draw(float t) {
    Move(t);
    DrawFrame();
  }
  // Move, then Render.
  void Frame(float t) {
    Move(t);
    Render();
  }
  // The colour at (x, y) of the last Render, 0xRRGGBB (the back buffer's alpha is not
  // part of the picture).
  uint32_t At(int x, int y) const { return pixels_[size_t(y) * size_t(device_->BackBufferWidth()) + size_t(x)] & 0xFFFFFFu; }
  // Writes the last Render as a PNG named `name` under the build folder's tests/renders, to look at.
  void SavePng(const std::string& name) const;

  std::unique_ptr<gfx::Device> device_;
  std::unique_ptr<ResourceStore> store_;
  std::unique_ptr<PictureLayer> layer_;
  std::vector<DS_SharedHandle<DS_ABObj>> objects_;
  std::vector<uint32_t> pixels_;

 private:
  SceneContext context_;
  ScopedSceneContext scope_;
};

// Writes ARGB pixels (top row first, alpha ignored) as the PNG file `name` under the
// build folder's tests/renders, to look at.
void SaveRenderPng(const std::string& name, int w, int h, const std::vector<uint32_t>& argb);

}  // namespace mirevale::test
