// The resource store on the device: pictures, module references, meshes,
// effects, surfaces and device loss.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "store/resource_store.h"
#include "gfx/builtin_effects.h"
#include "gfx/device.h"
#include "gfx/effect.h"
#include "gfx/gl_device.h"
#include "gfx/mesh.h"
#include "support/png.h"

namespace mirevale {
namespace {

std::vector<uint8_t> Png(int w, int h, uint32_t rgba) { return test::SolidPng(w, h, rgba); }

const char kTriangle[] =
    "xof 0303txt 0032\n"
    "Mesh tri {\n"
    " 3;\n 0.0;0.0;0.0;,\n 2.0;0.0;0.0;,\n 0.0;2.0;1.0;;\n"
    " 1;\n 3;0,1,2;;\n"
    "}\n";

class StoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    device_ = gfx::CreateHeadlessDevice(32, 32, &error);
    ASSERT_TRUE(device_) << error;
    module6_ = Png(40, 30, 0xFF00FF00);
    mesh68_.assign(kTriangle, kTriangle + sizeof kTriangle - 1);
    // The lookup answers only for common_res.dll, in these two spellings only, with the 40 x 30
    // green picture as id 6 and the triangle mesh as id 68; every other name or id gets nullopt.
    // Each call bumps lookups_, so tests can tell a cached answer from a fresh lookup.
    store_ = std::make_unique<ResourceStore>(*device_, [this](std::u16string_view name, const ResourceId&, uint32_t id)
                                                             -> std::optional<std::span<const uint8_t>> {
      ++lookups_;
      if (name != u"common_res.dll" && name != u"COMMON_RES.DLL") return std::nullopt;
      if (id == 6) return std::span<const uint8_t>(module6_);
      if (id == 68) return std::span<const uint8_t>(mesh68_);
      return std::nullopt;
    });
  }

  // Members are destroyed in reverse order, so store_, declared after device_, is destroyed before
  // the device its textures live on.
  std::unique_ptr<gfx::Device> device_;
  std::vector<uint8_t> module6_, mesh68_;
  int lookups_ = 0;
  std::unique_ptr<ResourceStore> store_;
};

TEST_F(StoreTest, DocumentPicturesBecomeTexturesWithTheirSizeAndSequencesKeepFrameTimes) {
  DS_DocResManager stored;
  DS_DocResManager::Records still{{u"still.png", 1}, {}};
  still.records.resize(1);
  still.records[0].data = {u"still.png", Png(8, 4, 0xFFFFFFFF)};
  DS_DocResManager::Records anim{{u"anim", 2}, {}};
  anim.records.resize(3);
  for (auto& r : anim.records) r.data = {u"f.png", Png(2, 2, 0xFF0000FF)};
  stored.pictureSources = {still, anim};
  // The still picture gets frame times too, but with only one record it ends up with none.
  stored.frameTimes = {{{u"anim", 2}, {0.1f, 0.2f, 0.3f}}, {{u"still.png", 1}, {9.0f}}};
  store_->Load(stored);
  // Load moves the picture sources out of what it is given, which leaves the caller's list empty.
  EXPECT_TRUE(stored.pictureSources.empty());

  DS_FileLink3 stillLink;
  stillLink.key = {u"still.png", 1};
  const TextureArray& s = store_->Textures(stillLink);
  ASSERT_EQ(s.textures.size(), 1u);
  EXPECT_TRUE(s.textures[0]);
  EXPECT_EQ(s.width, 8u);
  EXPECT_EQ(s.height, 4u);
  // The aspect is height over width: 4 / 8 = 0.5.
  EXPECT_FLOAT_EQ(s.aspect, 0.5f);
  EXPECT_TRUE(s.frameTimes.empty());  // one record: no frame times

  DS_FileLink3 a;
  a.key = {u"anim", 2};
  const TextureArray& seq = store_->Textures(a);
  EXPECT_EQ(seq.textures.size(), 3u);
  EXPECT_EQ(seq.frameTimes, (std::vector<float>{0.1f, 0.2f, 0.3f}));
}

