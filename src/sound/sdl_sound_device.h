// The sound device on SDL2_mixer: one mixer channel per wave sound, the music
// stream for the playlist. Owned by the player; nothing else opens audio.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sound/sound_device.h"

typedef struct _Mix_Music Mix_Music;

namespace mirevale {

class SdlSoundDevice : public SoundDevice {
 public:
  // Opens the default audio output; null, with the reason, when there is none.
  static std::unique_ptr<SdlSoundDevice> Open(std::string* error);
  ~SdlSoundDevice() override;
  SdlSoundDevice(const SdlSoundDevice&) = delete;
  SdlSoundDevice& operator=(const SdlSoundDevice&) = delete;

  std::unique_ptr<SoundBuffer> CreateBuffer(const WaveData& wave, std::string* error) override;
  void SetMasterVolume(int hundredths) override;
  bool PlayMusic(const std::filesystem::path& file, std::string* error) override;
  void StopMusic() override;
  void SetMusicVolume(int hundredths) override;
  bool TakeMusicFinished() override;
  void Pause() override;
  void Resume() override;
  bool Paused() const { return paused_; }

  // Mixer channels handed out to buffers and given back when they go.
  int TakeChannel();
  void GiveBackChannel(int channel);

 private:
  SdlSoundDevice() = default;

  int rate_ = 0;
  uint16_t format_ = 0;
  int channels_ = 0;
  std::vector<bool> channelUsed_;
  Mix_Music* music_ = nullptr;
  bool paused_ = false;  // sounds and music started meanwhile wait for Resume
};

}  // namespace mirevale
