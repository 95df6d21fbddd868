// Module look-ups: which names mean common_res.dll, what a real common_res.dll
// answers, and how a bad one is reported.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "store/module_resources.h"
#include "archive/source.h"
#include "pack/builtin_pack.h"

namespace mirevale {
namespace {

namespace fs = std::filesystem;

// Resource types are either names or numbers; this is the named type under which the pictures of
// common_res.dll are looked up, and the cases below test its spelling against numeric types such
// as kRtRcData.
const ResourceId kDds = std::u16string(u"DDS");

// Turns a look-up result into a vector so EXPECT_EQ can compare it; a missing result becomes an
// empty vector, which never equals the non-empty bytes expected elsewhere.
std::vector<uint8_t> Bytes(std::optional<std::span<const uint8_t>> s) {
  return s ? std::vector<uint8_t>(s->begin(), s->end()) : std::vector<uint8_t>{};
}

// The built-in copy of "DDS" picture `id`, the answer expected whenever no file on disk supplies
// that picture.
std::vector<uint8_t> Pack(uint32_t id) {
  std::span<const uint8_t> b = resources::BuiltinResource(resources::PackType::Dds, id);
  return {b.begin(), b.end()};
}

// One parameter case: `name` labels the test instance, and `found` says whether Find must answer;
// when it does, the bytes must equal the pack's.
struct Lookup {
  const char* name;
  std::u16string module;
  ResourceId type;
  uint32_t id;
  bool found;
};

class ModuleNames : public testing::TestWithParam<Lookup> {};

// With no file set, every answer comes from the built-in pack, so a found result must match
// Pack(c.id) byte for byte.
TEST_P(ModuleNames, AnswerOnlyCommonResAndItsTypes) {
  const Lookup& c = GetParam();
  ModuleResources modules;
  auto found = modules.Find(c.module, c.type, c.id);
  EXPECT_EQ(found.has_value(), c.found);
  if (found) EXPECT_EQ(Bytes(found), Pack(c.id));
}

// Module names match ignoring case and after either kind of separator, type names ignoring case;
// 0x10005 must not be cut to its low 16 bits and answer as 5, and a name that merely contains or
// extends common_res.dll is not it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleNames,
    testing::Values(Lookup{"Plain", u"common_res.dll", kDds, 5, true},
                    Lookup{"Capitals", u"COMMON_RES.DLL", kDds, 5, true},
                    Lookup{"WindowsPath", u"C:\\dir\\common_res.dll", kDds, 6, true},
                    Lookup{"UnixPath", u"/opt/scenes/Common_Res.Dll", kDds, 54, true},
                    Lookup{"TypeInSmallLetters", u"common_res.dll", std::u16string(u"dds"), 61, true},
                    Lookup{"UnknownId", u"common_res.dll", kDds, 4242, false},
                    Lookup{"IdBeyond16Bits", u"common_res.dll", kDds, 0x10005, false},
                    Lookup{"RawDataTypeHasNoPicture", u"common_res.dll", kRtRcData, 5, false},
                    Lookup{"OtherNumericType", u"common_res.dll", uint16_t(2), 5, false},
                    Lookup{"OtherNamedType", u"common_res.dll", std::u16string(u"PNG"), 5, false},
                    Lookup{"OwnProgram", u"", kDds, 5, false},
                    Lookup{"OtherModule", u"other.dll", kDds, 5, false},
                    Lookup{"LongerName", u"my_common_res.dll", kDds, 5, false},
                    Lookup{"NameAsFolder", u"common_res.dll\\x.dll", kDds, 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A scratch folder, removed afterwards.
class ScratchDir : public testing::Test {
 protected:
  // The folder name carries the process id and the test name, so concurrent runs and separate
  // tests never share a folder.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("mirevale-res-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode keeps the bytes exact; the temporary stream closes, and so flushes, at the end of
  // the statement, before any reader opens the file.
  void Write(const fs::path& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  fs::path dir_;
};

// These bytes differ from the pack's, so a result shows which source answered; kReal200 also holds
// a zero byte, which must survive the copy.
const std::vector<uint8_t> kReal5 = {'R', 'E', 'A', 'L', ' ', '5'};
const std::vector<uint8_t> kReal200 = {'R', 'A', 'W', 0, 200};

// A real common_res.dll: "DDS" 5, RT_RCDATA 200 and a "PNG" 6, built with MinGW.
class RealCommonRes : public ScratchDir {
 protected:
  // The resource script puts five.bin under the named type DDS, raw.bin under RCDATA and other.bin
  // under PNG, and the DLL is linked with no C library and DllMain as its entry.
  void SetUp() override {
    ScratchDir::SetUp();
    Write("five.bin", kReal5);
    Write("raw.bin", kReal200);
    Write("other.bin", {1, 2, 3});
    std::ofstream(dir_ / "res.rc") << "5 DDS \"five.bin\"\n200 RCDATA \"raw.bin\"\n6 PNG \"other.bin\"\n";
    std::ofstream(dir_ / "main.c") << "int __stdcall DllMain(void* h, unsigned r, void* p) { return 1; }\n";
    std::string cmd = "cd '" + dir_.string() +
                      "' && i686-w64-mingw32-windres res.rc -O coff -o res.o && "
                      "i686-w64-mingw32-gcc -shared -nostdlib -e DllMain main.c res.o -o common_res.dll 2> build.log";
    // GTEST_SKIP inside SetUp skips the test body, so machines without the cross toolchain pass
    // over these tests instead of failing them.
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "MinGW toolchain not available (" << cmd << ")";
    dll_ = dir_ / "common_res.dll";
  }
  fs::path dll_;
};

TEST_F(RealCommonRes, AnswersFirstAndThePackFillsTheGaps) {
  ModuleResources modules;
  std::string error;
  ASSERT_TRUE(modules.SetCommonResPath(dll_, &error)) << error;
  EXPECT_TRUE(modules.HasCommonRes());
  EXPECT_EQ(Bytes(modules.Find(u"common_res.dll", kDds, 5)), kReal5);
  EXPECT_EQ(Bytes(modules.Find(u"COMMON_RES.DLL", kRtRcData, 200)), kReal200);
  // Ids the file lacks come from the pack; types other than "DDS" and RT_RCDATA are not used.
  EXPECT_EQ(Bytes(modules.Find(u"common_res.dll", kDds, 6)), Pack(6));
  // Id 200 exists only under RT_RCDATA, and the pack has no "DDS" 200, so nothing answers.
  EXPECT_FALSE(modules.Find(u"common_res.dll", kDds, 200));
  EXPECT_FALSE(modules.Find(u"common_res.dll", std::u16string(u"PNG"), 6));
  // An empty module name stands for the program itself, which is never served from common_res.dll.
  EXPECT_FALSE(modules.Find(u"", kDds, 5));
}

// The earlier file stays in use after a rejected replacement, so Find still returns its bytes
// rather than the pack's.
TEST_F(RealCommonRes, AFailedReplacementKeepsTheFileReadBefore) {
  ModuleResources modules;
  ASSERT_TRUE(modules.SetCommonResPath(dll_, nullptr));
  Write("bad.dll", {'M', 'Z'});
  std::string error;
  EXPECT_FALSE(modules.SetCommonResPath(dir_ / "bad.dll", &error));
  EXPECT_EQ(Bytes(modules.Find(u"common_res.dll", kDds, 5)), kReal5);
}

// File offset of the resource directory of a PE32 file (data directory 2).
size_t ResourceDirectoryOffset(const std::vector<uint8_t>& pe) {
  // Little-endian readers; `at` throws on an offset past the end instead of reading out of bounds.
  auto u16 = [&](size_t o) { return size_t(pe.at(o) | pe.at(o + 1) << 8); };
  auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
  // The 32-bit value at 0x3C gives the offset of the "PE\0\0" signature; 4 past it starts the
  // 20-byte COFF header, after which the optional header begins.
  size_t coff = u32(0x3C) + 4, optional = coff + 20;
  // In a PE32 optional header the data directories start at 96, 8 bytes each; entry 2, at 96 + 16
  // = 112, is the resource directory, and its first 4 bytes are its RVA.
  size_t rva = u32(optional + 96 + 2 * 8);
  // The section table follows the optional header, whose size is the 16-bit value at COFF offset
  // 16.
  size_t sections = optional + u16(coff + 16);
  // The section count sits at COFF offset 2; each 40-byte section header holds its virtual address
  // at 12, its raw data size at 16 and its file offset at 20.
  for (size_t i = 0; i < u16(coff + 2); ++i) {
    size_t s = sections + i * 40, va = u32(s + 12), raw = u32(s + 16);
    // For example, an RVA of 0x3010 in a section at virtual address 0x3000 whose data sits at file
    // offset 0x1200 maps to 0x1210.
    if (rva >= va && rva < va + raw) return u32(s + 20) + (rva - va);
  }
  // Zero means no section holds the RVA, which the callers treat as failure.
  return 0;
}

TEST_F(RealCommonRes, ABrokenCopyIsReportedAndThePackStillAnswers) {
  std::vector<uint8_t> dll = ReadFileBytes(dll_);
  // Cut inside the sections, and a resource directory claiming 65535 entries.
  std::vector<uint8_t> cut(dll.begin(), dll.begin() + dll.size() / 2);
  std::vector<uint8_t> crowded = dll;
  size_t rsrc = ResourceDirectoryOffset(dll);
  ASSERT_NE(rsrc, 0u);
  // Bytes 14 and 15 of a resource directory table hold its count of id entries; 0xFFFF claims far
  // more entries than the file has room for.
  crowded[rsrc + 14] = 0xFF;
  crowded[rsrc + 15] = 0xFF;

  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"empty.dll", {}}, {"text.dll", {'h', 'e', 'l', 'l', 'o'}}, {"mz.dll", {'M', 'Z'}}, {"cut.dll", cut},
      {"crowded.dll", crowded}};
  for (const auto& [name, bytes] : cases) {
    Write(name, bytes);
    ModuleResources modules;
    std::string error;
    EXPECT_FALSE(modules.SetCommonResPath(dir_ / name, &error)) << name;
    // The error must name the rejected file, whatever the cause.
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_FALSE(modules.HasCommonRes());
    // A failed file leaves the pack answering exactly as if no file had been given.
    EXPECT_EQ(Bytes(modules.Find(u"common_res.dll", kDds, 5)), Pack(5)) << name;
  }
}

// File offset of the data entry (RVA, size, ...) of resource "DDS" `id` of a PE32 file.
size_t DdsDataEntryOffset(const std::vector<uint8_t>& pe, uint16_t id) {
  size_t rsrc = ResourceDirectoryOffset(pe);
  auto u16 = [&](size_t o) { return size_t(pe.at(o) | pe.at(o + 1) << 8); };
  auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
  // Directory entries start 16 bytes into a table, 8 bytes each: name or id, then an offset whose
  // high bit marks a subdirectory and is masked off to leave an offset from the resource
  // directory's start; 0 means no match.
  auto entries = [&](size_t dir, auto match) -> size_t {
    for (size_t i = 0; i < u16(dir + 12) + u16(dir + 14); ++i)
      if (match(u32(dir + 16 + i * 8))) return u32(dir + 16 + i * 8 + 4) & 0x7FFFFFFF;
    return 0;
  };
  // A name with its high bit set points at a length-prefixed UTF-16 string; the match wants length
  // 3 and the letters D, D, S in the low bytes.
  size_t type = entries(rsrc, [&](size_t name) {
    size_t str = rsrc + (name & 0x7FFFFFFF);
    return (name & 0x80000000) && u16(str) == 3 && pe[str + 2] == 'D' && pe[str + 4] == 'D' && pe[str + 6] == 'S';
  });
  // Numeric ids have the high bit clear, so the raw field equals the id.
  size_t leaf = entries(rsrc + type, [&](size_t name) { return name == id; });
  // The third level is languages; the first entry's offset leads to the data entry, whose RVA is
  // followed by the size.
  return rsrc + entries(rsrc + leaf, [](size_t) { return true; });
}

TEST_F(RealCommonRes, ADamagedEntryFallsBackToThePack) {
  std::vector<uint8_t> dll = ReadFileBytes(dll_);
  size_t entry = DdsDataEntryOffset(dll, 5);
  // The low byte of the 32-bit size at entry + 4 is 6, the length of five.bin.
  ASSERT_EQ(dll.at(entry + 4), kReal5.size());
  // Byte 7 is the top byte of the size, so 6 becomes 0x7F000006, far past the file's end.
  dll[entry + 7] = 0x7F;  // size: 2 GiB
  Write("damaged.dll", dll);
  ModuleResources modules;
  std::string error;
  // The damage is only noticed when the entry is read, so setting the path still succeeds.
  ASSERT_TRUE(modules.SetCommonResPath(dir_ / "damaged.dll", &error)) << error;
  gfx::Log log(nullptr);
  EXPECT_EQ(Bytes(modules.Find(u"common_res.dll", kDds, 5, &log)), Pack(5));
  EXPECT_EQ(Bytes(modules.Find(u"common_res.dll", kRtRcData, 200, &log)), kReal200);
  // The damage is said, naming the file and the entry; the intact entry is not.
  ASSERT_EQ(log.Problems().size(), 1u) << ::testing::PrintToString(log.Problems());
  EXPECT_NE(log.Problems()[0].find("damaged.dll\", DDS 5: resource data runs past"), std::string::npos)
      << log.Problems()[0];
  EXPECT_NE(log.Problems()[0].find("(using the built-in copy)"), std::string::npos) << log.Problems()[0];
}

// Each refusal here happens without opening the path for reading: a missing file, a directory, a
// pipe and an oversized file.
TEST_F(ScratchDir, WhatIsNoFileIsRefusedWithoutReadingIt) {
  ModuleResources modules;
  std::string error;
  EXPECT_FALSE(modules.SetCommonResPath(dir_ / "missing.dll", &error));
  EXPECT_NE(error.find("missing.dll"), std::string::npos);
  EXPECT_FALSE(modules.SetCommonResPath(dir_, &error));
  // A pipe would block a reader until someone writes to it.
  ASSERT_EQ(mkfifo((dir_ / "pipe.dll").c_str(), 0600), 0);
  EXPECT_FALSE(modules.SetCommonResPath(dir_ / "pipe.dll", &error));
  // A huge file is refused by its size (sparse: nothing is written).
  { std::ofstream(dir_ / "huge.dll") << "MZ"; }
  // One byte over kMaxCommonResBytes is enough to be refused by size.
  fs::resize_file(dir_ / "huge.dll", kMaxCommonResBytes + 1);
  EXPECT_FALSE(modules.SetCommonResPath(dir_ / "huge.dll", &error));
  // The size refusal states the limit in MiB.
  EXPECT_NE(error.find("MiB"), std::string::npos) << error;
  EXPECT_FALSE(modules.HasCommonRes());
}

// Only a file with exactly the name common_res.dll, in any letter case, counts; a directory with a
// longer name does not.
TEST_F(ScratchDir, CommonResBesideADocumentIsFoundInAnySpelling) {
  fs::path doc = dir_ / "scene.dds";
  EXPECT_FALSE(CommonResBeside(doc));
  Write("Common_Res.DLL", {'M', 'Z'});
  Write("COMMON_RES.DLL", {'M', 'Z'});
  fs::create_directories(dir_ / "common_res.DLL.d");
  EXPECT_EQ(CommonResBeside(doc), dir_ / "COMMON_RES.DLL");  // of several spellings, always the same
  Write("common_res.dll", {'M', 'Z'});
  // Once the all-lowercase spelling exists it is picked over the others.
  EXPECT_EQ(CommonResBeside(doc), dir_ / "common_res.dll");
}

}  // namespace
}  // namespace mirevale
