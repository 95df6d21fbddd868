// The seam between the player's shell and the scene it plays. The player calls
// these operations in this order: CreateDevice, Load, then FrameMove and
// Render every frame; Destroy on stop and at exit.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace mirevale::gfx {
class GlContext;
}

namespace mirevale::app {

// The slide on screen (from 0) and how many the scene has; count 0: no scene.
struct SlidePosition {
  int index = 0;
  int count = 0;
};

class SceneHost {
 public:
  virtual ~SceneHost() = default;

  // Creates the drawing side on `context` (current, on the main surface) for
  // `width` × `height` pixels. False fails the start.
  virtual bool CreateDevice(std::unique_ptr<gfx::GlContext> context, int width, int height) = 0;
  // The main surface has a new size: the device's targets and the slide's
  // layout follow it; the context is current.
  virtual void Resize(int width, int height) = 0;

  // Builds the scene from a document's bytes; empty bytes: an empty scene.
  // Throws std::exception (DocumentError above all) when the document cannot
  // be read; the player turns that into its "Wrong file format" message.
  virtual void Load(std::span<const uint8_t> document) = 0;
  // Where the document came from (empty: packed or built in); a
  // common_res.dll lying beside it provides the scene's module pictures.
  virtual void SetDocumentPath(const std::string& path) {}
  virtual bool HasScene() const = 0;
  // Deletes the scene; later frames find none and draw nothing of it.
  virtual void Destroy() = 0;

  // One frame: move to `time` (seconds on the frame clock), then draw into
  // the current context. The caller presents.
  virtual void FrameMove(double time, double elapsed) = 0;
  // After FrameMove: the frame would look exactly like the one last rendered
  // (nothing on screen moves, nothing changed since), so the one shown stays.
  virtual bool FrameUnchanged() const { return false; }
  virtual void Render() = 0;
  // Shows the frame just rendered once more, in the window whose surface is
  // current now (the scene on a further monitor).
  virtual void PresentAgain() {}
  // Whether frames are shown again in further windows (PresentAgain follows
  // Render): a frame drawn straight into the player's window could not be.
  virtual void SetFrameShownAgain(bool again) {}

  // Checked every frame: the device was lost (its GL context was reset).
  virtual bool DeviceLost() { return false; }
  // The lost and reset path of the render host on the (re-created) context;
  // false when the device cannot be restored.
  virtual bool ResetDevice() { return true; }

  // 0 stretch, 1 fit, 2 fill: given to the host and every slide at once.
  virtual void SetPicturePosition(int mode) = 0;
  // Filter of the desktop icon overlay: 2 linear (smoothing on), 1 point.
  virtual void SetIconFilter(int filter) = 0;
  // Whether the player draws the desktop icons over the scene.
  virtual void SetOwnIcons(bool on) = 0;
  // A new picture of the desktop icons (A8R8G8B8 words, not premultiplied,
  // rows from the top, `pitch` bytes apart, the window's size in pixels); the
  // window's GL context is current.
  virtual void SetIconPicture(const uint32_t* argb, int width, int height, int pitch) {}
  // True when the overlay holds no icon picture (at first, after a device
  // reset): the icons are painted and handed over again.
  virtual bool IconPictureNeeded() const { return false; }
  // Volume 0..100 and mute, for every sound of the scene.
  virtual void ApplySound(int volume, bool mute) = 0;
  // Holds every playing sound and the music where they are, or lets them go on.
  virtual void SetSoundPaused(bool paused) {}
  virtual SlidePosition CurrentSlide() const { return {}; }
};

}  // namespace mirevale::app
