// Animated pictures from a module: the frame archive's form, its faults, and
// sprites that show its frames at its times, from a module built with MinGW or,
// without frame archives, from the built-in pack.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "particles/sprite_array.h"
#include "particles/static_objects.h"
#include "store/frame_archive.h"
#include "store/module_resources.h"
#include "support/png.h"
#include "support/sections.h"
#include "support/test_scene.h"

namespace mirevale {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Three frames, 0.1 s each: a red and a blue picture of 2 x 1 the archive
// carries, and between them a record naming picture 5 of common_res.dll.
Bytes ThreeFrames() {
  Bytes b;
  b.u32(3).f32(0.1f).f32(0.1f).f32(0.1f);
  b.u32(3);
  test::ResData(b, 0, u"", test::SolidPng(2, 1, 0xFF0000FF), u"red.png");
  test::ResData(b, 5, u"common_res.dll", {}, u"");
  test::ResData(b, 0, u"", test::SolidPng(2, 1, 0xFFFF0000), u"blue.png");
  return b;
}

TEST(FrameArchive, ReadsFrameTimesThenRecords) {
  FrameArchive a = ReadFrameArchive(ThreeFrames().get());
  EXPECT_EQ(a.frameTimes, (std::vector<float>{0.1f, 0.1f, 0.1f}));
  ASSERT_EQ(a.frames.size(), 3u);
  EXPECT_EQ(a.frames[0].data.name, u"red.png");
  EXPECT_EQ(a.frames[1].id, 5u);
  EXPECT_EQ(a.frames[1].module, u"common_res.dll");
  EXPECT_TRUE(a.frames[1].data.bytes.empty());
}

// Counts and lengths are checked against what remains before anything is made:
// a bad archive is an error naming the field and the byte where it went wrong.
TEST(FrameArchive, ABadArchiveNamesWhatAndWhere) {
  const std::vector<uint8_t> good = ThreeFrames().get();
  auto patched = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    return b;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* names;
  } cases[] = {
      {"empty", {}, "frameTimes"},
      {"two billion frame times", patched(0, 0x7FFFFFFF), "frameTimes"},
      {"a billion records", patched(16, 0x40000000), "frames"},
      {"a buffer longer than the archive", patched(28, 0x00FFFFFF), "frames[0]"},
      {"cut in the last record", {good.begin(), good.end() - 3}, "frames[2]"},
      {"a picture instead", test::SolidPng(4, 4, 0xFFFFFFFF), "frameTimes"},
  };
  for (const auto& c : cases) {
    try {
      ReadFrameArchive(c.bytes);
      ADD_FAILURE() << c.what << ": read";
    } catch (const DocumentError& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find(c.names), std::string::npos) << c.what << ": " << m;
      EXPECT_NE(m.find("byte"), std::string::npos) << c.what << ": " << m;
    }
  }
}

// The frames of a sprite's animated picture, in the order it shows them while
// its object time runs `seconds` in steps of 40 ms (speed 50: real time).
std::vector<gfx::Texture*> Shown(DS_SpriteArrayObj& sprite, float seconds) {
  std::vector<gfx::Texture*> shown;
  for (float t = 0.04f; t < seconds; t += 0.04f) {
    sprite.FrameMove(t);
    if (shown.empty() || shown.back() != sprite.CurrentTexture()) shown.push_back(sprite.CurrentTexture());
  }
  return shown;
}

std::shared_ptr<DS_SpriteArrayObj> AnimatedSprite(uint32_t id) {
  DS_StatObjConstructor c;
  c.count.Set(1);
  c.pictureKind = 1;
  c.picture.Assign(DS_ImageFileLink(u"common_res.dll", id));
  return std::static_pointer_cast<DS_SpriteArrayObj>(c.CreateObject());
}

// A common_res.dll holding the archive as "DDS" 902, built with MinGW.
class ModuleWithFrames : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mirevale-frames-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    const std::vector<uint8_t> archive = ThreeFrames().get();
    std::ofstream(dir_ / "frames.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    std::ofstream(dir_ / "res.rc") << "902 DDS \"frames.bin\"\n";
    std::ofstream(dir_ / "main.c") << "int __stdcall DllMain(void* h, unsigned r, void* p) { return 1; }\n";
    std::string cmd = "cd '" + dir_.string() +
                      "' && i686-w64-mingw32-windres res.rc -O coff -o res.o && "
                      "i686-w64-mingw32-gcc -shared -nostdlib -e DllMain main.c res.o -o common_res.dll 2> build.log";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "MinGW toolchain not available (" << cmd << ")";
    std::string error;
    ASSERT_TRUE(modules_.SetCommonResPath(dir_ / "common_res.dll", &error)) << error;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  ModuleResources modules_;
};

TEST_F(ModuleWithFrames, ASpriteShowsTheArchivesFramesAtItsTimes) {
  test::TestScene scene;
  ResourceStore& store = scene.MakeStore(
      [this](std::u16string_view m, const ResourceId& t, uint32_t id) { return modules_.Find(m, t, id); });
  auto sprite = AnimatedSprite(902);
  const TextureArray& frames = sprite->frames;
  ASSERT_EQ(frames.textures.size(), 3u) << testing::PrintToString(store.device().GetLog().Problems());
  for (const auto& t : frames.textures) EXPECT_TRUE(t);
  EXPECT_EQ(frames.frameTimes, (std::vector<float>{0.1f, 0.1f, 0.1f}));
  EXPECT_EQ(frames.width, 2u);  // of the last frame
  EXPECT_EQ(frames.height, 1u);
  // One frame per 0.1 s of object time, round and round.
  const std::vector<gfx::Texture*> want = {frames.textures[0].get(), frames.textures[1].get(),
                                           frames.textures[2].get(), frames.textures[0].get()};
  EXPECT_EQ(Shown(*sprite, 0.45f), want);
  // The archive is read once: a second sprite shares its frames.
  EXPECT_EQ(AnimatedSprite(902)->frames.textures, frames.textures);
  EXPECT_TRUE(store.device().GetLog().Problems().empty());
}

// The built-in pack carries no frame archives: the still picture of that id,
// said once however many sprites ask.
TEST(BuiltinPack, AnAnimatedPictureIsShownAsTheStillPictureOfItsId) {
  ModuleResources pack;
  test::TestScene scene;
  ResourceStore& store =
      scene.MakeStore([&](std::u16string_view m, const ResourceId& t, uint32_t id) { return pack.Find(m, t, id); });
  DS_FileLink3 still(u"common_res.dll", 902);
  auto sprite = AnimatedSprite(902);
  AnimatedSprite(902);
  ASSERT_EQ(sprite->frames.textures.size(), 1u);
  EXPECT_EQ(sprite->frames.textures[0], store.Textures(still).textures[0]);
  EXPECT_TRUE(sprite->frames.frameTimes.empty());
  const auto& problems = store.device().GetLog().Problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("animated picture common_res.dll 902"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace mirevale
