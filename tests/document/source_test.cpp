// Where documents come from: plain files, packed players, Windows executables.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "archive/archive.h"
#include "archive/pe_reader.h"
#include "archive/source.h"

namespace mirevale {
namespace {

namespace fs = std::filesystem;

TEST(Packed, TheTrailerFindsTheDocumentAndRepackingReplacesIt) {
  std::vector<uint8_t> program = {0x7F, 'E', 'L', 'F', 1, 2, 3};
  std::vector<uint8_t> doc1 = {10, 11, 12}, doc2 = {20, 21};
  // PackDocument appends the document and a trailer of kPackTrailerBytes to the program;
  // LocateDocument reads that trailer at the end to find where the document lies.
  std::vector<uint8_t> packed = PackDocument(program, doc1);
  DocumentBytes found = LocateDocument(packed);
  EXPECT_EQ(found.origin, Origin::Packed);
  EXPECT_EQ(std::vector<uint8_t>(found.bytes.begin(), found.bytes.end()), doc1);
  // Packing an already packed file: the expected size of program, doc2 and one trailer shows that
  // the old document and trailer are replaced, not nested inside the new one.
  std::vector<uint8_t> repacked = PackDocument(packed, doc2);
  EXPECT_EQ(repacked.size(), program.size() + doc2.size() + kPackTrailerBytes);
  found = LocateDocument(repacked);
  EXPECT_EQ(std::vector<uint8_t>(found.bytes.begin(), found.bytes.end()), doc2);
}

TEST(Packed, ATrailerPointingOutsideTheFileIsAnError) {
  std::vector<uint8_t> packed = PackDocument(std::vector<uint8_t>{1, 2, 3}, std::vector<uint8_t>{4});
  // The length field in the trailer is set to 200, more than the whole file holds, so
  // LocateDocument has to throw instead of reading outside the buffer.
  packed[packed.size() - kPackTrailerBytes + 8] = 200;  // length
  EXPECT_THROW(LocateDocument(packed), DocumentError);
}

TEST(Plain, AnythingElseIsTheDocumentItself) {
  // Bytes that match neither the pack trailer nor an executable are taken whole as a plain
  // document.
  std::vector<uint8_t> doc = {0xFF, 0xFE, 0xFF, 0};
  EXPECT_EQ(LocateDocument(doc).origin, Origin::Plain);
}

struct PeCase {
  const char* name;
  const char* compiler;
};

// Builds a real DLL with a "DDS" 107 resource using the MinGW tools; the
// extracted bytes are cross-checked with icoutils' wrestool.
class WindowsExecutable : public testing::TestWithParam<PeCase> {};

TEST_P(WindowsExecutable, ResourceDds107IsFoundAndMatchesWrestool) {
  const PeCase& c = GetParam();
  // The case name and the process id keep the 32-bit and 64-bit builds, and parallel runs, in
  // separate folders.
  fs::path dir = fs::temp_directory_path() / ("mirevale-pe-" + std::string(c.name) + "-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<uint8_t> payload;
  // uint8_t(i * 7) wraps modulo 256, so i = 40 gives 280 - 256 = 24; the payload is not a plain
  // counting sequence.
  for (int i = 0; i < 5000; ++i) payload.push_back(uint8_t(i * 7));
  {
    std::ofstream(dir / "doc.bin", std::ios::binary).write(reinterpret_cast<const char*>(payload.data()), payload.size());
    // The same file is also stored as DDS resource 5, so the lookup has to pick id 107 rather than
    // the first DDS entry it meets.
    std::ofstream(dir / "res.rc") << "107 DDS \"doc.bin\"\n5 DDS \"doc.bin\"\n";
    std::ofstream(dir / "main.c") << "int __stdcall DllMain(void* h, unsigned r, void* p) { return 1; }\n";
  }
  std::string prefix = std::string(c.compiler);
  // The prefix picks the target triple; windres compiles the script into a COFF object that is
  // linked into a DLL without the C library, entered at DllMain.
  std::string cmd = "cd '" + dir.string() + "' && " + prefix + "-windres res.rc -O coff -o res.o && " + prefix +
                    "-gcc -shared -nostdlib -e DllMain main.c res.o -o test.dll 2> build.log";
  // A missing cross toolchain skips the case instead of failing it.
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "MinGW toolchain not available (" << cmd << ")";

  std::vector<uint8_t> dll = ReadFileBytes(dir / "test.dll");
  PeFile pe(dll);
  // Only the x86_64 build gives a 64-bit image, so is64 has to follow the case name.
  EXPECT_EQ(pe.is64(), std::string(c.name) == "Pe64");
  DocumentBytes doc = LocateDocument(dll);
  EXPECT_EQ(doc.origin, Origin::WindowsExecutable);
  EXPECT_EQ(std::vector<uint8_t>(doc.bytes.begin(), doc.bytes.end()), payload);
  EXPECT_FALSE(pe.FindResource(std::u16string(u"DDS"), uint16_t(108)));
  // Resource type and id both have to match: id 108 is absent, and id 107 exists only under the
  // DDS type, not under RT_RCDATA.
  EXPECT_FALSE(pe.FindResource(kRtRcData, uint16_t(107)));

  // wrestool extracts the same resource independently of this code; its raw output must equal what
  // LocateDocument found.
  std::string wres = "wrestool -x --raw --type=DDS --name=107 '" + (dir / "test.dll").string() + "' > '" +
                     (dir / "wrestool.bin").string() + "'";
  ASSERT_EQ(std::system(wres.c_str()), 0);
  std::vector<uint8_t> fromWrestool = ReadFileBytes(dir / "wrestool.bin");
  EXPECT_EQ(std::vector<uint8_t>(doc.bytes.begin(), doc.bytes.end()), fromWrestool);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Builds, WindowsExecutable,
                         testing::Values(PeCase{"Pe32", "i686-w64-mingw32"}, PeCase{"Pe64", "x86_64-w64-mingw32"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsExecutableErrors, CorruptHeadersAreErrorsNotCrashes) {
  std::vector<uint8_t> mz = {'M', 'Z'};
  // Two bytes are too few to hold the header offset at 0x3C, so reading it must raise
  // DocumentError rather than run past the buffer.
  EXPECT_THROW(LocateDocument(mz), DocumentError);
  std::vector<uint8_t> farPe(64, 0);
  farPe[0] = 'M';
  farPe[1] = 'Z';
  // The offset 0xF0 is 240, beyond this 64-byte buffer.
  farPe[0x3C] = 0xF0;  // PE header beyond the end
  EXPECT_THROW(LocateDocument(farPe), DocumentError);
}

}  // namespace
}  // namespace mirevale
