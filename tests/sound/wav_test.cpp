/*
 * Checks the WAV constructor as read from bytes: a header, a sound link, a sound control section
 * and a name section. It then checks the levels it derives in hundredths of a decibel, its
 * defaults and its clone. Stored values above 100 are capped, and any non-zero mode plays at
 * intervals instead of looping.
 */
#include <gtest/gtest.h>

#include "support/sections.h"
#include "sound/wav_constructor.h"

namespace mirevale {
namespace {

using namespace test;

// The section's fields, in order, are volume, pan, a signed mode and the two intervals. left
// starts non-zero to show that the reader sets it.
TEST(WavConstructor, ReadsLinkAndSoundSection) {
  Bytes d;
  d.header(u"DS_WAV_Constructor", 1);
  d.link(u"C:\\sounds\\rain.wav", 0x01D2A3B4C5D6E7F8);
  d.header(u"DS_Sound_Ctrl", 1);
  d.u32(30).u32(80).i32(-1).u32(2).u32(9);
  ConstructorSection(d, u"Rain");
  size_t left = 1;
  auto w = ReadConstructor<DS_WAV_Constructor>(d, &left);
  ASSERT_TRUE(w);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(w->sound.key, (DS_ResKey{u"C:\\sounds\\rain.wav", 0x01D2A3B4C5D6E7F8}));
  EXPECT_EQ(w->volume.value, 30u);
  EXPECT_EQ(w->pan.value, 80u);
  EXPECT_EQ(w->mode.value, -1);
  EXPECT_FALSE(w->Looping());  // any non-zero mode plays at intervals
  EXPECT_EQ(w->minInterval.value, 2u);
  EXPECT_EQ(w->maxInterval.value, 9u);
  EXPECT_EQ(w->name, u"Rain");
}

// Cut off after volume and pan, the section lacks the mode and the intervals, and reading it
// throws.
TEST(WavConstructor, TruncatedSoundSectionIsAnError) {
  Bytes d;
  d.header(u"DS_WAV_Constructor", 1);
  d.link(u"a.wav", 1);
  d.header(u"DS_Sound_Ctrl", 1).u32(30).u32(80);
  EXPECT_THROW(ReadConstructor<DS_WAV_Constructor>(d), DocumentError);
}

TEST(WavConstructor, DefaultsLoopAtFullVolumeInTheCentre) {
  DS_WAV_Constructor w;
  EXPECT_TRUE(w.Looping());
  EXPECT_EQ(w.BufferVolume(), 0);
  EXPECT_EQ(w.BufferPan(), 0);
  EXPECT_EQ(w.minInterval.value, 0u);
  EXPECT_EQ(w.maxInterval.value, 5u);
}

struct LevelCase {
  unsigned int volume, pan;
  int32_t bufferVolume, bufferPan;
};

class SoundLevels : public ::testing::TestWithParam<LevelCase> {};

// Up to 100, the cases fit a volume level of 50 × (v − 100) and a pan level of 100 × (p − 50): 40
// gives −3000 and 25 gives −2500.
TEST_P(SoundLevels, HundredthsOfADecibel) {
  DS_WAV_Constructor w;
  w.volume.value = GetParam().volume;
  w.pan.value = GetParam().pan;
  EXPECT_EQ(w.BufferVolume(), GetParam().bufferVolume);
  EXPECT_EQ(w.BufferPan(), GetParam().bufferPan);
}

// Stored values beyond 100 (the signed form allows them) count as 100 rather
// than overflowing into a level the device rejects.
INSTANTIATE_TEST_SUITE_P(Values, SoundLevels,
                         ::testing::Values(LevelCase{0, 0, -5000, -5000}, LevelCase{100, 100, 0, 5000},
                                           LevelCase{40, 25, -3000, -2500}, LevelCase{101, 4294967295u, 0, 5000}));

// Mode 2 makes the copy non-looping too, and the cast checks that the clone keeps its concrete
// type.
TEST(WavConstructor, CloneCopiesLinkAndLevels) {
  DS_WAV_Constructor w;
  w.sound.key = {u"bell.wav", 3};
  w.volume.value = 20;
  w.mode.value = 2;
  w.name = u"Bell";
  auto copy = w.Clone();
  auto* c = dynamic_cast<DS_WAV_Constructor*>(copy.get());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->sound.key, w.sound.key);
  EXPECT_EQ(c->volume.value, 20u);
  EXPECT_FALSE(c->Looping());
  EXPECT_EQ(c->name, u"Bell");
}

}  // namespace
}  // namespace mirevale
