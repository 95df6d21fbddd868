// Wave files, the level laws, and the sound object's looping and interval play.
#include <gtest/gtest.h>

#include "scene/random.h"
#include "scene/slide.h"
#include "sound/wav_constructor.h"
#include "support/test_scene.h"
#include "fake_sound_device.h"

namespace mirevale {
namespace {

using test::FakeSoundDevice;
using test::SceneSoundScope;

const WaveFormat kMono16{1, 1, 22050, 2, 16};

std::vector<uint8_t> Wave(size_t sampleBytes = 200, WaveFormat f = kMono16) {
  std::vector<uint8_t> samples(sampleBytes, 0x40);
  return MakeWave(f, samples);
}

// ---- Reading WAVE files ----------------------------------------------------------

TEST(WaveFile, ReadsFormatAndSamples) {
  std::vector<uint8_t> bytes = Wave(200, {1, 2, 44100, 4, 16});
  std::string error;
  auto w = ReadWave(bytes, &error);
  ASSERT_TRUE(w) << error;
  EXPECT_EQ(w->format.channels, 2);
  EXPECT_EQ(w->format.samplesPerSecond, 44100u);
  EXPECT_EQ(w->format.bitsPerSample, 16);
  EXPECT_EQ(w->samples.size(), 200u);
  EXPECT_EQ(w->samples.data(), bytes.data() + 44);
}

// A chunk of odd size before "data" is padded to an even size; "fmt " may come
// after other chunks.
TEST(WaveFile, WalksPastOddSizedChunks) {
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'L', 'I', 'S', 'T', 3, 0, 0, 0, 1, 2, 3, 0};
  std::vector<uint8_t> canonical = Wave(6);
  b.insert(b.end(), canonical.begin() + 12, canonical.end());
  uint32_t size = uint32_t(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(size >> (8 * i));
  auto w = ReadWave(b, nullptr);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->samples.size(), 6u);
  EXPECT_EQ(w->samples[0], 0x40);
}

// A last chunk whose size runs past the end is cut to what is there, and to
// whole sample frames.
TEST(WaveFile, TruncatedDataIsCutToWholeFrames) {
  std::vector<uint8_t> b = Wave(200, {1, 2, 44100, 4, 16});
  b.resize(b.size() - 7);
  auto w = ReadWave(b, nullptr);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->samples.size(), 192u);
}

struct BadWave {
  const char* what;
  std::vector<uint8_t> bytes;
  const char* reason;
};

std::vector<uint8_t> Patched(size_t at, std::vector<uint8_t> with) {
  std::vector<uint8_t> b = Wave();
  std::copy(with.begin(), with.end(), b.begin() + long(at));
  return b;
}

class BadWaves : public testing::TestWithParam<BadWave> {};

