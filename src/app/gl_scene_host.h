// The scene host of the player: the render host on the graphics device, over
// the GL context of the surfaces the scene is drawn into.
#pragma once

#include <memory>
#include <string>

#include "app/scene_host.h"
#include "app/sound_keeper.h"
#include "sound/music_player.h"
#include "store/module_resources.h"

namespace mirevale {
class IconOverlay;
class RenderHost;
class SdlSoundDevice;
namespace gfx {
class Device;
class GlContext;
}
}  // namespace mirevale

namespace mirevale::app {

class GlSceneHost : public SceneHost {
 public:
  // `commonRes`: a common_res.dll named on the command line, or empty.
  explicit GlSceneHost(std::string commonRes = {});
  ~GlSceneHost() override;

  bool CreateDevice(std::unique_ptr<gfx::GlContext> context, int width, int height) override;
  void Resize(int width, int height) override;
  // Empty bytes: the built-in demo scene.
  void Load(std::span<const uint8_t> document) override;
  void SetDocumentPath(const std::string& path) override;
  bool HasScene() const override;
  void Destroy() override;
  void FrameMove(double time, double elapsed) override;
  bool FrameUnchanged() const override;
  void Render() override;
  void PresentAgain() override;
  void SetFrameShownAgain(bool again) override;
  bool DeviceLost() override;
  bool ResetDevice() override;
  void SetPicturePosition(int mode) override;
  void SetIconFilter(int filter) override {
    iconFilter_ = filter;
    changed_ = true;
  }
  void SetOwnIcons(bool on) override {
    ownIcons_ = on;
    changed_ = true;
  }
  void SetIconPicture(const uint32_t* argb, int width, int height, int pitch) override;
  bool IconPictureNeeded() const override;
  // The user's volume and mute, for the wave sounds and the music at once.
  void ApplySound(int volume, bool mute) override;
  void SetSoundPaused(bool paused) override;
  SlidePosition CurrentSlide() const override;

  int picturePosition() const { return picturePosition_; }
  int iconFilter() const { return iconFilter_; }
  bool ownIcons() const { return ownIcons_; }

 private:
  std::unique_ptr<gfx::Device> device_;
  bool shownAgain_ = false;
  std::unique_ptr<RenderHost> host_;
  std::unique_ptr<IconOverlay> icons_;
  ModuleResources modules_;
  // Sound: the device (silent while no output is there), the music, and the
  // private folder the document's music files are written to.
  SoundKeeper soundKeeper_;
  SdlSoundDevice* sound_ = nullptr;
  PrivateRunDirectory musicDir_;
  std::unique_ptr<MusicPlayer> music_;
  void StartSound();
  void StartMusic();
  std::string commonRes_;
  int picturePosition_ = 1;
  int iconFilter_ = 1;
  bool ownIcons_ = true;
  // Something drawn over the scene changed since the last Render (the icons).
  bool changed_ = true;
};

}  // namespace mirevale::app