// Nothing is decoded before it is asked for, and the pictures holding texels
// share one budget: the one that does not fit keeps its texture but no texels
// (drawn as missing), and says so.
TEST_F(StoreTest, PicturesDecodeOnFirstUseWithinTheTexelBudget) {
  // A budget of 4196 texels holds one 64 x 64 picture (4096) and leaves 100: too few for a second
  // 64 x 64, enough for the 8 x 8 (64).
  ResourceStore store(*device_, nullptr, 64 * 64 + 100);  // room for one 64 x 64 picture
  DS_DocResManager stored;
  for (int i = 1; i <= 3; ++i) {
    DS_DocResManager::Records p{{u"p" + std::u16string(1, char16_t('0' + i)), i}, {}};
    p.records.resize(1);
    // Pictures p1 and p2 are 64 x 64 and p3 is 8 x 8, all named after their key path plus ".png".
    p.records[0].data = {p.key.path + u".png", Png(i == 3 ? 8 : 64, i == 3 ? 8 : 64, 0xFFFFFFFF)};
    stored.pictureSources.push_back(p);
  }
  store.Load(stored);
  EXPECT_EQ(store.residentTexels(), 0u);
  auto link = [](const char16_t* path, int stamp) {
    DS_FileLink3 l;
    l.key = {path, stamp};
    return l;
  };
  auto first = store.Textures(link(u"p1", 1)).textures.at(0);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->Resident());
  EXPECT_EQ(store.residentTexels(), 64u * 64u);
  // The refusal is only reported on stderr, so stderr is captured around the one call that should
  // fail.
  testing::internal::CaptureStderr();
  auto second = store.Textures(link(u"p2", 2)).textures.at(0);
  std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->Resident());
  EXPECT_NE(said.find("picture \"p2.png\" (64 x 64) does not fit"), std::string::npos) << said;
  EXPECT_TRUE(store.Textures(link(u"p3", 3)).textures.at(0)->Resident()) << "a small one still fits";
  // Only p1 and p3 hold texels: 4096 + 64 = 4160.
  EXPECT_EQ(store.residentTexels(), 64u * 64u + 64u);
}

TEST_F(StoreTest, ModuleReferencesAreMadeOnceAndFilesNotCarriedStayEmpty) {
  DS_FileLink3 margin(u"COMMON_RES.DLL", 6);
  const TextureArray& first = store_->Textures(margin);
  ASSERT_EQ(first.textures.size(), 1u);
  EXPECT_EQ(first.width, 40u);
  gfx::Texture* made = first.textures[0].get();
  int looked = lookups_;
  // The second request returns the same texture and leaves lookups_ unchanged, so the module was
  // read only once.
  EXPECT_EQ(store_->Textures(margin).textures[0].get(), made);
  EXPECT_EQ(lookups_, looked);

  DS_FileLink3 other(u"common_res.dll", 7);  // same module, another id
  // The module is known but id 7 is not, so the array holds one empty texture rather than none.
  EXPECT_FALSE(store_->Textures(other).textures.at(0));

  DS_FileLink3 photo;
  photo.key = {u"C:\\Photos\\beach.JPG", 1234};
  // A path that neither the document nor a module carries gives an empty array.
  EXPECT_TRUE(store_->Textures(photo).textures.empty());
}

TEST_F(StoreTest, RawDataIsReportedAbsentRatherThanReadFromAnEmptyList) {
  DS_FileLink3 none;
  none.key = {u"nothing.bin", 1};
  EXPECT_EQ(store_->RawData(none), nullptr);
  EXPECT_NE(store_->RawData(DS_FileLink3(u"common_res.dll", 68)), nullptr);
}

