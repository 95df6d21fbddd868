// The scene context: two scenes in one process never share state, and each
// slide of a show lays itself out in its own view.
#include <gtest/gtest.h>

#include "archive/binary_reader.h"
#include "gfx/math.h"
#include "layers/glass_ball.h"
#include "objects3d/clock.h"
#include "objects3d/mesh_part.h"
#include "params/file_link.h"
#include "scene/random.h"
#include "scene/slide_show.h"
#include "support/png.h"
#include "support/test_scene.h"

namespace mirevale {
namespace {

using test::SolidPng;
using test::TestScene;

TEST(SceneContext, TwoContextsKeepTheirOwnRandomStateViewAndLinkCounter) {
  SceneContext a, b;
  int firstOfA, secondOfA;
  {
    ScopedSceneContext in(a);
    firstOfA = Rand();
    ViewInfo().pictureWidth = 640;
    DS_ResData r;
    r.data.name = u"x.png";
    EXPECT_EQ(DS_FileLink3::FromResData(r, CurrentScene().linkCounter).key.stamp, 0);
    EXPECT_EQ(DS_FileLink3::FromResData(r, CurrentScene().linkCounter).key.stamp, 1);
    {
      ScopedSceneContext inner(b);
      EXPECT_EQ(Rand(), firstOfA) << "b starts its own sequence";
      EXPECT_EQ(ViewInfo().pictureWidth, 0);
      EXPECT_EQ(DS_FileLink3::FromResData(r, CurrentScene().linkCounter).key.stamp, 0);
    }
    // a is current again, with everything as it was left.
    secondOfA = Rand();
    EXPECT_NE(secondOfA, firstOfA);
    EXPECT_EQ(ViewInfo().pictureWidth, 640);
    EXPECT_EQ(DS_FileLink3::FromResData(r, CurrentScene().linkCounter).key.stamp, 2);
  }
  EXPECT_EQ(a.linkCounter, 3);
  EXPECT_EQ(b.linkCounter, 1);
}

TEST(SceneContext, TheInstalledStoreAndLogFollowTheContext) {
  TestScene outer;
  ResourceStore& store = outer.MakeStore();
  EXPECT_EQ(SceneStore(), &store);
  EXPECT_EQ(&SceneDevice(), &outer.device);
  {
    TestScene inner;
    EXPECT_EQ(SceneStore(), nullptr);
    SceneLog().Problem("inner only");
    EXPECT_TRUE(inner.device.GetLog().Mentions("inner only"));
  }
  EXPECT_EQ(SceneStore(), &store);
  EXPECT_EQ(&SceneDevice(), &outer.device);
  EXPECT_FALSE(outer.device.GetLog().Mentions("inner only"));
}

// What objects of one kind share (the glass balls' phase) and where clocks read
// the time belong to one scene: moving or setting them in one leaves the other as it was.
TEST(SceneContext, TwoScenesKeepTheirOwnGlassBallPhaseAndClockTime) {
  TestScene a, b;  // b installed last
  auto threeFifteen = [](std::tm* out) {
    *out = std::tm{};
    out->tm_hour = 3;
    out->tm_min = 15;
    return true;
  };
  auto minuteHand = [] {
    AC_ClockArrow hand(false);
    DS_Frame frame;
    hand.Animate(frame);
    return frame.world;
  };
  {
    ScopedSceneContext in(a.context);
    a.context.localTime = threeFifteen;
    DS_GlassBallLight ball;
    ball.FrameMove(10);  // starts the phase
    ball.FrameMove(26);  // 16 s at speed 1: 1.0
    EXPECT_FLOAT_EQ(a.context.glassBallPhase.value, 1.0f);
    EXPECT_EQ(minuteHand(), RotationYDeg(90)) << "a quarter past";
  }
  EXPECT_EQ(b.context.glassBallPhase.value, 0.0f);
  EXPECT_FALSE(b.context.glassBallPhase.started);
  b.context.localTime = [](std::tm*) { return false; };
  EXPECT_EQ(minuteHand(), Matrix()) << "b has no time: the hand keeps its own orientation";
  DS_GlassBallLight ball;
  ball.FrameMove(500);
  ball.FrameMove(508);
  EXPECT_FLOAT_EQ(b.context.glassBallPhase.value, 0.5f);
  EXPECT_FLOAT_EQ(a.context.glassBallPhase.value, 1.0f) << "b's balls do not move a's phase";
}

// Scene code outside any scene is a programming error: it stops, saying so,
// in every build, instead of running on state nobody owns.
TEST(SceneContextDeathTest, NoSceneOrNoDeviceStopsWithTheFault) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_DEATH(Rand(), "scene code was reached with no scene context installed");
  EXPECT_DEATH(ViewInfo(), "no scene context installed");
  EXPECT_DEATH(
      {
        StandaloneScene documentsOnly;
        SceneDevice();
      },
      "graphics device of a scene context that has none");
}

// A reader given no class table reads plain values, and refuses to make an object.
TEST(ClassTable, AReaderGivenNoTableRefusesObjects) {
  TestScene scene;
  const uint8_t bytes[] = {0, 0, 0, 0, 1, 0, 0, 0};  // an empty class name, version 1
  BinaryReader reader(bytes);
  std::shared_ptr<DS_IOF_Item> obj;
  EXPECT_THROW(reader.Object("layer", Family::Layer, obj), std::logic_error);
}

// The store and the device report through one log, each distinct problem once,
// naming the document item.
TEST(ProblemLog, TheStoreSaysOnceWhichMeshAndWhichProgramFailed) {
  TestScene scene;
  ResourceStore& store = scene.MakeStore();
  DS_DocResManager stored;
  DS_DocResManager::Records mesh{{u"rock.x", 3}, {}};
  mesh.records.resize(1);
  mesh.records[0].data = {u"rock.x", {'n', 'o', 't', ' ', 'a', ' ', 'm', 'e', 's', 'h'}};
  stored.rawData.push_back(mesh);
  store.Load(stored);
  DS_FileLink3 link;
  link.key = {u"rock.x", 3};
  EXPECT_EQ(store.Mesh(link), nullptr);
  EXPECT_EQ(store.Program("no_such_program"), nullptr);
  EXPECT_EQ(store.Program("no_such_program"), nullptr);
  const auto& problems = scene.device.GetLog().Problems();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("mesh \"rock.x\" 3"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("effect program \"no_such_program\""), std::string::npos) << problems[1];
  EXPECT_EQ(&SceneLog(), &scene.device.GetLog()) << "scene objects report to the same log";
}

// A show whose slides show pictures of different shapes.
struct Show {
  explicit Show(TestScene& scene, const std::vector<std::pair<int, int>>& sizes) {
    DS_DocResManager stored;
    for (size_t i = 0; i < sizes.size(); ++i) {
      DS_DocResManager::Records pic{{u"slide.png", int64_t(i + 1)}, {}};
      pic.records.resize(1);
      pic.records[0].data = {u"slide.png", SolidPng(sizes[i].first, sizes[i].second, 0xFF808080)};
      stored.pictureSources.push_back(pic);
      auto slide = std::make_shared<DS_SlideContainer>();
      slide->layer = std::make_shared<DS_2D_Light>();
      slide->layer->picture.key = {u"slide.png", int64_t(i + 1)};
      show.slides.push_back(slide);
    }
    scene.MakeStore().Load(stored);
    show.Start();
  }
  DS_SlideShow_Light show;
};

void ExpectSameMatrix(const Matrix& got, const Matrix& want, const char* what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(got.m[r][c], want.m[r][c]) << what << " [" << r << "][" << c << "]";
}

// Changing the picture position while a show runs lays out every slide for
// itself at once, exactly as a show of that slide alone would be laid out.
TEST(SlideViews, EachSlideLaysItselfOutWhenThePicturePositionChangesMidShow) {
  const std::vector<std::pair<int, int>> sizes = {{400, 100}, {100, 400}, {300, 300}};
  TestScene scene(800, 600);
  Show show(scene, sizes);
  show.show.FrameMove(0);  // slide 0 shows; the others were never shown
  for (int mode : {0, 2, 1}) {
    show.show.SetPicturePosition(mode);
    for (size_t i = 0; i < sizes.size(); ++i) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", slide " + std::to_string(i));
      TestScene alone(800, 600);
      Show reference(alone, {sizes[i]});
      reference.show.SetPicturePosition(mode);
      const SlideView& got = show.show.slides[i]->view;
      const SlideView& want = reference.show.slides[0]->view;
      EXPECT_EQ(show.show.slides[i]->layer->targetWidth, 800) << "laid out for the window, not 1 x 1";
      EXPECT_EQ(got.state.mode, mode);
      ExpectSameMatrix(got.state.position, want.state.position, "position");
      ExpectSameMatrix(got.state.base, want.state.base, "base");
      EXPECT_EQ(got.info.pictureWidth, sizes[i].first);
      EXPECT_FLOAT_EQ(got.info.fitQuad[3][0], want.info.fitQuad[3][0]);
      EXPECT_FLOAT_EQ(got.info.fitQuad[3][1], want.info.fitQuad[3][1]);
    }
  }
}

