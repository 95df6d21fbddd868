// The built-in pack: the pictures documents expect of common_res.dll, made by
// our generator the same way every build.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "store/module_resources.h"
#include "archive/source.h"
#include "gfx/picture.h"
#include "pack/builtin_pack.h"

namespace mirevale {
namespace {

namespace fs = std::filesystem;

// One expected picture of the pack: the id it answers to and the size it must decode at.
struct PackPicture {
  uint32_t id;
  int width, height;
  bool transparent;  // has see-through pixels (the selection-frame pieces)
};

class PackPictures : public testing::TestWithParam<PackPicture> {};

// Every listed id must be present in the pack and decode to a picture of the stated width and
// height.
TEST_P(PackPictures, DecodeAtTheirSize) {
  const PackPicture& p = GetParam();
  ModuleResources modules;
  auto bytes = modules.Find(u"common_res.dll", std::u16string(u"DDS"), p.id);
  ASSERT_TRUE(bytes);
  std::string error;
  std::optional<gfx::Picture> pic = gfx::DecodePicture(*bytes, &error);
  ASSERT_TRUE(pic) << error;
  EXPECT_EQ(pic->width, p.width);
  EXPECT_EQ(pic->height, p.height);
  int clear = 0, solid = 0;
  // The loop visits every fourth byte from index 3, the alpha of each four-byte texel, counting
  // fully clear and fully opaque ones.
  for (size_t i = 3; i < pic->texels.size(); i += 4) {
    clear += pic->texels[i] == 0;
    solid += pic->texels[i] == 255;
  }
  if (p.transparent) {
    EXPECT_GT(clear, 0);  // the frame shows what lies beneath
    EXPECT_GT(solid, 0);  // and is itself visible
  } else {
    // Opaque pictures must have no fully clear texel at all; partly clear ones are not counted.
    EXPECT_EQ(clear, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Ids, PackPictures,
                         testing::Values(PackPicture{5, 1920, 1080, false}, PackPicture{6, 256, 256, false},
                                         PackPicture{54, 64, 64, true}, PackPicture{55, 64, 64, true},
                                         PackPicture{56, 64, 64, true}, PackPicture{57, 64, 64, true},
                                         PackPicture{61, 64, 64, true}),
                         [](const auto& info) { return "Id" + std::to_string(info.param.id); });

// Running the generator again gives the very bytes that were compiled in.
TEST(PackGenerator, MakesTheSameBytesEveryTime) {
  // The process id keeps concurrent runs of this test from writing into one folder.
  fs::path dir = fs::temp_directory_path() / ("mirevale-pack-" + std::to_string(getpid()));
  fs::create_directories(dir / "pack");
  fs::create_directories(dir / "demo");
  // MIREVALE_MAKE_PICTURES is the generator's path; it takes the pack folder and then the demo
  // folder, each quoted for the shell.
  std::string cmd = std::string("'") + MIREVALE_MAKE_PICTURES + "' '" + (dir / "pack").string() + "' '" +
                    (dir / "demo").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const std::pair<uint32_t, const char*> entries[] = {{5, "background.jpg"}, {6, "margin.jpg"}, {54, "frame_corner.png"},
                                                      {61, "frame_pivot.png"}};
  for (const auto& [id, file] : entries) {
    std::vector<uint8_t> again = ReadFileBytes(dir / "pack" / file);
    std::span<const uint8_t> built = resources::BuiltinResource(resources::PackType::Dds, id);
    // The four-iterator std::equal also compares lengths, so a longer or shorter output fails too.
    EXPECT_TRUE(std::equal(again.begin(), again.end(), built.begin(), built.end())) << file;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mirevale
