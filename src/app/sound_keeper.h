// The player's audio output over a long run. A device missing at start or
// going away mid-play leaves the scene playing silently, said once; every few
// seconds of playing the output is looked at again, and the sounds come back
// as soon as one is there.
#pragma once

#include <memory>

#include "gfx/log.h"

namespace mirevale {
class SdlSoundDevice;
}

namespace mirevale::app {

class SoundKeeper {
 public:
  // How often, in seconds of frame time, the output is looked at. Looking for
  // a new output starts SDL's audio afresh (a few ms): never every frame.
  static constexpr double kCheckSeconds = 3.0;

  // What happens to the output is said in `log`.
  explicit SoundKeeper(gfx::Log& log);
  ~SoundKeeper();

  // Opens the default output; the device exists either way and is kept.
  SdlSoundDevice& Open();
  // Per frame, with the frame clock's time (which stands still while paused,
  // so a paused player never looks).
  void Poll(double time);
  SdlSoundDevice* device() const { return device_.get(); }

 private:
  void Check();

  gfx::Log& log_;
  std::unique_ptr<SdlSoundDevice> device_;
  double lastCheck_ = 0;
};

}  // namespace mirevale::app
