// The stored primitive forms, checked against bytes written by hand.
#include <gtest/gtest.h>

#include "document/class_table.h"
#include "support/byte_builder.h"
#include "archive/binary_reader.h"
#include "archive/binary_writer.h"

namespace mirevale {
namespace {

using test::Bytes;

// These are the bytes of one stored string alone: three marker bytes, the length prefix and UTF-16
// units.
std::vector<uint8_t> Written(const ds_string& s) {
  BinaryWriter w;
  w.PutString(s);
  return w.bytes();
}

TEST(StringForm, DocumentHeaderBytes) {
  // The length 11 fits in one byte. The 11 characters follow as little-endian UTF-16, so 4 + 22 =
  // 26 bytes.
  std::vector<uint8_t> expect = {0xFF, 0xFE, 0xFF, 0x0B};
  for (char c : std::string("RVL v 4.0.0")) expect.insert(expect.end(), {uint8_t(c), 0});
  EXPECT_EQ(Written(u"RVL v 4.0.0"), expect);
  EXPECT_EQ(expect.size(), 26u);
}

struct LengthCase {
  const char* name;
  size_t units;
  std::vector<uint8_t> prefix;  // after the three marker bytes
};

class StringLength : public testing::TestWithParam<LengthCase> {};

// The expected size is 3 marker bytes plus the prefix plus 2 bytes per unit, and reading back must
// consume exactly that.
TEST_P(StringLength, PrefixFormAndRoundTrip) {
  const LengthCase& c = GetParam();
  ds_string s(c.units, u'x');
  std::vector<uint8_t> bytes = Written(s);
  ASSERT_EQ(bytes.size(), 3 + c.prefix.size() + 2 * c.units);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 3, bytes.begin() + 3 + long(c.prefix.size())), c.prefix);
  BinaryReader r(bytes, &SceneClasses());
  ds_string back;
  r.Str("s", back);
  EXPECT_EQ(back, s);
  EXPECT_EQ(r.remaining(), 0u);
}

