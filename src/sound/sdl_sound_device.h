// The sound device on SDL2_mixer: one mixer channel per wave sound, the music
// stream for the playlist. Owned by the player; nothing else opens audio.
// The device outlives its audio output: with none (missing at start, or gone
// away) sounds are made and played silently, and Reconnect brings them back on
// a new output, looping sounds and the music started again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sound/sound_device.h"

typedef struct _Mix_Music Mix_Music;

namespace mirevale {

class SdlSoundBuffer;

class SdlSoundDevice : public SoundDevice {
 public:
  // Opens the default audio output; null, with the reason, when there is none.
  static std::unique_ptr<SdlSoundDevice> Open(std::string* error);
  // A device whether or not an output opens; `error` says why it is silent.
  static std::unique_ptr<SdlSoundDevice> OpenOrSilent(std::string* error);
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

  // Whether sounds reach an audio output now.
  bool Connected() const { return output_ != 0; }
  // The output went away under the mixer (unplugged, its sound server gone).
  bool OutputLost() const;
  // Whether SDL lists an output to try; it looks again each call (a few ms).
  static bool OutputListed();
  // Closes what is left of the output and opens the default one again; the
  // sounds keep their levels, looping ones and the music start again. False,
  // with the reason, when none opens (the device stays silent).
  bool Reconnect(std::string* error);

  // Keeps the mixer's thread out, so that a sound started while paused is
  // paused before any of it is played.
  void HoldOutput(bool hold);

  // Mixer channels handed out to buffers and given back when they go.
  int TakeChannel();
  void GiveBackChannel(int channel);
  void Attach(SdlSoundBuffer* buffer);
  void Detach(SdlSoundBuffer* buffer);

 private:
  SdlSoundDevice() = default;
  bool Connect(std::string* error);
  void Disconnect();

  unsigned output_ = 0;  // SDL's id of the open output; 0: none
  std::vector<bool> channelUsed_;
  std::vector<SdlSoundBuffer*> buffers_;
  Mix_Music* music_ = nullptr;
  std::filesystem::path musicFile_;  // what plays, started again on a new output
  int masterVolume_ = 0;
  int musicVolume_ = 0;
  bool paused_ = false;  // sounds and music started meanwhile wait for Resume
};

}  // namespace mirevale
