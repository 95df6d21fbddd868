#include "app/sound_keeper.h"

#include <string>

#include "sound/sdl_sound_device.h"

namespace mirevale::app {

SoundKeeper::SoundKeeper(gfx::Log& log) : log_(log) {}

SoundKeeper::~SoundKeeper() = default;

SdlSoundDevice& SoundKeeper::Open() {
  if (!device_) {
    std::string error;
    device_ = SdlSoundDevice::OpenOrSilent(&error);
    if (!device_->Connected()) log_.Say(gfx::LogLevel::Warning, error + " (the scene plays silently)");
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
      log_.Say(gfx::LogLevel::Info, "the audio device went away; the sounds play on the one now there");
      return;
    }
    log_.Say(gfx::LogLevel::Warning, "the audio device went away (the scene plays silently until one is back)");
    return;
  }
  // Only an output SDL lists is tried: a failed open prints the audio
  // library's own complaints, which would come again every few seconds.
  if (!SdlSoundDevice::OutputListed()) return;
  std::string error;
  if (device_->Reconnect(&error)) log_.Say(gfx::LogLevel::Info, "an audio device is there again; the sounds play on it");
}

}  // namespace mirevale::app
