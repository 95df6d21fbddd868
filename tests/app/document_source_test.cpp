#include "app/document_source.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "document/document.h"
#include "archive/source.h"

namespace mirevale::app {
namespace {

class DocumentSourceTest : public ::testing::Test {
 protected:
  std::string Write(const char* name, std::span<const uint8_t> bytes) {
    std::string p = (dir.path() + "/" + name).toStdString();
    WriteFileBytes(p, bytes);
    return p;
  }
  QTemporaryDir dir;
  std::vector<uint8_t> program = std::vector<uint8_t>(4096, 0x7f);
  std::vector<uint8_t> storage;
};

TEST_F(DocumentSourceTest, AFileOnTheCommandLineWins) {
  Document doc;
  std::vector<uint8_t> bytes = WriteDocument(doc);
  std::string file = Write("scene.dds", bytes);
  std::string self = Write("player", PackDocument(program, std::vector<uint8_t>(10, 1)));
  std::span<const uint8_t> found = FindDocument(file, self, storage);
  EXPECT_TRUE(std::equal(found.begin(), found.end(), bytes.begin(), bytes.end()));
  EXPECT_NO_THROW(ReadDocument(found));
}

TEST_F(DocumentSourceTest, ElseTheDocumentPackedIntoTheProgram) {
  Document doc;
  std::vector<uint8_t> bytes = WriteDocument(doc);
  std::string self = Write("player", PackDocument(program, bytes));
  std::span<const uint8_t> found = FindDocument("", self, storage);
  EXPECT_TRUE(std::equal(found.begin(), found.end(), bytes.begin(), bytes.end()));
}

TEST_F(DocumentSourceTest, APlainProgramCarriesNoDocument) {
  std::string self = Write("player", program);
  EXPECT_TRUE(FindDocument("", self, storage).empty());
  EXPECT_TRUE(FindDocument("", dir.path().toStdString() + "/missing", storage).empty());
}

TEST_F(DocumentSourceTest, AMissingFileOrACorruptTrailerThrows) {
  EXPECT_THROW(FindDocument(dir.path().toStdString() + "/missing.dds", "", storage), std::runtime_error);
  std::vector<uint8_t> bad = PackDocument(program, std::vector<uint8_t>(10, 1));
  bad[bad.size() - 24] = 0xff;  // offset now points past the end
  bad[bad.size() - 17] = 0x7f;
  std::string self = Write("player", bad);
  EXPECT_THROW(FindDocument("", self, storage), DocumentError);
}

}  // namespace
}  // namespace mirevale::app
