// The SDL2_mixer device on SDL's dummy audio driver: wave buffers, and the
// music playlist played one after the other and looping.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <SDL_mixer.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "sound/music_player.h"
#include "sound/sdl_sound_device.h"

namespace mirevale {
namespace {

namespace fs = std::filesystem;

class SdlDevice : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    device_ = SdlSoundDevice::Open(&error);
    ASSERT_TRUE(device_) << error;
  }
  std::unique_ptr<SdlSoundDevice> device_;
};

std::vector<uint8_t> Samples(size_t bytes) {
  std::vector<uint8_t> s(bytes);
  for (size_t i = 0; i < bytes; ++i) s[i] = uint8_t(i * 37);
  return s;
}

struct FormatCase {
  WaveFormat format;
  bool plays;
};

class SdlFormats : public SdlDevice, public testing::WithParamInterface<FormatCase> {};

TEST_P(SdlFormats, BuffersForTheFormatsWavesCarry) {
  const WaveFormat& f = GetParam().format;
  std::vector<uint8_t> wave = MakeWave(f, Samples(size_t(f.blockAlign) * 2205));
  auto data = ReadWave(wave, nullptr);
  ASSERT_TRUE(data);
  std::string error;
  auto buffer = device_->CreateBuffer(*data, &error);
  EXPECT_EQ(buffer != nullptr, GetParam().plays) << error;
  if (!buffer) {
    EXPECT_NE(error.find("unsupported sample format"), std::string::npos) << error;
    return;
  }
  buffer->SetLevels(-2500, 3000);
  buffer->Play(true);
  buffer->Play(false);
  buffer->Stop();
}

INSTANTIATE_TEST_SUITE_P(Formats, SdlFormats,
                         testing::Values(FormatCase{{1, 1, 22050, 1, 8}, true}, FormatCase{{1, 2, 44100, 4, 16}, true},
                                         FormatCase{{1, 1, 48000, 3, 24}, true}, FormatCase{{3, 2, 32000, 8, 32}, true},
                                         FormatCase{{2, 1, 22050, 256, 4}, false},    // ADPCM
                                         FormatCase{{1, 2, 44100, 3, 16}, false}));  // block size disagrees

TEST_F(SdlDevice, ManySoundsEachKeepTheirChannel) {
  std::vector<uint8_t> wave = MakeWave({1, 1, 22050, 2, 16}, Samples(400));
  auto data = ReadWave(wave, nullptr);
  std::vector<std::unique_ptr<SoundBuffer>> buffers;
  for (int i = 0; i < 12; ++i) buffers.push_back(device_->CreateBuffer(*data, nullptr));
  for (auto& b : buffers) b->Play(true);
  buffers.erase(buffers.begin() + 3);
  EXPECT_EQ(device_->TakeChannel(), 3);  // a freed channel is used again
}

// Records the files the player asks for, playing them on the real device.
struct Recorder : SoundDevice {
  explicit Recorder(SoundDevice& d) : real(d) {}
  std::unique_ptr<SoundBuffer> CreateBuffer(const WaveData& w, std::string* e) override { return real.CreateBuffer(w, e); }
  void SetMasterVolume(int h) override { real.SetMasterVolume(h); }
  bool PlayMusic(const fs::path& file, std::string* error) override {
    played.push_back(file.filename().string());
    return real.PlayMusic(file, error);
  }
  void StopMusic() override { real.StopMusic(); }
  void SetMusicVolume(int h) override { real.SetMusicVolume(h); }
  bool TakeMusicFinished() override { return real.TakeMusicFinished(); }
  void Pause() override { real.Pause(); }
  void Resume() override { real.Resume(); }
  SoundDevice& real;
  std::vector<std::string> played;
};

DS_SharedHandle<DS_AudioFile> Music(const std::u16string& path, std::vector<uint8_t> bytes) {
  auto f = std::make_shared<DS_AudioFile>();
  f->data.name = path;
  f->data.bytes = std::move(bytes);
  return f;
}

