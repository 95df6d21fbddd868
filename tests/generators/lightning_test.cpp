/*
 * Tests that a version 1 lightning constructor is read from a byte stream, built by LightningBytes
 * as nested sections: lightning parameters, the string generator's two end points, the texture
 * particle generator's pictures, effect, colours and blend mode, then the particle generator and
 * constructor name. The tests check every field, the outputs of scaled parameters, colour alpha
 * from transparency, an empty and an oversized picture list, independent clones, and which blend
 * modes read the layer picture.
 */
#include "generators/lightning.h"

#include <gtest/gtest.h>

#include <numbers>

#include "support/sections.h"

namespace mirevale {
namespace {

using namespace test;

// A version 1 lightning with every field distinct.
// `storedCount` is the picture count as stored, whatever number of links follows.
Bytes LightningBytes(int32_t blendMode, uint32_t pictureCount = 2, uint32_t storedCount = ~0u) {
  Bytes d;
  d.header(u"DS_LightningGN", 1);
  d.u32(6).u32(3);               // coreWidth, generations
  d.u32(250);                    // jitter
  d.u32(1234);                   // boltSeed
  d.u32(80).u32(100).u32(100);   // branchLength, branchAngle, taper
  d.u32(4).u32(2).u32(1);        // branches per level
  d.u32(200).u32(400).u32(300);  // grow, fade, hold
  d.u32(600).u32(900);           // pauseMin, pauseMax
  d.u32(500).u32(700);           // delayMin, delayMax
  d.u32(50);                     // flicker
  d.u32(24);                     // glowWidth
  d.i32(-1);                     // freeRandom
  d.header(u"DS_StringGenerator", 1);
  d.f32(10).f32(20).f32(0).f32(300).f32(400).f32(0.5f);
  d.header(u"DS_TexParticleGenerator", 1);
  // With the default storedCount the count matches the links written; any other value gives a
  // count that disagrees with them, such as a huge count with no links.
  d.u32(storedCount == ~0u ? pictureCount : storedCount);
  if (pictureCount >= 1) d.link(u"core.png", 11);
  if (pictureCount >= 2) d.link(u"common_res.dll", 40);
  d.link(u"common_res.dll", 203);  // effect
  d.u32(0x00336699).u32(50);        // colorA: colour, transparency
  d.u32(0x00FF0000).u32(0);         // colorB
  d.i32(blendMode);
  d.header(u"DS_ParticleGenerator", 1);
  ConstructorSection(d, u"Storm");
  return d;
}

TEST(Lightning, ReadsEveryFieldOfVersion1) {
  // Starting at 1 makes the check for 0 below show that ReadConstructor wrote it, meaning every
  // byte of the stream was consumed.
  size_t left = 1;
  auto l = ReadConstructor<DS_LightningGN>(LightningBytes(2), &left);
  ASSERT_TRUE(l);
  EXPECT_EQ(left, 0u);

  EXPECT_EQ(l->coreWidth.value, 6u);
  EXPECT_EQ(l->generations.value, 3u);
  EXPECT_EQ(l->boltSeed.value, 1234u);
  EXPECT_EQ(l->branchesLevel1.value, 4u);
  EXPECT_EQ(l->branchesLevel2.value, 2u);
  EXPECT_EQ(l->branchesLevel3.value, 1u);
  EXPECT_EQ(l->growTime.value, 200u);
  EXPECT_EQ(l->fadeTime.value, 400u);
  EXPECT_EQ(l->holdTime.value, 300u);
  EXPECT_EQ(l->pauseMin.value, 600u);
  EXPECT_EQ(l->pauseMax.value, 900u);
  EXPECT_EQ(l->delayMin.value, 500u);
  EXPECT_EQ(l->delayMax.value, 700u);
  EXPECT_EQ(l->glowWidth.value, 24u);
  EXPECT_EQ(l->freeRandom.value, -1);

  // Scaled values went through the notifying setter: their outputs follow.
  EXPECT_FLOAT_EQ(l->jitter.output, 1.0f);
  // The stored 80 reads as 0.8, the stored 100 for branchAngle as a right angle in radians, and
  // the stored 50 for flicker as 0.5.
  EXPECT_FLOAT_EQ(l->branchLength.output, 0.8f);
  EXPECT_FLOAT_EQ(l->branchAngle.output, std::numbers::pi_v<float> / 2);
  EXPECT_NEAR(l->taper.output, 0.0f, 1e-6f);  // stored 100: width 0 at the far end
  EXPECT_FLOAT_EQ(l->flicker.output, 0.5f);

  EXPECT_EQ(l->pointA.value, (Vec3{10, 20, 0}));
  EXPECT_EQ(l->pointB.value, (Vec3{300, 400, 0.5f}));

  ASSERT_EQ(l->pictures.size(), 2u);
  EXPECT_EQ(l->pictures[0].key, (DS_ResKey{u"core.png", 11}));
  EXPECT_EQ(l->pictures[1].key, (DS_ResKey{u"common_res.dll", 40}));
  EXPECT_EQ(l->effectFile.key, (DS_ResKey{u"common_res.dll", 203}));
  EXPECT_EQ(l->colorA.color.value, 0x00336699u);
  EXPECT_EQ(l->colorA.Alpha(), 127);  // 50 % transparent
  EXPECT_EQ(l->colorB.color.value, 0x00FF0000u);
  EXPECT_EQ(l->colorB.Alpha(), 255);
  EXPECT_EQ(l->blendMode.value, 2);
  EXPECT_EQ(l->name, u"Storm");
}

// A default taper output of 1.0 is the opposite end from the stored 100, which gives 0.
TEST(Lightning, DefaultsKeepFullWidthAndOpaqueColours) {
  DS_LightningGN l;
  EXPECT_FLOAT_EQ(l.taper.output, 1.0f);
  EXPECT_EQ(l.colorA.color.value, 0xFFFFFFu);
  EXPECT_EQ(l.colorA.Alpha(), 255);
  EXPECT_EQ(l.colorB.Alpha(), 255);
}

// With transparency 0 giving alpha 255 by default, setting 100 reaches the other end, alpha 0.
TEST(Lightning, FullyTransparentColourHasAlphaZero) {
  DS_LightningGN l;
  l.colorA.transparency.Set(100);
  EXPECT_EQ(l.colorA.Alpha(), 0);
}

// A count of 0 writes no picture links, yet the effect link and the later sections still read, as
// the name shows.
TEST(Lightning, PictureListMayBeEmpty) {
  auto l = ReadConstructor<DS_LightningGN>(LightningBytes(0, 0));
  ASSERT_TRUE(l);
  EXPECT_TRUE(l->pictures.empty());
  EXPECT_EQ(l->name, u"Storm");
}

// The count 0xFFFFFFF0 has no links behind it; reading must raise DocumentError rather than
// reserve that many entries.
TEST(Lightning, HugePictureCountFailsBeforeAllocating) {
  EXPECT_THROW(ReadConstructor<DS_LightningGN>(LightningBytes(0, 0, 0xFFFFFFF0u)), DocumentError);
}

TEST(Lightning, CloneHasItsOwnParameters) {
  auto l = ReadConstructor<DS_LightningGN>(LightningBytes(1));
  ASSERT_TRUE(l);
  auto copy = l->Clone();
  auto* c = dynamic_cast<DS_LightningGN*>(copy.get());
  ASSERT_TRUE(c);
  EXPECT_FLOAT_EQ(c->jitter.output, 1.0f);
  EXPECT_EQ(c->colorA.Alpha(), 127);
  EXPECT_EQ(c->pictures.size(), 2u);
  EXPECT_EQ(c->name, u"Storm");

  // The copy's scaled parameters observe themselves, not the original.
  c->jitter.Set(500);
  // Setting jitter to 500 on the copy doubles its output to 2.0, and transparency 100 takes its
  // alpha to 0, while the original keeps 1.0 and 127.
  c->colorA.transparency.Set(100);
  EXPECT_FLOAT_EQ(c->jitter.output, 2.0f);
  EXPECT_EQ(c->colorA.Alpha(), 0);
  EXPECT_FLOAT_EQ(l->jitter.output, 1.0f);
  EXPECT_EQ(l->colorA.Alpha(), 127);
}

// Pairs a stored blend mode with whether UsesLayerPicture should report true for it.
struct BlendCase {
  int32_t mode;
  bool usesLayerPicture;
};

class LightningBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(LightningBlend, OnlyScreenAndColourDodgeReadTheLayerPicture) {
  auto l = ReadConstructor<DS_LightningGN>(LightningBytes(GetParam().mode));
  ASSERT_TRUE(l);
  EXPECT_EQ(l->UsesLayerPicture(), GetParam().usesLayerPicture);
}

// Modes 1 and 2 read the layer picture; 0, 3 and the negative -1 do not.
INSTANTIATE_TEST_SUITE_P(Modes, LightningBlend,
                         ::testing::Values(BlendCase{0, false}, BlendCase{1, true}, BlendCase{2, true},
                                           BlendCase{3, false}, BlendCase{-1, false}));

}  // namespace
}  // namespace mirevale
