#include "app/sound_keeper.h"

#include <ostream>
#include <string>

#include "sound/sdl_sound_device.h"

namespace mirevale::app {

SoundKeeper::SoundKeeper(std::ostream& say) : say_(say) {}

SoundKeeper::~SoundKeeper() = default;

SdlSoundDevice& SoundKeeper::Open() {
  if (!device_) {
    std::string error;
    device_ = SdlSoundDevice::OpenOrSilent(&error);
    if (!device_->Connected()) say_ << "mirevale: " << error << " (the scene plays silently)\n" << std::flush;
  }
  return *device_;
}

void SoundKeeper::Poll(double time) {
  if (!device_) return;
  // A clock that went back (a new scene) starts the count again.
  if (time < lastCheck_) lastCheck_ = time;
  if (time - lastCheck_ < kCheckSeconds) return;
  lastCheck_ = time;
  Check();
}

void SoundKeeper::Check() {
  if (device_->Connected()) {
    if (!device_->OutputLost()) return;
    std::string error;
    // Another output may already be there (the default moved to it).
    if (device_->Reconnect(&error)) {
      say_ << "mirevale: the audio device went away; the sounds play on the one now there\n" << std::flush;
      return;
    }
    say_ << "mirevale: the audio device went away (the scene plays silently until one is back)\n" << std::flush;
    return;
  }
  // Only an output SDL lists is tried: a failed open prints the audio
  // library's own complaints, which would come again every few seconds.
  if (!SdlSoundDevice::OutputListed()) return;
  std::string error;
  if (device_->Reconnect(&error)) say_ << "mirevale: an audio device is there again; the sounds play on it\n" << std::flush;
}

}  // namespace mirevale::app