// Three short files carried by the document play in order and start over; a
// file that cannot play is passed over.
TEST_F(SdlDevice, MusicPlaysOneAfterTheOtherAndLoops) {
  PrivateRunDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  std::vector<uint8_t> tune = MakeWave({1, 1, 22050, 2, 16}, Samples(2 * 1100));  // 50 ms
  Recorder recorder(*device_);
  MusicPlayer player(recorder);
  player.Start({Music(u"C:\\gone\\one.wav", tune), Music(u"D:\\two.wav", tune), Music(u"bad.wav", {1, 2, 3}),
                Music(u"three.wav", tune)},
               dir.Path());
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (recorder.played.size() < 8 && std::chrono::steady_clock::now() < until) {
    player.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(recorder.played, (std::vector<std::string>{"one.wav", "two.wav", "bad.wav", "three.wav", "one.wav",
                                                         "two.wav", "bad.wav", "three.wav"}));
  player.Stop();
  EXPECT_FALSE(device_->TakeMusicFinished());  // stopping is not finishing
}

TEST_F(SdlDevice, PausedMusicDoesNotFinish) {
  // Half a second of music, paused for a whole one. It is longer than several of
  // the mixer's buffers: a tune shorter than one could be mixed out entirely by a
  // callback between starting and pausing it.
  PrivateRunDirectory dir;
  std::vector<uint8_t> tune = MakeWave({1, 1, 22050, 2, 16}, Samples(2 * 11025));
  Recorder recorder(*device_);
  MusicPlayer player(recorder);
  player.Start({Music(u"a.wav", tune)}, dir.Path());
  device_->Pause();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  player.Poll();
  EXPECT_EQ(recorder.played.size(), 1u);
  device_->Resume();
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (recorder.played.size() < 2 && std::chrono::steady_clock::now() < until) {
    player.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(recorder.played.size(), 2u);
}

// Stopping the player holds every sound and the music where they are; what
// starts meanwhile (a slide's loop, the next playlist entry) waits too, and
// Resume lets all of it go on.
TEST_F(SdlDevice, PauseHoldsSoundsAndMusicAndWhatStartsMeanwhile) {
  PrivateRunDirectory dir;
  std::vector<uint8_t> wave = MakeWave({1, 1, 22050, 2, 16}, Samples(2 * 22050));  // 1 s
  auto data = ReadWave(wave, nullptr);
  auto looping = device_->CreateBuffer(*data, nullptr);
  auto once = device_->CreateBuffer(*data, nullptr);
  looping->Play(true);
  Recorder recorder(*device_);
  MusicPlayer player(recorder);
  player.Start({Music(u"a.wav", wave), Music(u"b.wav", wave)}, dir.Path());
  ASSERT_EQ(Mix_Playing(-1), 1);
  ASSERT_EQ(Mix_PausedMusic(), 0);

  device_->Pause();
  EXPECT_TRUE(device_->Paused());
  EXPECT_EQ(Mix_Paused(-1), 1);
  EXPECT_EQ(Mix_PausedMusic(), 1);
  once->Play(false);
  EXPECT_EQ(Mix_Paused(-1), 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));  // longer than either file
  player.Poll();
  EXPECT_EQ(recorder.played, std::vector<std::string>{"a.wav"});  // the playlist stays at its entry
  EXPECT_EQ(Mix_Playing(-1), 2);

  device_->Resume();
  EXPECT_FALSE(device_->Paused());
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_EQ(Mix_Playing(-1), 2);
  EXPECT_EQ(Mix_PausedMusic(), 0);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (recorder.played.size() < 2 && std::chrono::steady_clock::now() < until) {
    player.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(recorder.played, (std::vector<std::string>{"a.wav", "b.wav"}));
}

// Music asked for while paused starts paused.
TEST_F(SdlDevice, MusicStartedWhilePausedWaits) {
  PrivateRunDirectory dir;
  std::vector<uint8_t> wave = MakeWave({1, 1, 22050, 2, 16}, Samples(2 * 1100));
  device_->Pause();
  MusicPlayer player(*device_);
  player.Start({Music(u"a.wav", wave)}, dir.Path());
  EXPECT_EQ(Mix_PausedMusic(), 1);
  device_->Resume();
  EXPECT_EQ(Mix_PausedMusic(), 0);
}

TEST(PrivateRunDirectory, IsOwnerOnlyAndGoesAwayWithItsFiles) {
  fs::path path;
  {
    PrivateRunDirectory dir;
    path = dir.Path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(dir.Path(), path);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    auto f = Music(u"../../escape.mp3", {1, 2, 3});
    f->PrepareForPlayback(path);
    EXPECT_EQ(fs::path(ToUtf8(f->data.name)).parent_path(), path);
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(PrivateRunDirectory, LeftoversOfRunsThatEndedGoWhileLiveOnesStay) {
  fs::path base = fs::temp_directory_path() / ("mirevale-leftovers-" + std::to_string(getpid()));
  fs::create_directories(base / "elsewhere");
  std::ofstream(base / "elsewhere" / "keep") << "x";
  const char* before = getenv("XDG_RUNTIME_DIR");
  std::string saved = before ? before : "";
  setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  {
    PrivateRunDirectory live;
    ASSERT_FALSE(live.Path().empty());
    std::string self = live.Path().filename().string();
    std::string pidAndStart = self.substr(0, self.rfind('-'));  // "mirevale-music-PID.START"
    long start = std::stol(pidAndStart.substr(pidAndStart.find('.') + 1));
    // Beyond the largest process id Linux gives: that run is surely gone.
    const fs::path dead = base / "mirevale-music-4194305.77-aaaaaa";
    // This process's id with another start time: a run that ended before the id came back.
    const fs::path reused = base / ("mirevale-music-" + std::to_string(getpid()) + "." + std::to_string(start + 1) + "-bbbbbb");
    const fs::path foreign = base / "mirevale-music-cccccc";  // a name we do not give
    const fs::path link = base / "mirevale-music-4194305.77-dddddd";
    for (const fs::path& d : {dead, reused, foreign}) {
      fs::create_directories(d);
      std::ofstream(d / "song.mp3") << "x";
    }
    fs::create_directory_symlink(base / "elsewhere", link);

    PrivateRunDirectory::RemoveLeftovers();
    EXPECT_TRUE(fs::exists(live.Path()));
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(reused));
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(base / "elsewhere" / "keep"));
  }
  if (before) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(base);
}

}  // namespace
}  // namespace mirevale
