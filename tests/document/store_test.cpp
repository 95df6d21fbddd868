// The resource store's stored sections, their version conditions and file links.
#include <gtest/gtest.h>

#include "document/class_table.h"
#include "support/byte_builder.h"
#include "archive/binary_reader.h"
#include "params/file_link.h"
#include "params/res_manager.h"

namespace mirevale {
namespace {

using test::Bytes;

TEST(Store, VersionOneHasOnlyPicturesAndFrameTimes) {
  Bytes b;
  // One picture source with two frames, and their frame times.
  b.u32(1).str(u"anim.gif").i64(42).u32(2);
  // Each record is written as a u32 0, an empty string, a byte count of 1, that one byte and a
  // name; record i's byte is i, which is why record 1 holds {1}.
  for (int i = 0; i < 2; ++i) b.u32(0).str(u"").u32(1).raw({uint8_t(i)}).str(u"frame.png");
  // The frame-time list holds one entry with the same path and stamp and two floats.
  b.u32(1).str(u"anim.gif").i64(42).u32(2).f32(0.1f).f32(0.25f);
  // The remaining() check below sees exactly these 4 bytes left, so the version-1 visit stopped
  // right after the frame times.
  b.u32(0xDEAD);  // what follows is not the store's: version 1 stops here
  BinaryReader r(b.get(), &SceneClasses());
  DS_DocResManager store;
  // The version is passed in, and lists that later versions add are not read for version 1.
  store.Visit(r, 1);
  ASSERT_EQ(store.pictureSources.size(), 1u);
  EXPECT_EQ(store.pictureSources[0].key, (DS_ResKey{u"anim.gif", 42}));
  ASSERT_EQ(store.pictureSources[0].records.size(), 2u);
  EXPECT_EQ(store.pictureSources[0].records[1].data.bytes, std::vector<uint8_t>{1});
  ASSERT_EQ(store.frameTimes.size(), 1u);
  EXPECT_EQ(store.frameTimes[0].seconds, (std::vector<float>{0.1f, 0.25f}));
  EXPECT_TRUE(store.rawData.empty());
  EXPECT_TRUE(store.guidPictures.empty());
  EXPECT_EQ(r.remaining(), 4u);
}

TEST(Store, VersionThreeReadsRawDataAndGuidPictures) {
  Bytes b;
  // Under version 3, rawData and guidPictures follow the two lists that version 1 already has.
  b.u32(0).u32(0);                                                  // no pictures, no frame times
  b.u32(1).str(u"common_res.dll").i64(300).u32(1).u32(300).str(u"common_res.dll").u32(0).str(u"");
  // A GUID picture is stored as its braced text, a name, a flag byte and then the picture buffer:
  // size, bytes, name.
  b.u32(1).str(u"{01234567-89AB-CDEF-0123-456789ABCDEF}").str(u"Text 1").u8(0).u32(2).raw({7, 8}).str(u"t.png");
  BinaryReader r(b.get(), &SceneClasses());
  DS_DocResManager store;
  store.Visit(r, 3);
  ASSERT_EQ(store.rawData.size(), 1u);
  EXPECT_TRUE(store.rawData[0].key.IsModule());
  EXPECT_EQ(store.rawData[0].records[0].id, 300u);
  ASSERT_EQ(store.guidPictures.size(), 1u);
  const DS_GuidRes& g = store.guidPictures[0];
  EXPECT_EQ(FormatGuid(g.guid), u"{01234567-89AB-CDEF-0123-456789ABCDEF}");
  // The first group, Data1, is stored little-endian, so the text's 01234567 puts 0x67 in the first
  // byte.
  EXPECT_EQ(g.guid[0], 0x67);  // Data1 is little-endian
  EXPECT_EQ(g.name, u"Text 1");
  EXPECT_FALSE(g.flag);
  EXPECT_EQ(g.picture.bytes, (std::vector<uint8_t>{7, 8}));
  // Nothing is left over: version 3 consumed every byte written.
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(Guid, BadTextGivesTheNullGuid) {
  Guid g;
  // Filling g with 0x55 first makes the loop show that a failed parse resets g to zeros rather
  // than leaving earlier bytes in it.
  g.fill(0x55);
  // An empty string, a non-hex G in the last digit, and text without braces.
  for (std::u16string bad : {u"", u"{01234567-89AB-CDEF-0123-456789ABCDEG}", u"01234567-89AB-CDEF-0123-456789ABCDEF"}) {
    EXPECT_FALSE(ParseGuid(bad, g));
    EXPECT_EQ(g, Guid{});
  }
  EXPECT_TRUE(ParseGuid(u"{abcdefab-cdef-abcd-efab-cdefabcdefab}", g));
  // Lower-case input is accepted, and FormatGuid writes upper case.
  EXPECT_EQ(FormatGuid(g), u"{ABCDEFAB-CDEF-ABCD-EFAB-CDEFABCDEFAB}");
}

TEST(FileLink, ModuleReferencesAreFoundByTheirLowerCasedExtension) {
  struct {
    std::u16string path;
    bool module;
  } cases[] = {{u"common_res.dll", true}, {u"COMMON_RES.DLL", true}, {u"pic.JPG", false},
               {u"", false},              {u"dll", false},           {u"a.dll.png", false}};
  // Only the extension counts, whatever its case: "dll" alone has no dot, and "a.dll.png" ends in
  // .png.
  for (const auto& c : cases) EXPECT_EQ((DS_ResKey{c.path, 6}.IsModule()), c.module) << ToUtf8(c.path);
  // The stamp takes part in equality, so the same path with different ids gives different keys.
  EXPECT_NE((DS_ResKey{u"common_res.dll", 6}), (DS_ResKey{u"common_res.dll", 7}));
}

TEST(FileLink, LinksFromRecordsUseModuleIdOrARunningNumber) {
  int64_t counter = 0;
  DS_ResData module;
  module.id = 0x80000001u;
  module.module = u"common_res.dll";
  // 0x80000001 stays positive as 2147483649 in the 64-bit stamp: the module id is widened without
  // a sign.
  EXPECT_EQ(DS_FileLink3::FromResData(module, counter).key, (DS_ResKey{u"common_res.dll", 0x80000001ll}));  // zero-extended
  DS_ResData a, b;
  a.data.name = u"a.png";
  b.data.name = u"b.png";
  EXPECT_EQ(DS_FileLink3::FromResData(a, counter).key, (DS_ResKey{u"a.png", 0}));
  // Records without a module take the counter as their stamp, 0 and then 1, and the counter moves
  // on after each.
  EXPECT_EQ(DS_FileLink3::FromResData(b, counter).key, (DS_ResKey{u"b.png", 1}));
  EXPECT_EQ(counter, 2) << "a module link takes no number";
}

TEST(FileLink, ModuleConstructorSignExtendsTheId) {
  DS_FileLink3 link(u"common_res.dll", 0xFFFFFFFFu);
  // Unlike FromResData, this constructor turns 0xFFFFFFFF into -1, sign-extending through a signed
  // 32-bit value.
  EXPECT_EQ(link.key.stamp, -1);
}

}  // namespace
}  // namespace mirevale
