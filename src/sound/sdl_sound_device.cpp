#include "sound/sdl_sound_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstring>

namespace mirevale {

namespace {

// The samples every buffer holds, whatever the output: SDL converts for an
// output that wants another format, so buffers outlive a change of output.
constexpr int kRate = MIX_DEFAULT_FREQUENCY;
constexpr Uint16 kFormat = MIX_DEFAULT_FORMAT;
constexpr int kChannels = 2;

// SDL_mixer marks a paused channel with the tick count, and a count of 0 (SDL's
// first millisecond) reads as "not paused": a pause right after the output
// opened let the sound play on. Wait that millisecond out first.
void PauseChannels(int which) {
  if (SDL_GetTicks() == 0) SDL_Delay(1);
  Mix_Pause(which);
}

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

}  // namespace

// One mixer channel playing its own chunk. Without an output the buffer keeps
// its state (levels, looping) and makes no mixer call.
class SdlSoundBuffer : public SoundBuffer {
 public:
  SdlSoundBuffer(SdlSoundDevice& device, std::vector<uint8_t> samples)
      : device_(device), samples_(std::move(samples)), channel_(device.TakeChannel()) {
    chunk_.allocated = 0;  // the samples stay ours
    chunk_.abuf = samples_.data();
    chunk_.alen = Uint32(samples_.size());
    chunk_.volume = MIX_MAX_VOLUME;
    device_.Attach(this);
  }
  ~SdlSoundBuffer() override {
    if (device_.Connected()) Mix_HaltChannel(channel_);
    device_.Detach(this);
    device_.GiveBackChannel(channel_);
  }

  void Play(bool loop) override {
    looping_ = loop;
    if (device_.Connected()) Start(loop);
  }
  void Stop() override {
    looping_ = false;
    if (device_.Connected()) Mix_HaltChannel(channel_);
  }
  void SetLevels(int volume, int pan) override {
    volume_ = ScaledGain(volume, MIX_MAX_VOLUME);
    pan_ = PanGainsOf(pan);
    if (!device_.Connected()) return;
    Mix_Volume(channel_, volume_);
    if (Mix_Playing(channel_)) Mix_SetPanning(channel_, Uint8(pan_.left), Uint8(pan_.right));
  }
  // On a new output: the level again, and a looping sound from its start
  // (where it was is lost with the old output).
  void Reconnected() {
    Mix_Volume(channel_, volume_);
    if (looping_) Start(true);
  }

 private:
  void Start(bool loop) {
    // Halting a channel drops its effects: the pan is set again for each play.
    device_.HoldOutput(true);
    Mix_HaltChannel(channel_);
    Mix_Volume(channel_, volume_);
    Mix_SetPanning(channel_, Uint8(pan_.left), Uint8(pan_.right));
    Mix_PlayChannel(channel_, &chunk_, loop ? -1 : 0);
    if (device_.Paused()) PauseChannels(channel_);  // heard from Resume on
    device_.HoldOutput(false);
  }

