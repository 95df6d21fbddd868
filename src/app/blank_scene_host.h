// The scene host the player uses until the render host exists: it reads the
// document (so a bad one fails the start as it should) and draws a black
// window.
#pragma once

#include <memory>

#include "app/scene_host.h"

namespace mirevale {
struct Document;
}

namespace mirevale::app {

class BlankSceneHost : public SceneHost {
 public:
  BlankSceneHost();
  ~BlankSceneHost() override;

  bool CreateDevice(int width, int height) override;
  void Resize(int width, int height) override;
  void Load(std::span<const uint8_t> document) override;
  bool HasScene() const override { return hasScene_; }
  void Destroy() override;
  void FrameMove(double time, double elapsed) override { time_ = time; }
  void Render() override;
  void SetPicturePosition(int mode) override { picturePosition_ = mode; }
  void SetIconFilter(int filter) override { iconFilter_ = filter; }
  void SetOwnIcons(bool on) override { ownIcons_ = on; }
  void ApplySound(int volume, bool mute) override {}

  int picturePosition() const { return picturePosition_; }
  int iconFilter() const { return iconFilter_; }
  bool ownIcons() const { return ownIcons_; }
  size_t slideCount() const;

 private:
  std::unique_ptr<Document> document_;
  bool hasScene_ = false;
  double time_ = 0;
  int width_ = 0, height_ = 0;
  int picturePosition_ = 1;
  int iconFilter_ = 1;
  bool ownIcons_ = true;
};

}  // namespace mirevale::app
