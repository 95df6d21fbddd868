// The sound device seen by the scene: wave sounds and the music stream. The
// player owns the real device; without one (rendering, tests, no audio
// hardware) scene sounds stay silent.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "wave/wave_file.h"

namespace mirevale {

// Levels are hundredths of a decibel, as the document and the settings give
// them: 0 is full level, -10000 silence.
class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;
  // From the start; `loop` repeats until Stop.
  virtual void Play(bool loop) = 0;
  virtual void Stop() = 0;
  // Pan: negative lowers the right channel, positive the left.
  virtual void SetLevels(int volume, int pan) = 0;
};

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // A buffer holding the samples; null (with the reason) when the device
  // cannot play them.
  virtual std::unique_ptr<SoundBuffer> CreateBuffer(const WaveData& wave, std::string* error) = 0;
  // The level of every wave sound together.
  virtual void SetMasterVolume(int hundredths) = 0;

  // Plays a music file once; false (with the reason) when it cannot start.
  virtual bool PlayMusic(const std::filesystem::path& file, std::string* error) = 0;
  virtual void StopMusic() = 0;
  virtual void SetMusicVolume(int hundredths) = 0;
  // True once after a music file played to its end.
  virtual bool TakeMusicFinished() = 0;

  // Everything holds still (the player is stopped) and goes on again where it
  // was: each sound at its sample, the music file at its place, the playlist
  // at its entry. What starts while paused waits for Resume.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
};

// The device the current scene's objects play on (the scene context's); null
// when there is none.
SoundDevice* SceneSound();
void SetSceneSound(SoundDevice* device);

// [SECTION] Level laws (hundredths of a decibel)
// A sound's volume 0..100: volume × 50 − 5000. Values above 100 count as 100.
int SoundVolumeLevel(unsigned int percent);
// A sound's pan 0..100: pan × 100 − 5000 (50 is the centre).
int SoundPanLevel(unsigned int percent);
// The user's volume 0..100 for wave sounds: volume × 50 − 5000, −10000 muted.
int MasterVolumeLevel(int volume, bool mute);
// The user's volume 0..100 for music: (volume × 100 − 10000) × 0.4, −10000 muted.
int MusicVolumeLevel(int volume, bool mute);

// [SECTION] The levels in a mixer's terms
// A level as a linear gain 0..1 (amplitude: 10^(level / 2000)).
float GainOf(int hundredths);
// A level on a scale of 0..`full` (rounded).
int ScaledGain(int hundredths, int full);
// A pan level as left and right gains on 0..255: the side away from the pan
// is lowered by the level, the other stays full.
struct PanGains {
  int left, right;
  bool operator==(const PanGains&) const = default;
};
PanGains PanGainsOf(int panHundredths);

}  // namespace mirevale