  SdlSoundDevice& device_;
  std::vector<uint8_t> samples_;
  int channel_;
  Mix_Chunk chunk_{};
  int volume_ = MIX_MAX_VOLUME;
  PanGains pan_{255, 255};
  bool looping_ = false;
};

std::unique_ptr<SdlSoundDevice> SdlSoundDevice::Open(std::string* error) {
  std::unique_ptr<SdlSoundDevice> d(new SdlSoundDevice);
  if (!d->Connect(error)) return nullptr;
  return d;
}

std::unique_ptr<SdlSoundDevice> SdlSoundDevice::OpenOrSilent(std::string* error) {
  std::unique_ptr<SdlSoundDevice> d(new SdlSoundDevice);
  d->Connect(error);
  return d;
}

bool SdlSoundDevice::Connect(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(error, std::string("no audio: ") + SDL_GetError());
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_FLAC);  // what is missing only limits the music formats
  // No format change allowed: the buffers' samples stay right for any output.
  if (Mix_OpenAudioDevice(kRate, kFormat, kChannels, 2048, nullptr, 0) != 0) {
    Fail(error, std::string("no audio device: ") + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The mixer keeps its output's id to itself; it is the only audio this
  // process opens, so the one open output is its.
  for (SDL_AudioDeviceID id = 1; id <= 32 && !output_; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) output_ = id;
  if (!output_) output_ = ~0u;  // open, though SDL does not say which: never reported lost
  Mix_AllocateChannels(int(channelUsed_.size()));
  g_musicFinished = false;
  Mix_HookMusicFinished(&OnMusicFinished);
  Mix_MasterVolume(ScaledGain(masterVolume_, MIX_MAX_VOLUME));
  Mix_VolumeMusic(ScaledGain(musicVolume_, MIX_MAX_VOLUME));
  return true;
}

void SdlSoundDevice::Disconnect() {
  if (!output_) return;
  Mix_HookMusicFinished(nullptr);
  if (music_) {
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  output_ = 0;
}

SdlSoundDevice::~SdlSoundDevice() {
  StopMusic();
  Disconnect();
}

bool SdlSoundDevice::OutputLost() const {
  return output_ && output_ != ~0u && SDL_GetAudioDeviceStatus(output_) == SDL_AUDIO_STOPPED;
}

void SdlSoundDevice::HoldOutput(bool hold) {
  if (!output_ || output_ == ~0u) return;
  if (hold) SDL_LockAudioDevice(output_);
  else SDL_UnlockAudioDevice(output_);
}

bool SdlSoundDevice::OutputListed() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  const bool any = SDL_GetNumAudioDevices(0) > 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return any;
}

bool SdlSoundDevice::Reconnect(std::string* error) {
  // The whole audio side starts over: a sound server that restarted is only
  // found again by a fresh start of SDL's audio.
  Disconnect();
  if (!Connect(error)) return false;
  for (SdlSoundBuffer* b : buffers_) b->Reconnected();
  if (!musicFile_.empty()) {
    std::filesystem::path file = musicFile_;
    std::string why;
    // A file the new output cannot play counts as played: the playlist goes on.
    if (!PlayMusic(file, &why)) g_musicFinished = true;
  }
  if (paused_) Pause();
  return true;
}

int SdlSoundDevice::TakeChannel() {
  for (size_t i = 0; i < channelUsed_.size(); ++i)
    if (!channelUsed_[i]) {
      channelUsed_[i] = true;
      return int(i);
    }
  channelUsed_.push_back(true);
  if (Connected()) Mix_AllocateChannels(int(channelUsed_.size()));
  return int(channelUsed_.size()) - 1;
}

void SdlSoundDevice::GiveBackChannel(int channel) {
  if (channel >= 0 && size_t(channel) < channelUsed_.size()) channelUsed_[size_t(channel)] = false;
}

void SdlSoundDevice::Attach(SdlSoundBuffer* buffer) { buffers_.push_back(buffer); }

void SdlSoundDevice::Detach(SdlSoundBuffer* buffer) { std::erase(buffers_, buffer); }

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
  if (SDL_BuildAudioCVT(&cvt, from, Uint8(f.channels), int(f.samplesPerSecond), kFormat, kChannels, kRate) < 0) {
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
  return std::make_unique<SdlSoundBuffer>(*this, std::move(samples));
}

void SdlSoundDevice::SetMasterVolume(int hundredths) {
  masterVolume_ = hundredths;
  if (Connected()) Mix_MasterVolume(ScaledGain(hundredths, MIX_MAX_VOLUME));
}

bool SdlSoundDevice::PlayMusic(const std::filesystem::path& file, std::string* error) {
  StopMusic();
  musicFile_ = file;
  if (!Connected()) return true;  // silent until an output is there
  music_ = Mix_LoadMUS(file.c_str());
  if (!music_) return Fail(error, std::string("cannot play ") + file.string() + ": " + Mix_GetError());
  HoldOutput(true);
  const bool started = Mix_PlayMusic(music_, 1) == 0;
  if (started && paused_) Mix_PauseMusic();
  HoldOutput(false);
  if (!started) {
    Fail(error, std::string("cannot play ") + file.string() + ": " + Mix_GetError());
    StopMusic();
    return false;
  }
  return true;
}

void SdlSoundDevice::StopMusic() {
  musicFile_.clear();
  if (music_) {
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
  g_musicFinished = false;  // halting is not finishing
}

void SdlSoundDevice::SetMusicVolume(int hundredths) {
  musicVolume_ = hundredths;
  if (Connected()) Mix_VolumeMusic(ScaledGain(hundredths, MIX_MAX_VOLUME));
}

bool SdlSoundDevice::TakeMusicFinished() { return g_musicFinished.exchange(false); }

void SdlSoundDevice::Pause() {
  paused_ = true;
  if (!Connected()) return;
  PauseChannels(-1);
  Mix_PauseMusic();
}

void SdlSoundDevice::Resume() {
  paused_ = false;
  if (!Connected()) return;
  Mix_Resume(-1);
  Mix_ResumeMusic();
}

}  // namespace mirevale
