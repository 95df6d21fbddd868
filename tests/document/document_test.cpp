// Whole documents: every class round-trips, reading ends where each object
// ends, and every fault is an error that names where it happened.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include "all_classes.h"
#include "document/class_table.h"
#include "support/byte_builder.h"
#include "archive/binary_reader.h"
#include "archive/binary_writer.h"

namespace mirevale {
namespace {

using test::Bytes;

TEST(Registry, HoldsFortyTwoNamesInThreeFamilies) {
  int layers = 0, slides = 0, constructors = 0;
  for (const RegistryEntry& e : SceneClasses().Entries()) {
    (e.family == Family::Layer ? layers : e.family == Family::Slide ? slides : constructors)++;
    auto obj = e.create();
    // The created object must report the same class name that the registry files it under.
    EXPECT_EQ(std::u16string_view(obj->ClassName()), std::u16string_view(e.name));
  }
  EXPECT_EQ(layers, 7);
  EXPECT_EQ(slides, 1);
  EXPECT_EQ(constructors, 34);
}

struct LookupCase {
  const char* name;
  Family family;
  std::u16string cls;
  bool found;
};

class Lookup : public testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, IsExactCaseSensitiveAndPerFamily) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(SceneClasses().Create(c.family, c.cls) != nullptr, c.found);
}

// Lookup takes only the registered spelling, with case. A name registered in another family, or
// not registered at all, is not found.
INSTANTIATE_TEST_SUITE_P(
    Names, Lookup,
    testing::Values(LookupCase{"Layer", Family::Layer, u"DS_2D_Light", true},
                    LookupCase{"LayerOtherCase", Family::Layer, u"ds_2d_light", false},
                    LookupCase{"UnderwaterSpelling", Family::Layer, u"FakeUndervater", true},
                    LookupCase{"UnderwaterCorrected", Family::Layer, u"FakeUnderwater", false},
                    LookupCase{"SlideAsConstructor", Family::Constructor, u"DS_SlideContainer", false},
                    LookupCase{"LayerAsConstructor", Family::Constructor, u"DS_2D_Light", false},
                    LookupCase{"Constructor", Family::Constructor, u"DS_FishConstructor", true},
                    LookupCase{"BaseSectionIsNotRegistered", Family::Constructor, u"DS_ViewObjCtrl", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoundTrip, EveryClassWritesReadsAndWritesTheSameBytes) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    Document doc = test::EveryClassDocument(seed);
    std::vector<uint8_t> first = WriteDocument(doc);
    Document back = ReadDocument(first);
    EXPECT_EQ(back.trailingBytes, 0u);
    // Writing, reading and writing again must give identical bytes, with nothing left over. The
    // JSON path, with data embedded, must reach the same bytes.
    EXPECT_EQ(WriteDocument(back), first) << "seed " << seed;

    Json json = DocumentToJson(back, /*withData=*/true);
    Document fromJson = DocumentFromJson(json, ".");
    EXPECT_EQ(WriteDocument(fromJson), first) << "seed " << seed << " through JSON";
  }
}

TEST(RoundTrip, EachObjectReadEndsExactlyWhereItWasWritten) {
  test::RandomFill fill(7);
  for (const RegistryEntry& e : SceneClasses().Entries()) {
    std::shared_ptr<DS_IOF_Item> obj = e.create();
    obj->Visit(fill, obj->NewestVersion());
    BinaryWriter w;
    w.Object("object", e.family, obj);
    // A marker written after the object is read back correctly only if the reader stopped exactly
    // at the object's end.
    uint32_t marker = 0xA5A5A5A5;
    w.U32("marker", marker);
    BinaryReader r(w.bytes(), &SceneClasses());
    std::shared_ptr<DS_IOF_Item> back;
    r.Object("object", e.family, back);
    uint32_t after = 0;
    r.U32("marker", after);
    EXPECT_EQ(after, marker) << ToUtf8(e.name);
    EXPECT_EQ(r.remaining(), 0u) << ToUtf8(e.name);
  }
}

TEST(BadDocument, TruncationAtEveryOffsetIsAnErrorWithItsOffset) {
  Document doc = test::EveryClassDocument(11);
  std::vector<uint8_t> bytes = WriteDocument(doc);
  ASSERT_GT(bytes.size(), 1000u);
  // Every shorter prefix, from 0 bytes up to one short of the whole, must fail. Its message must
  // begin "at byte N" with N no further than the cut.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::span<const uint8_t> cut(bytes.data(), n);
    try {
      ReadDocument(cut);
      ADD_FAILURE() << "a document cut at " << n << " of " << bytes.size() << " bytes was accepted";
    } catch (const DocumentError& e) {
      std::string what = e.what();
      ASSERT_EQ(what.rfind("at byte ", 0), 0u) << what;
      size_t at = std::stoul(what.substr(8));
      ASSERT_LE(at, n) << what;
    }
  }
}

std::vector<uint8_t> OneSlide(const std::u16string& layerClass, const std::u16string& constructorClass) {
  Bytes b;
  // Layout: header string, root header, one slide, slide header with its four integers and name,
  // then the layer header, one constructor and its header.
  b.str(u"RVL v 4.0.0").header(u"DS_SlideShow_Light", 1).u32(1);
  b.header(u"DS_SlideContainer", 2).i32(1).i32(1).i32(10).i32(0).str(u"Slide 0");
  b.header(layerClass, 1);  // a version-1 layer stores no fields
  b.u32(1).header(constructorClass, 1);
  return b.get();
}

TEST(BadDocument, UnknownOrMisplacedClassNamesAreNamedWithTheirOffset) {
  struct Case {
    std::u16string layer, constructor;
    const char* expect;
  } cases[] = {
      {u"DS_2d_Light", u"DS_FishConstructor", "unknown layer class \"DS_2d_Light\""},
      {u"DS_2D_Light", u"DS_SlideContainer", "unknown constructor class \"DS_SlideContainer\""},
      {u"DS_2D_Light", u"DS_NoSuchThing", "slides[0](DS_SlideContainer).constructors[0]"},
  };
  for (const Case& c : cases) {
    try {
      ReadDocument(OneSlide(c.layer, c.constructor));
      ADD_FAILURE() << "accepted";
    } catch (const DocumentError& e) {
      // Each message names the class it could not place, or the path down to it, with the index.
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
    }
  }
}

TEST(BadDocument, HugeSlideCountIsRejectedWithoutAllocating) {
  Bytes b;
  b.str(u"RVL v 4.0.0").header(u"DS_SlideShow_Light", 1).u32(0xFFFFFFFF);
  try {
    ReadDocument(b.get());
    FAIL();
  } catch (const DocumentError& e) {
    // The error names the count field with its path.
    EXPECT_NE(std::string(e.what()).find("slides.count"), std::string::npos) << e.what();
  }
}

TEST(BadDocument, ADocumentBeyondTheBoundIsRefusedUnread) {
  // Pages that cannot be read: the refusal must come before any byte is touched.
  size_t size = kMaxDocumentBytes + 1;
  // The mapping is unreadable and reserves no memory. Any read would fault the test process rather
  // than raise a DocumentError.
  void* pages = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  try {
    ReadDocument({static_cast<const uint8_t*>(pages), size});
    ADD_FAILURE() << "accepted";
  } catch (const DocumentError& e) {
    EXPECT_NE(std::string(e.what()).find("at most 256 MiB"), std::string::npos) << e.what();
  }
  munmap(pages, size);
}

}  // namespace
}  // namespace mirevale
