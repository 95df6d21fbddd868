// The scene host of the player: the render host on the graphics device, over
// the player window's OpenGL context.
#pragma once

#include <memory>

#include "app/scene_host.h"
#include "store/module_resources.h"

namespace mirevale {
class IconOverlay;
class RenderHost;
namespace gfx {
class Device;
}
}  // namespace mirevale

namespace mirevale::app {

class GlSceneHost : public SceneHost {
 public:
  GlSceneHost();
  ~GlSceneHost() override;

  bool CreateDevice(int width, int height) override;
  void Resize(int width, int height) override;
  // Empty bytes: the built-in demo scene.
  void Load(std::span<const uint8_t> document) override;
  void SetDocumentPath(const std::string& path) override;
  bool HasScene() const override;
  void Destroy() override;
  void FrameMove(double time, double elapsed) override;
  void Render() override;
  void SetPicturePosition(int mode) override;
  void SetIconFilter(int filter) override { iconFilter_ = filter; }
  void SetOwnIcons(bool on) override { ownIcons_ = on; }
  void SetIconPicture(const uint32_t* argb, int width, int height, int pitch) override;
  bool IconPictureNeeded() const override;
  void ApplySound(int volume, bool mute) override {}

  int picturePosition() const { return picturePosition_; }
  int iconFilter() const { return iconFilter_; }
  bool ownIcons() const { return ownIcons_; }

 private:
  std::unique_ptr<gfx::Device> device_;
  std::unique_ptr<RenderHost> host_;
  std::unique_ptr<IconOverlay> icons_;
  ModuleResources modules_;
  int picturePosition_ = 1;
  int iconFilter_ = 1;
  bool ownIcons_ = true;
};

}  // namespace mirevale::app
