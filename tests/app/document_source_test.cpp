/*
 * Tests how the player picks the bytes of the document it plays: a FILE named on the command line
 * first, else a document packed onto the end of the program, else empty. ChooseDocument adds the
 * remembered scene and the demo as further steps. Each test writes its files into its own
 * temporary directory. `program` is 4096 bytes standing for the program part of a packed file, and
 * `storage` is passed to every call and outlives the spans that are compared.
 */
#include "app/document_source.h"

#include <QTemporaryDir>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "document/document.h"
#include "archive/source.h"

namespace mirevale::app {
namespace {

class DocumentSourceTest : public ::testing::Test {
 protected:
  // Writes the bytes under `name` in the temporary directory and returns the full path, for use as
  // FILE, as the program's own path or as the remembered scene.
  std::string Write(const char* name, std::span<const uint8_t> bytes) {
    std::string p = (dir.path() + "/" + name).toStdString();
    WriteFileBytes(p, bytes);
    return p;
  }
  QTemporaryDir dir;
  std::vector<uint8_t> program = std::vector<uint8_t>(4096, 0x7f);
  std::vector<uint8_t> storage;
};

// The program passed as self carries a packed ten-byte document of its own, yet the bytes of FILE
// come back, and they still read as a document.
TEST_F(DocumentSourceTest, AFileOnTheCommandLineWins) {
  Document doc;
  std::vector<uint8_t> bytes = WriteDocument(doc);
  std::string file = Write("scene.dds", bytes);
  std::string self = Write("player", PackDocument(program, std::vector<uint8_t>(10, 1)));
  std::span<const uint8_t> found = FindDocument(file, self, storage);
  EXPECT_TRUE(std::equal(found.begin(), found.end(), bytes.begin(), bytes.end()));
  EXPECT_NO_THROW(ReadDocument(found));
}

// A JSON scene given to the player plays as the document it builds.
TEST_F(DocumentSourceTest, AJsonSceneOnTheCommandLineIsBuiltIntoItsDocument) {
  // The slide with a display time of 42 makes the document differ from an empty one, so the
  // equality check below shows the JSON was built into this document and not ignored.
  Document doc;
  auto slide = std::make_shared<DS_SlideContainer>();
  slide->layer = std::make_shared<DS_2D_Light>();
  slide->displayTime.value = 42;
  doc.root->slides.push_back(slide);
  const std::string json = DocumentToJson(doc, true).dump(1);
  std::string file = Write("scene.json", std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
  std::span<const uint8_t> found = FindDocument(file, "", storage);
  EXPECT_EQ(std::vector<uint8_t>(found.begin(), found.end()), WriteDocument(doc));
}

TEST_F(DocumentSourceTest, ElseTheDocumentPackedIntoTheProgram) {
  Document doc;
  std::vector<uint8_t> bytes = WriteDocument(doc);
  std::string self = Write("player", PackDocument(program, bytes));
  std::span<const uint8_t> found = FindDocument("", self, storage);
  EXPECT_TRUE(std::equal(found.begin(), found.end(), bytes.begin(), bytes.end()));
}

// Neither a program without a trailer nor a program path that does not exist is an error; both
// give an empty span.
TEST_F(DocumentSourceTest, APlainProgramCarriesNoDocument) {
  std::string self = Write("player", program);
  EXPECT_TRUE(FindDocument("", self, storage).empty());
  EXPECT_TRUE(FindDocument("", dir.path().toStdString() + "/missing", storage).empty());
}

// A missing FILE throws runtime_error, while a program whose trailer is damaged throws
// DocumentError.
TEST_F(DocumentSourceTest, AMissingFileOrACorruptTrailerThrows) {
  EXPECT_THROW(FindDocument(dir.path().toStdString() + "/missing.dds", "", storage), std::runtime_error);
  std::vector<uint8_t> bad = PackDocument(program, std::vector<uint8_t>(10, 1));
  bad[bad.size() - 24] = 0xff;  // offset now points past the end
  bad[bad.size() - 17] = 0x7f;
  std::string self = Write("player", bad);
  EXPECT_THROW(FindDocument("", self, storage), DocumentError);
}

// What plays: FILE; else the packed document; else (at an autostart) the scene
// played last while it exists; else nothing, the demo.
TEST_F(DocumentSourceTest, ChoosingTheDocumentToPlay) {
  // Each case lists the expected outcome: the path played from disk, whether the packed document
  // was used, whether no bytes were chosen (the demo), and part of the reason text. A remembered
  // scene that is gone or broken gives the demo with a reason, while no remembered scene gives the
  // demo with an empty reason.
  Document doc;
  std::vector<uint8_t> bytes = WriteDocument(doc);
  std::string file = Write("scene.dds", bytes);
  std::string last = Write("last.dds", bytes);
  std::string packed = Write("packed-player", PackDocument(program, bytes));
  std::string plain = Write("plain-player", program);
  std::string gone = (dir.path() + "/deleted.dds").toStdString();
  // This file exists but is not a readable document, so it exercises the "cannot be played"
  // fallback rather than the "is gone" one.
  std::string broken = Write("broken.dds", std::vector<uint8_t>{0xFF, 0xFE, 0xFF, 3, 'R', 0});
  struct Case {
    const char* name;
    std::string file, self, remembered;
    std::string expectFile;
    bool expectPacked, expectNone;
    const char* expectFallback;  // part of the reason the demo plays, or empty
  } cases[] = {
      {"FILE wins", file, packed, last, file, false, false, ""},
      {"the packed scene wins over the remembered one", "", packed, last, "", true, false, ""},
      {"the remembered scene", "", plain, last, last, false, false, ""},
      {"a remembered scene that is gone: the demo", "", plain, gone, "", false, true, "deleted.dds\", is gone"},
      {"a remembered scene that is broken: the demo too", "", plain, broken, "", false, true,
       "broken.dds\", cannot be played (at byte"},
      {"nothing at all: the demo", "", plain, "", "", false, true, ""},
  };
  for (const Case& c : cases) {
    PlayedDocument played = ChooseDocument(c.file, c.self, c.remembered, storage);
    EXPECT_EQ(played.file, c.expectFile) << c.name;
    EXPECT_EQ(played.packed, c.expectPacked) << c.name;
    EXPECT_EQ(played.bytes.empty(), c.expectNone) << c.name;
    // A non-empty expectFallback is checked as a substring of the reason. Otherwise the reason
    // must be exactly empty.
    if (*c.expectFallback) EXPECT_NE(played.fallback.find(c.expectFallback), std::string::npos) << played.fallback;
    else EXPECT_EQ(played.fallback, "") << c.name;
  }
}

// Zero bytes are a broken document, never a reason to play the demo instead.
TEST_F(DocumentSourceTest, AnEmptyDocumentNamedOrPackedThrows) {
  // Both a named file of zero bytes and a packed program whose document has zero bytes must throw.
  // The third call names that same packed program as FILE.
  std::string empty = Write("empty.dds", {});
  EXPECT_THROW(FindDocument(empty, "", storage), DocumentError);
  std::string packedEmpty = Write("player-empty", PackDocument(program, {}));
  EXPECT_THROW(FindDocument("", packedEmpty, storage), DocumentError) << "packed program with a 0-byte scene";
  EXPECT_THROW(FindDocument(packedEmpty, "", storage), DocumentError) << "the same program named as FILE";
}

// A pipe would block the open until a writer comes; a folder is no document.
TEST_F(DocumentSourceTest, APipeOrAFolderIsRefusedAtOnce) {
  // The fifo is made with mode 0600 and no writer. For it and for the directory, FindDocument must
  // throw a runtime_error whose message contains the path. ADD_FAILURE marks a call that returned
  // instead.
  std::string fifo = (dir.path() + "/scene.fifo").toStdString();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, dir.path().toStdString()}) {
    try {
      FindDocument(path, "", storage);
      ADD_FAILURE() << path << " was read";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace mirevale::app
