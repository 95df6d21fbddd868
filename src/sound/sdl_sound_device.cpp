#include "sound/sdl_sound_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstring>

namespace mirevale {

namespace {

// Set on the mixer's thread when a music file has played out; read on ours.
std::atomic<bool> g_musicFinished{false};
void OnMusicFinished() { g_musicFinished.store(true); }

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// The SDL sample format of a WAVE format; 0 for those we do not play.
SDL_AudioFormat SdlFormat(const WaveFormat& f) {
  if (f.formatTag == 1) {
    switch (f.bitsPerSample) {
      case 8: return AUDIO_U8;
      case 16: return AUDIO_S16LSB;
      case 24: return AUDIO_S32LSB;  // widened below
      case 32: return AUDIO_S32LSB;
    }
  }
  if (f.formatTag == 3 && f.bitsPerSample == 32) return AUDIO_F32LSB;
  return 0;
}

class SdlSoundBuffer : public SoundBuffer {
 public:
  SdlSoundBuffer(SdlSoundDevice& device, std::vector<uint8_t> samples)
      : device_(device), samples_(std::move(samples)), channel_(device.TakeChannel()) {
    chunk_ = Mix_QuickLoad_RAW(samples_.data(), Uint32(samples_.size()));
  }
  ~SdlSoundBuffer() override {
    Mix_HaltChannel(channel_);
    if (chunk_) Mix_FreeChunk(chunk_);  // the samples stay ours
    device_.GiveBackChannel(channel_);
  }
  bool ok() const { return chunk_ != nullptr; }

  void Play(bool loop) override {
    // Halting a channel drops its effects: the pan is set again for each play.
    Mix_HaltChannel(channel_);
    Mix_Volume(channel_, volume_);
    Mix_SetPanning(channel_, Uint8(pan_.left), Uint8(pan_.right));
    Mix_PlayChannel(channel_, chunk_, loop ? -1 : 0);
    if (device_.Paused()) Mix_Pause(channel_);  // heard from Resume on
  }
  void Stop() override { Mix_HaltChannel(channel_); }
  void SetLevels(int volume, int pan) override {
    volume_ = ScaledGain(volume, MIX_MAX_VOLUME);
    pan_ = PanGainsOf(pan);
    Mix_Volume(channel_, volume_);
    if (Mix_Playing(channel_)) Mix_SetPanning(channel_, Uint8(pan_.left), Uint8(pan_.right));
  }

 private:
  SdlSoundDevice& device_;
  std::vector<uint8_t> samples_;
  int channel_;
  Mix_Chunk* chunk_ = nullptr;
  int volume_ = MIX_MAX_VOLUME;
  PanGains pan_{255, 255};
};

}  // namespace

std::unique_ptr<SdlSoundDevice> SdlSoundDevice::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Fail(error, std::string("no audio: ") + SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_FLAC);  // what is missing only limits the music formats
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    Fail(error, std::string("no audio device: ") + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlSoundDevice> d(new SdlSoundDevice);
  Mix_QuerySpec(&d->rate_, &d->format_, &d->channels_);
  Mix_AllocateChannels(0);
  g_musicFinished = false;
  Mix_HookMusicFinished(&OnMusicFinished);
  return d;
}

SdlSoundDevice::~SdlSoundDevice() {
  Mix_HookMusicFinished(nullptr);
  StopMusic();
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlSoundDevice::TakeChannel() {
  for (size_t i = 0; i < channelUsed_.size(); ++i)
    if (!channelUsed_[i]) {
      channelUsed_[i] = true;
      return int(i);
    }
  channelUsed_.push_back(true);
  Mix_AllocateChannels(int(channelUsed_.size()));
  return int(channelUsed_.size()) - 1;
}

void SdlSoundDevice::GiveBackChannel(int channel) {
  if (channel >= 0 && size_t(channel) < channelUsed_.size()) channelUsed_[size_t(channel)] = false;
}

std::unique_ptr<SoundBuffer> SdlSoundDevice::CreateBuffer(const WaveData& wave, std::string* error) {
  const WaveFormat& f = wave.format;
  SDL_AudioFormat from = SdlFormat(f);
  if (!from || f.channels > 8 || f.blockAlign != f.channels * ((f.bitsPerSample + 7) / 8)) {
    Fail(error, "unsupported sample format (format " + std::to_string(f.formatTag) + ", " +
                    std::to_string(f.bitsPerSample) + " bits, " + std::to_string(f.channels) + " channels)");
    return nullptr;
  }
  if (wave.samples.empty()) {
    Fail(error, "the sound has no samples");
    return nullptr;
  }
  // 24-bit samples become 32-bit ones, which SDL converts.
  std::vector<uint8_t> source;
  if (f.bitsPerSample == 24) {
    size_t n = wave.samples.size() / 3;
    source.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
      source[4 * i] = 0;
      std::memcpy(&source[4 * i + 1], &wave.samples[3 * i], 3);
    }
  } else {
    source.assign(wave.samples.begin(), wave.samples.end());
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, from, Uint8(f.channels), int(f.samplesPerSecond), format_, Uint8(channels_), rate_) < 0) {
    Fail(error, std::string("cannot convert the samples: ") + SDL_GetError());
    return nullptr;
  }
  std::vector<uint8_t> samples(source.size() * size_t(cvt.len_mult));
  std::memcpy(samples.data(), source.data(), source.size());
  cvt.buf = samples.data();
  cvt.len = int(source.size());
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    Fail(error, std::string("cannot convert the samples: ") + SDL_GetError());
    return nullptr;
  }
  samples.resize(cvt.needed ? size_t(cvt.len_cvt) : source.size());
  auto buffer = std::make_unique<SdlSoundBuffer>(*this, std::move(samples));
  if (!buffer->ok()) {
    Fail(error, std::string("the mixer refused the sound: ") + Mix_GetError());
    return nullptr;
  }
  return buffer;
}

void SdlSoundDevice::SetMasterVolume(int hundredths) { Mix_MasterVolume(ScaledGain(hundredths, MIX_MAX_VOLUME)); }

bool SdlSoundDevice::PlayMusic(const std::filesystem::path& file, std::string* error) {
  StopMusic();
  music_ = Mix_LoadMUS(file.c_str());
  if (!music_) return Fail(error, std::string("cannot play ") + file.string() + ": " + Mix_GetError());
  if (Mix_PlayMusic(music_, 1) != 0) {
    Fail(error, std::string("cannot play ") + file.string() + ": " + Mix_GetError());
    StopMusic();
    return false;
  }
  if (paused_) Mix_PauseMusic();
  return true;
}

void SdlSoundDevice::StopMusic() {
  if (music_) {
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
  g_musicFinished = false;  // halting is not finishing
}

void SdlSoundDevice::SetMusicVolume(int hundredths) { Mix_VolumeMusic(ScaledGain(hundredths, MIX_MAX_VOLUME)); }

bool SdlSoundDevice::TakeMusicFinished() { return g_musicFinished.exchange(false); }

void SdlSoundDevice::Pause() {
  paused_ = true;
  Mix_Pause(-1);
  Mix_PauseMusic();
}

void SdlSoundDevice::Resume() {
  paused_ = false;
  Mix_Resume(-1);
  Mix_ResumeMusic();
}

}  // namespace mirevale
