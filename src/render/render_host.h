// The render host: the device, the scene it plays and what one frame is.
// The caller owns the clock (the player's frame clock, or the fixed steps of
// `mirevale render`) and presents. Every call runs the scene in the host's own
// scene context, so two hosts in one process never share state.
#pragma once

#include <memory>
#include <span>

#include "document/document.h"
#include "gfx/device.h"
#include "scene/scene_context.h"
#include "store/resource_store.h"

namespace mirevale {

class RenderHost : public gfx::DeviceListener {
 public:
  // Makes `device` the scene's device; the back buffer's alpha is never written.
  explicit RenderHost(gfx::Device& device);
  ~RenderHost() override;
  RenderHost(const RenderHost&) = delete;
  RenderHost& operator=(const RenderHost&) = delete;

  // Builds and starts the scene of a document. Throws DocumentError (and
  // leaves no scene) when the document cannot be read.
  void Load(std::span<const uint8_t> document, ModuleLookup modules);
  bool HasScene() const { return doc_ != nullptr; }
  // Deletes the scene; later frames draw nothing.
  void Destroy();

  void FrameMove(double time);
  // Clears to opaque black and draws the current slide; false without a scene.
  bool Render();
  // 0 stretch, 1 fit, 2 fill: every slide at once, now and for later loads.
  void SetPicturePosition(int mode);
  // The device's back buffer has a new size (after ResizeGlDevice): the
  // slides are laid out for it again and the next frame is drawn anew.
  void Resize(int width, int height);
  // True when the frame FrameMove just prepared would look exactly like the
  // last one Render drew: a still slide (a plain picture, nothing drawn over
  // it), the same slide and fade, and nothing changed since (layout, device).
  // Such a frame need not be drawn at all.
  bool FrameUnchanged() const;

  void OnLostDevice() override;
  void OnResetDevice() override;

  DS_SlideShow_Light* slideShow() const { return doc_ ? doc_->root.get() : nullptr; }
  // Install it (ScopedSceneContext) to call into the scene from outside the host.
  SceneContext& context() { return context_; }
  // The problems of the device and the store: each distinct one once.
  gfx::Log& log() { return device_.GetLog(); }

 private:
  gfx::Device& device_;
  SceneContext context_;
  std::unique_ptr<ResourceStore> store_;
  std::unique_ptr<Document> doc_;
  int pictureMode_ = 1;
  // What the last drawn frame showed, for FrameUnchanged; slide null: nothing
  // comparable (none drawn yet, or the layout or device changed since).
  struct Look {
    const void* slide = nullptr;
    uint32_t fade = 0;
    bool operator==(const Look&) const = default;
  };
  Look Now() const;
  Look drawn_;
  // Targets a slide handed over are the device's to drop when it is lost, and nobody's without a scene.
  void ReleaseSpareTargets();
};

}  // namespace mirevale
