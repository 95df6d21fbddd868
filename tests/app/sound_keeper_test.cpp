// The audio output missing at start or going away mid-play: the sounds play
// silently, that is said once, and they come back on the next output. SDL's
// disk driver stands in for the output: it writes what it would play to a
// file, and a reader that goes away ends it as an unplugged device would.
#include "app/sound_keeper.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "sound/sdl_sound_device.h"
#include "wave/wave_file.h"

namespace mirevale::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SoundKeeperTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("mirevale-sound-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A closed reader must fail the driver's write, not end the test.
    ::signal(SIGPIPE, SIG_IGN);
  }
  void TearDown() override {
    keeper.reset();
    fs::remove_all(dir);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }

  // Output goes to `file` from the next open on.
  static void OutputTo(const fs::path& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  }

  // A looping sound of a full-scale square wave on the keeper's device.
  std::unique_ptr<SoundBuffer> Loop() {
    std::vector<uint8_t> samples(2 * 4410);
    for (size_t i = 0; i < samples.size(); i += 2) samples[i + 1] = (i / 100) % 2 ? 0x40 : 0xc0;
    wave = MakeWave({1, 1, 44100, 2, 16}, samples);
    auto data = ReadWave(wave, nullptr);
    std::string error;
    auto b = keeper->device()->CreateBuffer(*data, &error);
    EXPECT_TRUE(b) << error;
    if (b) b->Play(true);
    return b;
  }

  // Whether the output file gets samples that are not silence.
  static bool Heard(const fs::path& file) {
    auto until = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < until) {
      std::ifstream in(file, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      if (bytes.find_first_not_of('\0') != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  fs::path dir;
  std::ostringstream said;
  gfx::Log log{[this](gfx::LogLevel, std::string_view text) { said << "mirevale: " << text << "\n"; }};
  std::unique_ptr<SoundKeeper> keeper = std::make_unique<SoundKeeper>(log);
  std::vector<uint8_t> wave;
};

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(SoundKeeperTest, AnOutputMissingAtStartIsTakenWhenItComes) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlSoundDevice& device = keeper->Open();
  EXPECT_FALSE(device.Connected());
  auto loop = Loop();  // made while silent: kept for later
  ASSERT_TRUE(loop);
  device.SetMasterVolume(0);
  for (double t : {0.5, 1.0, 3.5, 4.0, 7.0}) keeper->Poll(t);
  EXPECT_FALSE(device.Connected());
  EXPECT_EQ(Count(said.str(), "mirevale: "), 1) << said.str();
  EXPECT_EQ(Count(said.str(), "plays silently"), 1) << said.str();

  const fs::path out = dir / "out.raw";
  OutputTo(out);
  keeper->Poll(8.0);  // within the interval: not looked at yet
  EXPECT_FALSE(device.Connected());
  keeper->Poll(10.5);
  ASSERT_TRUE(device.Connected());
  EXPECT_EQ(Count(said.str(), "there again"), 1) << said.str();
  EXPECT_TRUE(Heard(out)) << "the loop made while silent plays on the new output";
}

TEST_F(SoundKeeperTest, AnOutputGoingAwayMidPlayIsSaidOnceAndTheNextOneTakesOver) {
  const fs::path pipe = dir / "speaker";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);  // the driver's open waits for a reader
  ASSERT_GE(reader, 0);
  OutputTo(pipe);
  SdlSoundDevice& device = keeper->Open();
  ASSERT_TRUE(device.Connected()) << said.str();
  auto loop = Loop();
  ASSERT_TRUE(loop);

  // Something audible came through, then the speaker goes.
  bool heard = false;
  auto until = std::chrono::steady_clock::now() + 5s;
  char bytes[4096];
  while (!heard && std::chrono::steady_clock::now() < until) {
    ssize_t n = ::read(reader, bytes, sizeof bytes);
    for (ssize_t i = 0; i < n && !heard; ++i) heard = bytes[i] != 0;
    if (n <= 0) std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(heard);
  ::close(reader);
  until = std::chrono::steady_clock::now() + 5s;
  while (!device.OutputLost() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(device.OutputLost());

  // Gone, and nothing there for a while: said once, silent, the scene goes on.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  for (double t : {1.0, 3.0, 6.5, 9.0}) keeper->Poll(t);
  EXPECT_FALSE(device.Connected());
  EXPECT_EQ(Count(said.str(), "went away"), 1) << said.str();
  loop->SetLevels(-500, 0);  // the scene keeps driving its sounds meanwhile

  const fs::path out = dir / "out.raw";
  OutputTo(out);
  keeper->Poll(12.5);
  ASSERT_TRUE(device.Connected());
  EXPECT_FALSE(device.OutputLost());
  EXPECT_EQ(Count(said.str(), "there again"), 1) << said.str();
  EXPECT_TRUE(Heard(out)) << "the looping sound starts again on the new output";
}

// Paused (the player stopped or covered) when the output comes back: the sounds
// wait for Resume, as they would have on the old output.
TEST_F(SoundKeeperTest, AnOutputComingBackWhilePausedStaysPaused) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlSoundDevice& device = keeper->Open();
  auto loop = Loop();
  device.Pause();
  const fs::path out = dir / "out.raw";
  OutputTo(out);
  keeper->Poll(3.5);
  ASSERT_TRUE(device.Connected());
  std::this_thread::sleep_for(300ms);
  std::ifstream in(out, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes.find_first_not_of('\0'), std::string::npos) << "silence while paused";
  device.Resume();
  EXPECT_TRUE(Heard(out));
}

}  // namespace
}  // namespace mirevale::app