TEST_P(BadWaves, AreRefusedWithTheirReason) {
  std::string error;
  EXPECT_FALSE(ReadWave(GetParam().bytes, &error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadWaves,
    testing::Values(BadWave{"empty", {}, "not a RIFF WAVE"},
                    BadWave{"other form", Patched(8, {'A', 'V', 'I', ' '}), "not a RIFF WAVE"},
                    BadWave{"no fmt", Patched(12, {'f', 'm', 'x', ' '}), "no \"fmt \""},
                    BadWave{"short fmt", Patched(16, {8, 0, 0, 0}), "shorter than 16"},
                    BadWave{"no data", Patched(36, {'d', 'a', 't', 'x'}), "no \"data\""},
                    BadWave{"no channels", Patched(22, {0, 0}), "no channels"},
                    BadWave{"huge fmt size", Patched(16, {0xFF, 0xFF, 0xFF, 0x7F}), "no \"data\""}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

// ---- Level laws ------------------------------------------------------------------

struct LawCase {
  int percent;
  int soundVolume, soundPan, master, music;  // hundredths of a decibel
  int mixerVolume, musicMixer;               // on the mixer's 0..128
  PanGains pan;                              // on 0..255
};

class LevelLaws : public testing::TestWithParam<LawCase> {};

TEST_P(LevelLaws, HundredthsAndMixerTerms) {
  const LawCase& c = GetParam();
  EXPECT_EQ(SoundVolumeLevel(unsigned(c.percent)), c.soundVolume);
  EXPECT_EQ(SoundPanLevel(unsigned(c.percent)), c.soundPan);
  EXPECT_EQ(MasterVolumeLevel(c.percent, false), c.master);
  EXPECT_EQ(MusicVolumeLevel(c.percent, false), c.music);
  EXPECT_EQ(ScaledGain(c.soundVolume, 128), c.mixerVolume);
  EXPECT_EQ(ScaledGain(c.music, 128), c.musicMixer);
  EXPECT_EQ(PanGainsOf(c.soundPan), c.pan);
}

// -50 dB is not silence: volume 0 keeps a trace of the sound on the music's
// scale (-40 dB), and the far channel of a full pan keeps 1/255.
INSTANTIATE_TEST_SUITE_P(Percent, LevelLaws,
                         testing::Values(LawCase{0, -5000, -5000, -5000, -4000, 0, 1, {255, 1}},
                                         LawCase{40, -3000, -1000, -3000, -2400, 4, 8, {255, 81}},
                                         LawCase{50, -2500, 0, -2500, -2000, 7, 13, {255, 255}},
                                         LawCase{100, 0, 5000, 0, 0, 128, 128, {1, 255}}));

TEST(LevelLaws, MuteSilencesBothWhateverTheVolume) {
  for (int v : {0, 40, 100}) {
    EXPECT_EQ(MasterVolumeLevel(v, true), -10000);
    EXPECT_EQ(MusicVolumeLevel(v, true), -10000);
  }
  EXPECT_EQ(ScaledGain(-10000, 128), 0);
  EXPECT_EQ(GainOf(-10000), 0.0f);
}

// ---- The sound object ------------------------------------------------------------

class SoundObject : public testing::Test {
 protected:
  void SetUp() override { SeedRand(1); }
  void TearDown() override { SeedRand(1); }

  std::unique_ptr<DS_Sound> Make(int mode, unsigned minI = 0, unsigned maxI = 5) {
    auto w = std::make_unique<DS_WAV_Constructor>();
    w->mode.value = mode;
    w->minInterval.value = minI;
    w->maxInterval.value = maxI;
    w->volume.value = 30;
    w->pan.value = 80;
    w->LoadBytes(Wave());
    return std::make_unique<DS_Sound>(std::move(w));
  }
  DS_WAV_Constructor& Wav(DS_Sound& s) { return static_cast<DS_WAV_Constructor&>(s.sound()); }

  FakeSoundDevice device_;
  SceneSoundScope scope_{&device_};
};

TEST_F(SoundObject, LoadingSetsTheBufferLevels) {
  auto s = Make(0);
  EXPECT_TRUE(Wav(*s).Loaded());
  EXPECT_EQ(device_.volume, -3500);
  EXPECT_EQ(device_.pan, 3000);
  EXPECT_TRUE(device_.log.empty());  // nothing plays before the slide is shown
}

// Switching the slide off and on restarts a loop from its beginning; frames
// never play a looping sound by themselves.
TEST_F(SoundObject, LoopStartsAndStopsWithItsSlide) {
  auto s = Make(0);
  s->SetActive(true);
  for (float t : {0.5f, 1.0f, 9.0f}) s->FrameMove(t);
  s->SetActive(false);
  s->FrameMove(10.0f);
  s->SetActive(true);
  EXPECT_EQ(device_.log, (std::vector<std::string>{"loop", "stop", "loop"}));
}

// Minimum 2, maximum 2: a play at the first frame, then every 2 s of frame time.
// Mode -1 is interval mode like any non-zero mode.
// A version-1 slide has only its first list: the loops of both lists start
// when the slide is shown and stop when it is left.
TEST_F(SoundObject, LoopsOfBothListsStartAndStopWithTheirSlide) {
  test::TestScene scene;
  scene.context.sound = &device_;
  DS_DocResManager stored;
  stored.rawData.push_back({{u"loop.wav", 1}, {DS_ResData{{u"loop.wav", Wave()}, 0, u""}}});
  scene.MakeStore().Load(stored);
  DS_SlideContainer slide;
  slide.layer = std::make_shared<DS_2D_Light>();
  for (auto* list : {&slide.constructors, &slide.otherConstructors}) {
    auto w = std::make_shared<DS_WAV_Constructor>();
    w->sound.key = {u"loop.wav", 1};
    list->push_back(w);
  }
  slide.Start();
  EXPECT_TRUE(device_.log.empty());  // made, not yet shown
  slide.Activate();
  EXPECT_EQ(device_.log, (std::vector<std::string>{"loop", "loop"}));
  slide.Deactivate();
  EXPECT_EQ(device_.log, (std::vector<std::string>{"loop", "loop", "stop", "stop"}));
}

TEST_F(SoundObject, FixedIntervalPlaysAtTheFirstFrameThenEveryInterval) {
  for (int mode : {1, -1}) {
    device_.log.clear();
    auto s = Make(mode, 2, 2);
    s->SetActive(true);  // interval sounds do not start on activation
    std::vector<float> plays;
    for (int i = 1; i <= 24; ++i) {
      size_t before = device_.log.size();
      s->FrameMove(0.25f * float(i));
      if (device_.log.size() > before) plays.push_back(0.25f * float(i));
    }
    EXPECT_EQ(plays, (std::vector<float>{0.25f, 2.5f, 4.75f}));
    for (const auto& e : device_.log) EXPECT_EQ(e, "once");
  }
}

TEST_F(SoundObject, RandomIntervalStaysWithinItsBounds) {
  auto s = Make(3, 1, 4);
  float lo = 10, hi = 0;
  for (int i = 1; i <= 20000; ++i) {
    float t = 0.01f * float(i);
    size_t before = device_.log.size();
    s->FrameMove(t);
    if (device_.log.size() == before) continue;
    float gap = Wav(*s).nextPlay() - t;
    lo = std::min(lo, gap);
    hi = std::max(hi, gap);
  }
  EXPECT_GE(lo, 1.0f);
  EXPECT_LE(hi, 4.0f);
  EXPECT_LT(lo, 1.2f);  // the draws spread over the whole range
  EXPECT_GT(hi, 3.8f);
}

TEST_F(SoundObject, InactiveObjectDoesNotTick) {
  auto s = Make(1, 0, 0);
  s->SetActive(false);
  s->FrameMove(1.0f);
  EXPECT_EQ(device_.log, (std::vector<std::string>{"stop"}));
}

// Every way a sound can fail leaves it silent and the object usable.
TEST_F(SoundObject, UnplayableSoundsStaySilent) {
  DS_WAV_Constructor missing;
  missing.LoadBytes({});
  EXPECT_FALSE(missing.Loaded());
  DS_WAV_Constructor notWave;
  std::vector<uint8_t> junk(100, 7);
  notWave.LoadBytes(junk);
  EXPECT_FALSE(notWave.Loaded());
  device_.refuse = true;
  auto s = Make(0);
  EXPECT_FALSE(Wav(*s).Loaded());
  s->SetActive(true);
  s->FrameMove(1);
  s->SetActive(false);
  EXPECT_TRUE(device_.log.empty());
}

TEST(SoundObjectWithoutDevice, CreateObjectMakesASilentObject) {
  SceneSoundScope none(nullptr);
  DS_WAV_Constructor w;
  auto obj = w.CreateObject();
  ASSERT_TRUE(obj);
  auto* s = dynamic_cast<DS_Sound*>(obj.get());
  ASSERT_TRUE(s);
  EXPECT_FALSE(static_cast<DS_WAV_Constructor&>(s->sound()).Loaded());
  s->SetActive(true);
  s->FrameMove(1);
}

}  // namespace
}  // namespace mirevale
