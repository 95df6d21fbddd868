// The shared sprite section: its versions, the inline pictures of version 1,
// and the values derived while loading.
#include <gtest/gtest.h>

#include "archive/binary_reader.h"
#include "archive/binary_writer.h"
#include "document/class_table.h"
#include "document/document.h"
#include "particles/atmosphere.h"
#include "sprite_section.h"
#include "support/test_scene.h"

namespace mirevale {
namespace {

using test::Bytes;

// Reads `b` as the body of a sparkle, which stores nothing but the sprite section.
void ReadSparkle(const Bytes& b, DS_SparkleConstructor& s) {
  BinaryReader r(b.get(), &SceneClasses());
  s.Visit(r, 1);
  EXPECT_EQ(r.remaining(), 0u) << "bytes left unread";
}

TEST(SpriteSection, EachVersionReadsItsOwnFields) {
  // 7 is newer than we know: read like the newest layout.
  for (uint32_t v : {2u, 3u, 4u, 5u, 6u, 7u}) {
    SCOPED_TRACE(v);
    Bytes b;
    test::SpriteSection(b, v);
    DS_SparkleConstructor s;
    ReadSparkle(b, s);
    EXPECT_EQ(s.speed.value, v < 3 ? 80u : 50u);
    EXPECT_EQ(s.pictureKind, v >= 4 ? 1 : 0);
    EXPECT_EQ(s.flipVertical.value, v >= 5 ? 1 : 0);
    EXPECT_EQ(s.flipHorizontal.value, v >= 5 ? 1 : 0);
    EXPECT_EQ(s.rebuildOnFrameChange.value, v >= 6 ? 1 : 0);
    // Fields every version has.
    EXPECT_EQ(s.name, u"sprites");
    EXPECT_EQ(s.count.value, 3u);
    EXPECT_EQ(s.spriteSize.value, 64u);
    EXPECT_EQ(s.color.value, 0x00112233u);
    EXPECT_FLOAT_EQ(s.fadeRate, 0.5f);
    EXPECT_FLOAT_EQ(s.scaleMax, 1.25f);
    EXPECT_EQ(s.picture.key, (DS_ResKey{u"fish.png", 7}));
    EXPECT_TRUE(s.overlayPicture.key.path.empty());
    EXPECT_EQ(s.reservedCount, 2);
    EXPECT_EQ(s.stripFrames, 4);
    EXPECT_FLOAT_EQ(s.stripRate, 8.0f);
    EXPECT_TRUE(s.stripEnabled);
    EXPECT_TRUE(s.legacyFrames.empty());
  }
}

TEST(SpriteSection, TransparencyGoesThroughTheSetterSoTheAlphaFollows) {
  const struct {
    int32_t percent;
    uint8_t alpha;
  } cases[] = {{0, 255}, {50, 127}, {100, 0}, {20, 204}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    test::SpriteFields f;
    f.transparency = c.percent;
    Bytes b;
    test::SpriteSection(b, 6, f);
    DS_SparkleConstructor s;
    s.transparency.Set(7);  // something else, so the load must change it
    ReadSparkle(b, s);
    EXPECT_EQ(s.transparency.value, unsigned(c.percent));
    EXPECT_EQ(s.transparency.output, c.alpha);
  }
}

// A version-1 sprite section: pictures carried inline, frame times after the strip fields.
Bytes VersionOne(const std::vector<std::pair<uint32_t, std::u16string>>& frames, uint32_t overlayId,
                 const std::u16string& overlayModule) {
  Bytes b;
  b.header(u"DS_BaseSpriteProp", 1);
  test::ViewSection(b, u"old");
  b.i32(5).i32(120);  // count, then the speed of the old layout
  b.i32(32).i32(0).i32(1).u32(0xFFFFFF);
  b.f32(0).f32(0).f32(1).f32(1).f32(1);
  b.u32(uint32_t(frames.size()));
  for (const auto& [id, name] : frames) {
    b.u32(id).str(id ? u"Pics.DLL" : u"");
    b.u32(3).raw({1, 2, 3}).str(name);  // named buffer: count, bytes, name
  }
  b.u32(overlayId).str(overlayModule).u32(0).str(u"");
  b.i32(1).f32(0).i32(1).f32(0).u8(0);
  b.u32(uint32_t(frames.size()));
  for (size_t i = 0; i < frames.size(); ++i) b.f32(0.1f * float(i + 1));
  return b;
}

TEST(SpriteSectionVersionOne, InlinePicturesBecomeLinksAndTheRecordsAreKept) {
  test::TestScene scene;  // its own link counter, from 0
  DS_SparkleConstructor s;
  ReadSparkle(VersionOne({{0, u"flame"}, {0, u"flame2"}}, 44, u"common_res.dll"), s);
  EXPECT_EQ(s.count.value, 5u);
  EXPECT_EQ(s.speed.value, 120u);
  EXPECT_EQ(s.blendMode.value, 1);
  // Frames: the key of the first record (a data-only record takes a running number).
  EXPECT_EQ(s.picture.key, (DS_ResKey{u"flame", 0}));
  EXPECT_EQ(s.overlayPicture.key, (DS_ResKey{u"common_res.dll", 44}));
  ASSERT_EQ(s.legacyFrames.size(), 2u);
  EXPECT_EQ(s.legacyFrames[1].data.name, u"flame2");
  EXPECT_EQ(s.legacyFrames[0].data.bytes, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(s.legacyFrameTimes, (std::vector<float>{0.1f, 0.2f}));
  EXPECT_EQ(s.legacyOverlay.id, 44u);
  EXPECT_EQ(s.pictureKind, 0);
  EXPECT_EQ(s.flipVertical.value, 0);
}

TEST(SpriteSectionVersionOne, AModuleFrameKeepsItsModuleAndId) {
  DS_SparkleConstructor s;
  ReadSparkle(VersionOne({{9, u"ignored"}}, 0, u""), s);
  EXPECT_EQ(s.picture.key, (DS_ResKey{u"Pics.DLL", 9}));
}

TEST(SpriteSectionVersionOne, NoInlinePicturesLeaveTheLinksEmpty) {
  DS_SparkleConstructor s;
  ReadSparkle(VersionOne({}, 0, u""), s);
  EXPECT_TRUE(s.picture.key.path.empty());
  EXPECT_TRUE(s.overlayPicture.key.path.empty());
  EXPECT_TRUE(s.legacyFrames.empty());
}

TEST(SpriteSectionVersionOne, WritingProducesTheNewestLayoutWithTheLinks) {
  test::TestScene scene;  // its own link counter, from 0
  DS_SparkleConstructor old;
  ReadSparkle(VersionOne({{0, u"flame"}}, 44, u"common_res.dll"), old);

  BinaryWriter w;
  old.Visit(w, old.NewestVersion());
  BinaryReader r(w.bytes(), &SceneClasses());
  DS_SparkleConstructor again;
  again.Visit(r, 1);
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_EQ(again.picture.key, old.picture.key);
  EXPECT_EQ(again.overlayPicture.key, old.overlayPicture.key);
  EXPECT_EQ(again.speed.value, 120u);  // now in the placement section
  EXPECT_TRUE(again.legacyFrames.empty());

  // The section header says version 6.
  Bytes expected;
  expected.header(u"DS_BaseSpriteProp", 6);
  ASSERT_GE(w.bytes().size(), expected.size());
  EXPECT_TRUE(std::equal(expected.get().begin(), expected.get().end(), w.bytes().begin()));
}

TEST(SpriteCopy, ACloneKeepsEveryStoredValueAndItsDerivedAlpha) {
  DS_SparkleConstructor s;
  s.transparency.Set(50);
  s.picture.Assign(DS_FileLink3(u"a.dll", 3));
  s.reservedCount = 9;
  s.reservedFloat = 2.5f;
  s.legacyFrameTimes = {0.5f};
  s.speed.Set(75);
  auto c = s.Clone();
  auto& copy = static_cast<DS_SparkleConstructor&>(*c);
  EXPECT_EQ(copy.transparency.output, 127);
  EXPECT_EQ(copy.picture.key, s.picture.key);
  EXPECT_EQ(copy.reservedCount, 9);
  EXPECT_FLOAT_EQ(copy.reservedFloat, 2.5f);
  EXPECT_EQ(copy.legacyFrameTimes, s.legacyFrameTimes);
  EXPECT_EQ(copy.speed.value, 75u);
  // The copy's alpha follows its own percent only.
  copy.transparency.Set(0);
  EXPECT_EQ(copy.transparency.output, 255);
  EXPECT_EQ(s.transparency.output, 127);
}

}  // namespace
}  // namespace mirevale

namespace mirevale {
namespace {

// A whole document holding one version-1 sparkle: its inline pictures end up
// in the store under the links, so writing the document keeps their bytes.
TEST(SpriteSectionVersionOne, TheDocumentMovesInlinePicturesIntoItsStore) {
  test::TestScene scene;  // its own link counter, from 0
  Bytes b;
  b.str(u"RVL v 4.0.0").header(u"DS_SlideShow_Light", 1).u32(1);
  b.header(u"DS_SlideContainer", 1).i32(1).i32(1).i32(10).i32(0).str(u"Slide 0").header(u"DS_2D_Light", 1);
  b.u32(1).header(u"DS_SparkleConstructor", 1).append(VersionOne({{0, u"flame"}, {0, u"flame2"}}, 0, u"").get());
  b.u32(0).header(u"DS_DocResManager", 1).u32(0).u32(0);
  Document doc = ReadDocument(b.get());
  auto& sparkle = static_cast<DS_BaseSpriteProp&>(*doc.root->slides[0]->constructors[0]);
  ASSERT_EQ(doc.store.pictureSources.size(), 1u);
  EXPECT_EQ(doc.store.pictureSources[0].key, sparkle.picture.key);
  EXPECT_EQ(doc.store.pictureSources[0].records.size(), 2u);
  ASSERT_EQ(doc.store.frameTimes.size(), 1u);
  EXPECT_EQ(doc.store.frameTimes[0].seconds, (std::vector<float>{0.1f, 0.2f}));

  Document again = ReadDocument(WriteDocument(doc));
  ASSERT_EQ(again.store.pictureSources.size(), 1u);
  EXPECT_EQ(again.store.pictureSources[0].records[0].data.bytes, (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace mirevale