TEST(SlideViews, ObjectsMadeAtStartSeeTheirOwnSlidesPictureSize) {
  TestScene scene(800, 600);
  Show show(scene, {{400, 100}, {100, 400}});
  EXPECT_EQ(show.show.slides[0]->view.info.pictureWidth, 400);
  EXPECT_EQ(show.show.slides[1]->view.info.pictureWidth, 100);
  EXPECT_EQ(ViewInfo().pictureWidth, 0) << "no slide's layout leaks into the context's own view";
}

// Slide activation asks the store to restore its device objects: a GUID surface
// drawn into while the slide was away starts again from its picture.
TEST(SlideViews, ActivatingASlideRestoresTheStoresSurfaces) {
  TestScene scene(800, 600);
  Show show(scene, {{64, 64}});
  DS_DocResManager stored;
  Guid g{};
  g[0] = 7;
  stored.guidPictures.push_back({g, u"text", true, {u"t.png", SolidPng(4, 4, 0xFF0000FF)}});
  scene.store->Load(stored);
  std::shared_ptr<gfx::Texture> before = scene.store->Surface(g);
  ASSERT_TRUE(before);
  show.show.FrameMove(0);  // activates slide 0
  EXPECT_NE(scene.store->Surface(g), before);
}

}  // namespace
}  // namespace mirevale