TEST_F(StoreTest, MeshesLoadFromTheModuleWithTheirBoundingSphere) {
  std::shared_ptr<const gfx::Mesh> mesh = store_->Mesh(DS_FileLink3(u"common_res.dll", 68));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->faceCount, 1);
  // The expected radius is the distance from the vertices' mean (2/3, 2/3, 1/3) to the farthest
  // vertex (0, 2, 1): sqrt(4/9 + 16/9 + 4/9) = sqrt(24) / 3.
  EXPECT_NEAR(mesh->radius, std::sqrt(24.0) / 3, 1e-5);
  EXPECT_EQ(store_->Mesh(DS_FileLink3(u"common_res.dll", 68)), mesh);
  // Id 6 resolves to PNG bytes, which do not parse as a mesh, so no mesh is returned.
  EXPECT_EQ(store_->Mesh(DS_FileLink3(u"common_res.dll", 6)), nullptr);  // a picture is no mesh
}

TEST_F(StoreTest, EffectIdsAnswerWithOurProgramsWhateverTheDocumentCarries) {
  auto haze = store_->Effect(DS_FileLink3(u"common_res.dll", 63));
  ASSERT_TRUE(haze);
  EXPECT_EQ(store_->Effect(DS_FileLink3(u"common_res.dll", 63)), haze);
  // An id with no program in the table gives no effect, even inside the known module.
  EXPECT_FALSE(store_->Effect(DS_FileLink3(u"common_res.dll", 9999)));
}

// The one table of effect ids and programs names only programs we have, each
// id once; a class default without an id is never what an id answers.
TEST_F(StoreTest, EveryEffectIdOfTheTableHasItsProgram) {
  std::set<uint32_t> ids;
  for (const EffectProgram& e : kEffectPrograms) {
    EXPECT_TRUE(ids.insert(e.id).second) << "id " << e.id << " twice";
    // Id 0 is kept out of the table so that EffectProgramFor(0) can stay empty.
    EXPECT_NE(e.id, 0u) << e.name;
    EXPECT_FALSE(gfx::BuiltinEffectSource(e.name).empty()) << e.name;
    EXPECT_EQ(EffectProgramFor(e.id), e.name);
    EXPECT_TRUE(store_->Effect(DS_FileLink3(u"common_res.dll", e.id))) << e.name;
  }
  // These three programs are not in the id table, yet each still needs a built-in source.
  for (const EffectProgram& e : {kRotationEffect, kBendEffect, kWaterfallEffect})
    EXPECT_FALSE(gfx::BuiltinEffectSource(e.name).empty()) << e.name;
  EXPECT_TRUE(EffectProgramFor(0).empty());
}

TEST_F(StoreTest, SurfacesHoldTheirGuidPictureAndComeBackAfterAReset) {
  // Only the first byte of the guid is set, so it is not the all-zero guid.
  Guid g{};
  g[0] = 1;
  DS_DocResManager stored;
  stored.guidPictures.push_back({g, u"text", true, {u"t.png", Png(4, 4, 0xFF0000FF)}});
  store_->Load(stored);
  auto check = [&] {
    auto surface = store_->Surface(g);
    ASSERT_TRUE(surface);
    // The surface is 512 wide whatever the size of its 4 x 4 picture, so the picture is stretched
    // across it.
    EXPECT_EQ(surface->Width(), 512);
    device_->SetRenderTarget(surface.get());
    std::vector<uint32_t> px;
    device_->ReadPixels(&px);
    device_->SetRenderTarget(nullptr);
    // Index 256 * 512 + 256 is the centre pixel of the 512-wide surface; the mask drops alpha
    // before comparing with red.
    EXPECT_EQ(px.at(256 * 512 + 256) & 0xFFFFFF, 0xFF0000u);  // the picture's red, ARGB
  };
  check();
  // The device is lost and then reset, and the second check expects the surface to be rebuilt with
  // the same picture.
  store_->OnLostDevice();
  store_->OnResetDevice();
  check();
}

}  // namespace
}  // namespace mirevale