// The length grows by escapes. Below 255 it is one byte. 255 followed by a u16 covers up to 65534.
// 255 followed by FFFF escapes again to a u32. For example, 70000 = 0x00011170 gives 70 11 01 00.
INSTANTIATE_TEST_SUITE_P(
    Forms, StringLength,
    testing::Values(LengthCase{"Units254", 254, {254}}, LengthCase{"Units255", 255, {255, 0xFF, 0x00}},
                    LengthCase{"Units65534", 65534, {255, 0xFE, 0xFF}},
                    LengthCase{"Units65535", 65535, {255, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
                    LengthCase{"Units70000", 70000, {255, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringForm, MarkerBytesAreNotChecked) {
  Bytes b;
  // Any three bytes stand where the marker goes, followed by a length of 2 and two units.
  b.raw({0x00, 0x11, 0x22, 2}).u16('h').u16('i');
  BinaryReader r(b.get(), &SceneClasses());
  ds_string s;
  r.Str("s", s);
  EXPECT_EQ(s, u"hi");
}

TEST(StringForm, EmptyStoredStringKeepsTheDefault) {
  Bytes b;
  b.str(u"");
  BinaryReader r(b.get(), &SceneClasses());
  ds_string s = u"Arial";
  r.Str("face", s);
  EXPECT_EQ(s, u"Arial");
  // An empty string takes 4 bytes, the marker and a zero length, and leaves the existing value in
  // place.
  EXPECT_EQ(r.offset(), 4u);
}

TEST(StringForm, ZeroUnitEndsTheTextButAllUnitsAreConsumed) {
  Bytes b;
  // The stored length is 5, so the reader must skip "cd" as well for the next u32 to come out
  // right.
  b.str(std::u16string(u"ab\0cd", 5)).u32(0xDEADBEEF);
  BinaryReader r(b.get(), &SceneClasses());
  ds_string s;
  r.Str("s", s);
  EXPECT_EQ(s, u"ab");
  uint32_t next;
  r.U32("next", next);
  EXPECT_EQ(next, 0xDEADBEEFu);
}

TEST(Primitives, PointIsTwoSignedIntegers) {
  BinaryWriter w;
  Point p{1, -1};
  w.Pt("p", p);
  // Each coordinate is a little-endian 32-bit integer, so -1 is four 0xFF bytes.
  EXPECT_EQ(w.bytes(), (std::vector<uint8_t>{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(Primitives, TwoBooleansAreTwoBytesAndAnyNonZeroIsTrue) {
  std::vector<uint8_t> bytes = {0, 7};
  BinaryReader r(bytes, &SceneClasses());
  bool a = true, b = false;
  r.Bool("a", a);
  // Each boolean is one byte. The 7 reads as true.
  r.Bool("b", b);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(Primitives, EmptyNamedBufferIsFollowedDirectlyByItsName) {
  Bytes b;
  // A zero length means no data bytes, and the name string follows at once. Old contents are
  // replaced by an empty buffer.
  b.u32(0).str(u"pic.jpg");
  BinaryReader r(b.get(), &SceneClasses());
  DS_DataBuffer buf;
  buf.bytes = {1, 2, 3};
  r.Buffer("data", buf);
  EXPECT_TRUE(buf.bytes.empty());
  EXPECT_EQ(buf.name, u"pic.jpg");
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(Primitives, ResourceDataRecordIsIdModuleThenBuffer) {
  Bytes b;
  // The record's order is a u32 id, then the module string, then a buffer made of a length, its
  // bytes and a name.
  b.u32(6).str(u"common_res.dll").u32(2).raw({0xAB, 0xCD}).str(u"");
  BinaryReader r(b.get(), &SceneClasses());
  DS_ResData rec;
  VisitResData(r, "record", rec);
  EXPECT_EQ(rec.id, 6u);
  EXPECT_EQ(rec.module, u"common_res.dll");
  EXPECT_EQ(rec.data.bytes, (std::vector<uint8_t>{0xAB, 0xCD}));
  EXPECT_EQ(r.remaining(), 0u);
}

struct BadCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* message;  // part of the error text
};

class BadInput : public testing::TestWithParam<BadCase> {};

// The error text must contain both the case's message and the dotted path built from BeginGroup
// and the field name.
TEST_P(BadInput, IsAnErrorNamingOffsetAndField) {
  const BadCase& c = GetParam();
  BinaryReader r(c.bytes, &SceneClasses());
  try {
    DS_DataBuffer buf;
    r.BeginGroup("picture");
    r.Buffer("data", buf);
    FAIL() << "no error";
  } catch (const DocumentError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("picture.data"), std::string::npos) << e.what();
  }
}

// In HugeNameLength, the name starts after the 4-byte count. Its escaped u32 length is refused and
// reported at the string's start, byte 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    testing::Values(BadCase{"Empty", {}, "at byte 0"},
                    BadCase{"CountPastEnd", Bytes().u32(1000).raw({1, 2}).get(), "buffer of 1000 bytes runs past the end"},
                    BadCase{"HugeCount", Bytes().u32(0xFFFFFFFF).get(), "runs past the end"},
                    BadCase{"NameLengthPastEnd", Bytes().u32(0).raw({0xFF, 0xFE, 0xFF, 200, 'a', 0}).get(),
                            "string of 200 code units runs past the end"},
                    BadCase{"HugeNameLength",
                            Bytes().u32(0).raw({0xFF, 0xFE, 0xFF, 255}).u16(65535).u32(0x7FFFFFFF).get(),
                            "at byte 4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lists, CountBeyondTheRemainingBytesIsRejectedBeforeAllocating) {
  Bytes b;
  b.u32(0x40000000);
  BinaryReader r(b.get(), &SceneClasses());
  std::vector<float> v;
  // The count claims 0x40000000 floats of 4 bytes each, but no bytes follow. It is refused before
  // any element exists.
  EXPECT_THROW(VisitList(r, "frameTimes", v, 4, [&](float& f) { r.F32(nullptr, f); }), DocumentError);
  EXPECT_TRUE(v.empty());
}

// Each element holds far more than the 4 bytes the count is checked against;
// sizing the list from the count would take 1000 of them before the data runs out.
TEST(Lists, ElementsAreAllocatedAsTheyAreReadNotAsTheCountClaims) {
  struct Big {
    float values[10];
    char unread[400];
  };
  Bytes b;
  b.u32(1000);
  for (int i = 0; i < 1000; ++i) b.u32(0);
  BinaryReader r(b.get(), &SceneClasses());
  std::vector<Big> v;
  EXPECT_THROW(VisitList(r, "records", v, 4,
                         [&](Big& e) {
                           for (float& f : e.values) r.F32(nullptr, f);
                         }),
               DocumentError);
  // 4000 data bytes at 40 bytes per element give 100 whole elements. The 101st is added and then
  // runs out. The count passes its 4-bytes-each check, since 1000 × 4 = 4000. A capacity of at
  // most 256 shows the vector grew by reading rather than reserving 1000.
  EXPECT_EQ(v.size(), 101u) << "100 whole elements, then the one that ran out";
  EXPECT_LE(v.capacity(), 256u);
}

}  // namespace
}  // namespace mirevale
