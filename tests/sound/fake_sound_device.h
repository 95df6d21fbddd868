// A sound device that records what the scene asks of it.
#pragma once

#include <string>
#include <vector>

#include "sound/sound_device.h"

namespace mirevale::test {

// Each buffer counts itself in buffers while it is alive and logs its plays and stops in one
// shared log, which keeps their order across buffers. SetLevels keeps only the values from the
// last buffer that called it.
struct FakeSoundDevice : SoundDevice {
  struct Buffer : SoundBuffer {
    explicit Buffer(FakeSoundDevice& d) : device(d) { ++device.buffers; }
    ~Buffer() override { --device.buffers; }
    void Play(bool loop) override { device.log.push_back(loop ? "loop" : "once"); }
    void Stop() override { device.log.push_back("stop"); }
    void SetLevels(int v, int p) override {
      device.volume = v;
      device.pan = p;
    }
    FakeSoundDevice& device;
  };

  // With refuse set, creation fails, "refused" is written to error and no buffer is counted.
  std::unique_ptr<SoundBuffer> CreateBuffer(const WaveData& wave, std::string* error) override {
    if (refuse) {
      *error = "refused";
      return nullptr;
    }
    return std::make_unique<Buffer>(*this);
  }
  void SetMasterVolume(int h) override { master = h; }
  // Only the file name is recorded, and music always starts and never reports that it has
  // finished.
  bool PlayMusic(const std::filesystem::path& file, std::string* error) override {
    played.push_back(file.filename().string());
    return true;
  }
  void StopMusic() override {}
  void SetMusicVolume(int h) override { music = h; }
  bool TakeMusicFinished() override { return false; }
  void Pause() override {}
  void Resume() override {}

  bool refuse = false;
  std::vector<std::string> log;
  std::vector<std::string> played;
  int volume = 1, pan = 1, master = 1, music = 1;
  int buffers = 0;  // alive now
};

// The scene plays on `device` while this lives.
struct SceneSoundScope {
  // Saves the current scene device and restores it on destruction, so nested scopes undo in
  // reverse order.
  explicit SceneSoundScope(SoundDevice* device) : saved(SceneSound()) { SetSceneSound(device); }
  ~SceneSoundScope() { SetSceneSound(saved); }
  SoundDevice* saved;
};

}  // namespace mirevale::test
