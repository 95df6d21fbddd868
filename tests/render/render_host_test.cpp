// Slides on screen: picture layout, camera, fades and device loss, checked on
// real frames drawn headless.
#include <gtest/gtest.h>

#include "document/document.h"
#include "gfx/gl_device.h"
#include "render/render_host.h"
#include "support/host_frames.h"
#include "support/png.h"

namespace mirevale {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

// A PNG of w x h whose left quarter is red and the rest blue.
std::vector<uint8_t> QuarterPicture(int w, int h) {
  std::vector<uint32_t> rgba(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgba[size_t(y) * w + x] = x < w / 4 ? 0xFF0000FF : 0xFFFF0000;
  return test::EncodePng(w, h, rgba);
}

std::vector<uint8_t> SolidPicture(uint8_t r, uint8_t g, uint8_t b) {
  return test::SolidPng(16, 16, 0xFF000000u | uint32_t(b) << 16 | uint32_t(g) << 8 | r);
}

struct SlideSpec {
  uint32_t fadeIn = 1, fadeOut = 1, display = 10;
  int motion = 0;
  uint32_t zoom = 120;
};

// A document of slides showing the quarter picture, its bytes carried by the store.
std::vector<uint8_t> MakeDocument(const std::vector<SlideSpec>& specs) {
  Document doc;
  for (const SlideSpec& spec : specs) {
    auto slide = std::make_shared<DS_SlideContainer>();
    slide->fadeInTime.value = spec.fadeIn;
    slide->fadeOutTime.value = spec.fadeOut;
    slide->displayTime.value = spec.display;
    slide->layer = std::make_shared<DS_2D_Light>();
    slide->layer->picture.key = {u"quarter.png", 1};
    slide->layer->camera.motion.value = spec.motion;
    slide->layer->camera.zoom.Set(spec.zoom);
    doc.root->slides.push_back(slide);
  }
  DS_DocResManager::Records pic;
  pic.key = {u"quarter.png", 1};
  DS_ResData rec;
  rec.data.name = u"quarter.png";
  rec.data.bytes = QuarterPicture(1600, 900);
  pic.records.push_back(rec);
  doc.store.pictureSources.push_back(pic);
  return WriteDocument(doc);
}

// Module pictures: the margin (6) is green.
std::optional<std::span<const uint8_t>> Modules(std::u16string_view, const ResourceId&, uint32_t id) {
  static const std::vector<uint8_t> green = SolidPicture(0, 255, 0);
  if (id == 6) return std::span<const uint8_t>(green);
  return std::nullopt;
}

class RenderHostTest : public test::HostFramesTest {
 protected:
  void Start(int w, int h, const std::vector<SlideSpec>& slides, int mode = 1) {
    HostFramesTest::Start(w, h, mode, MakeDocument(slides), Modules);
  }
};

TEST_F(RenderHostTest, FitPutsThePictureAt152WithMarginsAboveAndBelow) {
  Start(1280, 1024, {{}}, 1);
  Frame(0);
  Save("fit");
  EXPECT_EQ(Pixel(640, 150), kGreen);  // margin above
  EXPECT_EQ(Pixel(640, 154), kBlue);
  EXPECT_EQ(Pixel(100, 154), kRed);    // the picture's left quarter: x < 320
  EXPECT_EQ(Pixel(318, 500), kRed);
  EXPECT_EQ(Pixel(322, 500), kBlue);
  EXPECT_EQ(Pixel(640, 869), kBlue);
  EXPECT_EQ(Pixel(640, 874), kGreen);  // margin below, from 872
}

TEST_F(RenderHostTest, FillZoomsBy1024Over720AboutTheCentre) {
  Start(1280, 1024, {{}}, 2);
  Frame(0);
  Save("fill");
  // The quarter line x = 400 of the picture lands at 640 - 400 * 0.8 * 1024 / 720 = 184.9.
  EXPECT_EQ(Pixel(183, 5), kRed);
  EXPECT_EQ(Pixel(187, 1018), kBlue);
  EXPECT_EQ(Pixel(640, 2), kBlue);  // no margins
}

TEST_F(RenderHostTest, StretchFillsTheWindowNonUniformly) {
  Start(1280, 1024, {{}}, 0);
  Frame(0);
  Save("stretch");
  EXPECT_EQ(Pixel(318, 2), kRed);
  EXPECT_EQ(Pixel(322, 1020), kBlue);
  EXPECT_EQ(Pixel(1278, 1022), kBlue);
}

TEST_F(RenderHostTest, CameraMotionZeroNeverMoves) {
  Start(320, 180, {{1, 1, 10, /*motion=*/0, /*zoom=*/200}});
  Frame(0);
  std::vector<uint32_t> first = pixels_;
  for (double t : {3.0, 7.5, 20.0}) {
    Frame(t);
    EXPECT_EQ(pixels_, first) << "t = " << t;
  }
}

TEST_F(RenderHostTest, CameraMotionMovesTheView) {
  Start(320, 180, {{1, 1, 10, /*motion=*/1, /*zoom=*/150}});
  Frame(0);
  std::vector<uint32_t> first = pixels_;
  bool moved = false;
  for (int i = 1; i < 400 && !moved; ++i) {
    Frame(i * 0.03);
    moved = pixels_ != first;
  }
  EXPECT_TRUE(moved);
}

TEST_F(RenderHostTest, TheAdvancingFrameIsBlackAndTheNextSlideFadesIn) {
  Start(160, 90, {{1, 1, 10}, {1, 1, 10}});
  Frame(100);  // the first slide starts fully visible
  EXPECT_EQ(Pixel(80, 45), kBlue);
  Frame(111.01);  // past A + B + C of the first slide: the second becomes current
  EXPECT_EQ(Pixel(80, 45), 0xFF000000u);
  Frame(111.51);  // halfway through the second slide's fade-in
  uint32_t half = Pixel(80, 45);
  EXPECT_NEAR(int(half & 0xFF), 127, 3);
  Frame(112.2);
  EXPECT_EQ(Pixel(80, 45), kBlue);
}

TEST_F(RenderHostTest, AfterLostAndResetTheNextFrameIsTheSamePicture) {
  Start(320, 180, {{}});
  Frame(1);
  std::vector<uint32_t> before = pixels_;
  ASSERT_TRUE(device_->Reset());  // lost, then reset: the host's targets come back
  Frame(1);
  EXPECT_EQ(pixels_, before);
}

// A frame the host calls unchanged is one that would really look like the last
// one drawn: each frame here is drawn anyway and compared. Still slides are
// found; a moving camera, a slide change and a fade are not still.
struct StillCase {
  const char* name;
  std::vector<SlideSpec> slides;
  std::vector<std::pair<double, bool>> frames;  // time, unchanged
};
const StillCase kStillCases[] = {
    {"OnePicture", {{}}, {{0, false}, {0.03, true}, {5, true}, {30, true}}},
    {"MovingCamera", {{1, 1, 10, /*motion=*/1, /*zoom=*/150}}, {{0, false}, {0.03, false}, {5, false}}},
    {"TwoSlides",
     {{1, 1, 10}, {1, 1, 10}},
     {{100, false}, {100.5, true}, {105, true}, {110.5, false}, {111.01, false}, {111.51, false}, {112.2, false},
      {112.5, true}, {115, true}}},
};

class StillFrames : public RenderHostTest, public testing::WithParamInterface<StillCase> {};

TEST_P(StillFrames, UnchangedOnlyWhereTheFrameLooksTheSame) {
  Start(160, 90, GetParam().slides);
  std::vector<uint32_t> last;
  for (auto [t, unchanged] : GetParam().frames) {
    host_->FrameMove(t);
    EXPECT_EQ(host_->FrameUnchanged(), unchanged) << "t = " << t;
    const bool said = host_->FrameUnchanged();
    host_->Render();
    device_->ReadPixels(&pixels_);
    if (said) EXPECT_EQ(pixels_, last) << "t = " << t << ": called unchanged, but drawn it differs";
    last = pixels_;
  }
}

INSTANTIATE_TEST_SUITE_P(Slides, StillFrames, testing::ValuesIn(kStillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What changes the picture from outside the scene makes the next frame new.
TEST_F(RenderHostTest, ALayoutChangeOrADeviceResetIsANewFrame) {
  Start(160, 90, {{}});
  Frame(0);
  host_->FrameMove(1);
  EXPECT_TRUE(host_->FrameUnchanged());
  host_->SetPicturePosition(2);
  EXPECT_FALSE(host_->FrameUnchanged());
  Frame(2);
  host_->FrameMove(3);
  EXPECT_TRUE(host_->FrameUnchanged());
  ASSERT_TRUE(device_->Reset());
  EXPECT_FALSE(host_->FrameUnchanged());
  host_->Destroy();
  EXPECT_FALSE(host_->FrameUnchanged()) << "no scene: nothing to keep";
}

// Two scenes in one process: each host's camera draws from its own random
// state and lays out in its own views, so a second host running beside the
// first changes nothing of what the first draws.
TEST(RenderHosts, TwoHostsInOneProcessDrawAsEachWouldAlone) {
  struct Scene {
    Scene(int mode, uint32_t zoom) {
      std::string error;
      device = gfx::CreateHeadlessDevice(160, 90, &error, gfx::Format::X8R8G8B8);
      if (!device) return;
      host = std::make_unique<RenderHost>(*device);
      host->SetPicturePosition(mode);
      document = MakeDocument({{1, 1, 10, /*motion=*/1, zoom}, {1, 1, 10, /*motion=*/1, zoom}});
      host->Load(document, Modules);
    }
    std::vector<uint32_t> Frame(double t) {
      device->MakeCurrent();
      host->FrameMove(t);
      host->Render();
      std::vector<uint32_t> pixels;
      device->ReadPixels(&pixels);
      return pixels;
    }
    std::unique_ptr<gfx::Device> device;
    std::unique_ptr<RenderHost> host;
    std::vector<uint8_t> document;
  };
  std::vector<std::vector<uint32_t>> alone;
  {
    Scene a(1, 150);
    ASSERT_TRUE(a.device);
    for (int i = 0; i < 40; ++i) alone.push_back(a.Frame(i * 0.4));
  }
  Scene a(1, 150), b(2, 200);
  ASSERT_TRUE(a.device && b.device);
  for (int i = 0; i < 40; ++i) {
    b.Frame(i * 0.4 + 0.1);
    ASSERT_EQ(a.Frame(i * 0.4), alone[size_t(i)]) << "frame " << i;
    if (i == 20) b.host->SetPicturePosition(0);
  }
}

TEST(RenderHostErrors, ABadDocumentLeavesNoScene) {
  std::string error;
  auto device = gfx::CreateHeadlessDevice(64, 64, &error);
  ASSERT_TRUE(device) << error;
  RenderHost host(*device);
  std::vector<uint8_t> bad = {0xFF, 0xFE, 0xFF, 3, 'x'};
  EXPECT_THROW(host.Load(bad, Modules), DocumentError);
  EXPECT_FALSE(host.HasScene());
  EXPECT_FALSE(host.Render());
}

}  // namespace
}  // namespace mirevale
