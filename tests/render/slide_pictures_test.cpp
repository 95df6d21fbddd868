// Pictures follow the slides: a slide's pictures hold texels while it is shown
// or next, and are let go after, so memory does not grow with the show. On the
// null device, which records every picture's texels made and let go.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "document/document.h"
#include "gfx/mesh.h"
#include "gfx/null_device.h"
#include "objects3d/clock.h"
#include "render/render_host.h"
#include "scene/slide_show.h"
#include "sound/fake_sound_device.h"
#include "sound/wav_constructor.h"
#include "support/png.h"
#include "support/test_scene.h"

namespace mirevale {
namespace {

constexpr double kStep = 0.030;

DS_DocResManager::Records PictureRecords(const std::u16string& name, int side) {
  DS_DocResManager::Records pic;
  pic.key = {name, 1};
  pic.records.resize(1);
  pic.records[0].data.name = name + u".png";
  pic.records[0].data.bytes = test::SolidPng(side, side, 0xFF000000u | uint32_t(name.size() * 40 + side));
  return pic;
}

// Slides of 1 + 1 + 1 s, each with its own picture "s0", "s1", ...; the
// margins of the slides listed in `sharing` show the picture "shared".
Document ShowOf(int slides, std::set<int> sharing = {}, int side = 16) {
  Document doc;
  for (int i = 0; i < slides; ++i) {
    auto slide = std::make_shared<DS_SlideContainer>();
    slide->fadeInTime.value = slide->fadeOutTime.value = slide->displayTime.value = 1;
    slide->layer = std::make_shared<DS_2D_Light>();
    const std::u16string name = u"s" + std::u16string(1, char16_t(u'0' + i % 10)) + std::u16string(1, char16_t(u'0' + i / 10));
    slide->layer->picture.key = {name, 1};
    if (sharing.count(i)) slide->layer->camera.marginPicture.key = {u"shared", 1};
    doc.root->slides.push_back(slide);
    doc.store.pictureSources.push_back(PictureRecords(name, side));
  }
  doc.store.pictureSources.push_back(PictureRecords(u"shared", side));
  return doc;
}

gfx::Texture* PictureOf(const DS_SlideContainer& slide) { return slide.layer->BackgroundMesh().texture.get(); }
gfx::Texture* MarginOf(const DS_SlideContainer& slide) { return slide.view.state.margins[0].texture.get(); }

// The show played frame by frame on the null device, with what each frame drew.
class SlidePictures : public testing::Test {
 protected:
  void Load(Document doc) {
    host_.Load(WriteDocument(doc), nullptr);
    ASSERT_TRUE(host_.HasScene());
    for (const auto& s : show().slides) pictures_.insert(PictureOf(*s));
    shared_ = nullptr;
    for (const auto& s : show().slides)
      if (MarginOf(*s)) shared_ = MarginOf(*s);
    if (shared_) pictures_.insert(shared_);
    pictures_.erase(nullptr);
  }
  DS_SlideShow_Light& show() { return *host_.slideShow(); }
  int CurrentIndex() {
    for (size_t i = 0; i < show().slides.size(); ++i)
      if (show().slides[i].get() == show().CurrentSlide()) return int(i);
    return -1;
  }
  // Frames at the moment t until the slide after the current one has its
  // pictures (the decoder's thread works in real time, the show in steps).
  void WaitForNext(double t) {
    const int next = (CurrentIndex() + 1) % int(show().slides.size());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto ready = [&] {
      for (const gfx::Texture* p : Of(next))
        if (!p->Resident()) return false;
      return host_.context().store()->PicturesSettled();  // decoded and uploaded
    };
    while (!ready() && std::chrono::steady_clock::now() < until) {
      Frame(t);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ready()) << "slide " << next << "'s pictures were not made ahead";
  }
  // One frame; every picture drawn must hold texels when it is drawn.
  void Frame(double t) {
    host_.FrameMove(t);
    host_.Render();
    for (const gfx::NullDraw& d : device_.Draws())
      for (const gfx::Texture* tex : d.textures)
        if (pictures_.count(const_cast<gfx::Texture*>(tex))) {
          ASSERT_TRUE(tex->Resident()) << "a picture was drawn without its texels at t = " << t;
        }
    for (const gfx::NullResidency& r : device_.Residency()) (r.made ? made_ : letGo_)[r.texture]++;
    device_.ForgetCalls();
  }
  // The pictures of slide i (its own, and the shared one where it has it).
  std::set<const gfx::Texture*> Of(int i) {
    const DS_SlideContainer& s = *show().slides[size_t(i)];
    std::set<const gfx::Texture*> out{PictureOf(s)};
    if (MarginOf(s)) out.insert(MarginOf(s));
    return out;
  }
  std::set<const gfx::Texture*> Resident() {
    std::set<const gfx::Texture*> out;
    for (gfx::Texture* t : pictures_)
      if (t->Resident()) out.insert(t);
    return out;
  }

  gfx::NullDevice device_{320, 180};
  test::FakeSoundDevice sound_;  // outlives the scene's sounds
  RenderHost host_{device_};
  std::set<gfx::Texture*> pictures_;
  gfx::Texture* shared_ = nullptr;
  std::map<const gfx::Texture*, int> made_, letGo_;
};

// Five slides, slides 1 and 2 sharing a picture: at every frame the slide shown
// has all its pictures, nothing but it and the next one holds texels, and over
// a round each picture is made once (the shared one too), then the show wraps
// back to slide 0, whose picture was let go and is made again.
TEST_F(SlidePictures, OnlyTheShownAndNextSlidesHoldTheirPictures) {
  Load(ShowOf(5, {1, 2}));
  ASSERT_EQ(pictures_.size(), 6u);
  EXPECT_TRUE(Resident().empty()) << "nothing is made before the show starts";
  int last = -1;
  std::vector<int> order;
  double t = 0;
  for (; order.size() < 7 && t < 60; t += kStep) {
    Frame(t);
    const int current = CurrentIndex();
    const int next = (current + 1) % 5;
    if (current != last) {
      order.push_back(current);
      last = current;
    }
    std::set<const gfx::Texture*> allowed = Of(current);
    allowed.merge(Of(next));
    for (const gfx::Texture* p : Of(current)) EXPECT_TRUE(p->Resident()) << "slide " << current << " at t = " << t;
    for (const gfx::Texture* p : Resident())
      EXPECT_TRUE(allowed.count(p)) << "a picture of neither slide " << current << " nor " << next << " holds texels";
    if (order.size() == 5 && current == 4) {
      // One round so far: each picture made exactly once, the shared one too;
      // slide 0's again, as the next, once its decoding is done.
      for (gfx::Texture* p : pictures_) {
        if (p != PictureOf(*show().slides[0])) {
          EXPECT_EQ(made_[p], 1);
        }
      }
      EXPECT_LE(made_[PictureOf(*show().slides[0])], 2);
    }
  }
  ASSERT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
  // Slide 0's picture was let go at slide 2, made again (as the next) at slide
  // 4 and let go again at slide 1; the shared one was let go once slide 2 was left.
  EXPECT_EQ(letGo_[PictureOf(*show().slides[0])], 2);
  EXPECT_EQ(made_[PictureOf(*show().slides[0])], 2);
  EXPECT_EQ(letGo_[shared_], 1);
  EXPECT_EQ(made_[shared_], 2) << "made for slide 1 once per round";
}

// The next slide's picture is decoded on the decoder's thread and uploaded by
// later frames, before its slide comes: the slide change only swaps.
TEST_F(SlidePictures, TheNextSlidesPictureIsMadeBeforeItsSlideComes) {
  Load(ShowOf(3, {}, 256));
  Frame(0);
  gfx::Texture* next = PictureOf(*show().slides[1]);
  WaitForNext(0.5);
  EXPECT_TRUE(next->Resident());
  EXPECT_EQ(CurrentIndex(), 0);
  made_.clear();
  for (double t = 0.5; CurrentIndex() == 0; t += kStep) Frame(t);
  EXPECT_EQ(made_[next], 0) << "made again at the slide change";
}

// Time jumping back (a clock set back, a render asked for an earlier moment)
// keeps the slide and its pictures; a device reset keeps every picture as it was.
TEST_F(SlidePictures, TimeGoingBackAndADeviceResetKeepTheSlidesPictures) {
  Load(ShowOf(4));
  double t = 0;
  for (; CurrentIndex() != 2; t += kStep) Frame(t);
  WaitForNext(t);
  made_.clear();
  const std::set<const gfx::Texture*> before = Resident();
  Frame(t - 5);
  EXPECT_EQ(CurrentIndex(), 2);
  EXPECT_EQ(Resident(), before);
  ASSERT_TRUE(device_.Reset());
  Frame(t);
  EXPECT_EQ(Resident(), before);
  EXPECT_TRUE(made_.empty()) << "nothing made again";
  for (const gfx::Texture* p : Of(2)) EXPECT_TRUE(p->Resident());
}

// A picture taking texels as another of its size is let go takes that one's
// storage; when it then does not decode, it is drawn as missing, never with
// the texels of the picture whose storage it took.
TEST_F(SlidePictures, APictureThatDoesNotDecodeShowsNothingOfTheOneBeforeIt) {
  Document doc = ShowOf(4, {}, 64);
  std::vector<uint8_t>& bytes = doc.store.pictureSources[2].records[0].data.bytes;
  bytes.resize(33);  // the signature and the header: its size is known, its texels are not there
  Load(std::move(doc));
  gfx::Texture* broken = PictureOf(*show().slides[2]);
  pictures_.erase(broken);  // drawn without texels, as missing pictures are
  double t = 0;
  for (; CurrentIndex() != 2 && t < 30; t += kStep) Frame(t);
  ASSERT_EQ(CurrentIndex(), 2);
  Frame(t);
  EXPECT_FALSE(broken->Resident());
  EXPECT_TRUE(device_.GetLog().Mentions("picture \"s20.png\""));
}

// The budget counts what holds texels at once: twelve slides whose pictures
// together are four times the budget all show theirs. A slide whose picture
// alone is over it says so and draws it as missing.
TEST(SlidePictureBudget, CountsWhatIsShownAtOnceNotTheWholeShow) {
  test::TestScene scene(320, 180);
  constexpr int kSide = 64, kSlides = 12;
  Document doc = ShowOf(kSlides, {}, kSide);
  doc.root->slides.back()->layer->picture.key = {u"huge", 1};
  doc.store.pictureSources.push_back(PictureRecords(u"huge", 256));
  const uint64_t budget = 3 * kSide * kSide;  // the shown and the next slides' pictures, and some
  ResourceStore store(scene.device, nullptr, budget);
  store.Load(doc.store);
  scene.context.SetStore(&store);
  doc.root->Start();
  std::set<int> shown;
  for (double t = 0; shown.size() < kSlides && t < 100; t += kStep) {
    doc.root->FrameMove(float(t));
    doc.root->Render(0);
    const DS_SlideContainer& s = *doc.root->CurrentSlide();
    int index = 0;
    while (doc.root->slides[size_t(index)].get() != &s) ++index;
    EXPECT_LE(store.residentTexels(), budget);
    if (index < kSlides - 1) {
      ASSERT_TRUE(PictureOf(s)->Resident()) << "slide " << index << " at t = " << t;
      shown.insert(index);
    } else {
      EXPECT_FALSE(PictureOf(s)->Resident());
      shown.insert(index);
    }
    scene.device.ForgetCalls();
  }
  EXPECT_EQ(shown.size(), size_t(kSlides));
  EXPECT_TRUE(scene.device.GetLog().Mentions("picture \"huge.png\" (256 x 256) does not fit"));
  scene.context.SetStore(nullptr);
}

// A text .x mesh of `quads` squares in a row: 4 vertices and 2 faces each.
std::vector<uint8_t> RowOfSquares(int quads) {
  std::string x = "xof 0303txt 0032\nMesh {\n " + std::to_string(quads * 4) + ";\n";
  for (int q = 0; q < quads; ++q)
    for (int c = 0; c < 4; ++c)
      x += " " + std::to_string(q + c % 2) + ".000000;" + std::to_string(c / 2) + ".000000;0.000000;" +
           (q == quads - 1 && c == 3 ? ";\n" : ",\n");
  x += " " + std::to_string(quads * 2) + ";\n";
  for (int q = 0; q < quads; ++q) {
    const int v = q * 4;
    x += " 3;" + std::to_string(v) + "," + std::to_string(v + 1) + "," + std::to_string(v + 2) + ";, 3;" +
         std::to_string(v + 1) + "," + std::to_string(v + 3) + "," + std::to_string(v + 2) + ";" +
         (q == quads - 1 ? ";\n" : ",\n");
  }
  x += "}\n";
  return {x.begin(), x.end()};
}

// A WAVE file of 16-bit mono silence.
std::vector<uint8_t> Silence(uint32_t dataBytes) {
  std::vector<uint8_t> w;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(uint8_t(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    w.push_back(uint8_t(v));
    w.push_back(uint8_t(v >> 8));
  };
  auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
  tag("RIFF");
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1), put16(1), put32(22050), put32(44100), put16(2), put16(16);
  tag("data");
  put32(dataBytes);
  w.resize(w.size() + dataBytes, 0);
  return w;
}

DS_DocResManager::Records Raw(const std::u16string& name, std::vector<uint8_t> bytes) {
  DS_DocResManager::Records r;
  r.key = {name, 1};
  r.records.resize(1);
  r.records[0].data.name = name;
  r.records[0].data.bytes = std::move(bytes);
  return r;
}

// Large meshes and sounds follow their slides as pictures do; small ones are
// made at start and kept. Five slides: 1 and 3 show a clock on one large
// mesh, 2 plays a large and a small sound.
TEST_F(SlidePictures, LargeMeshesAndSoundsAreMadeForTheShownAndNextSlidesOnly) {
  test::FakeSoundDevice& sound = sound_;
  host_.context().sound = &sound;
  Document doc = ShowOf(5);
  const std::vector<uint8_t> mesh = RowOfSquares(9000);
  ASSERT_GE(mesh.size(), kSlideMeshBytes);
  doc.store.rawData.push_back(Raw(u"big.x", mesh));
  doc.store.rawData.push_back(Raw(u"big.wav", Silence(uint32_t(kSlideSoundBytes))));
  doc.store.rawData.push_back(Raw(u"small.wav", Silence(1000)));
  for (int i : {1, 3}) {
    auto clock = std::make_shared<DS_ClockConstructor>();
    clock->mesh.key = {u"big.x", 1};
    doc.root->slides[size_t(i)]->constructors.push_back(clock);
  }
  for (const char16_t* name : {u"big.wav", u"small.wav"}) {
    auto wav = std::make_shared<DS_WAV_Constructor>();
    wav->sound.key = {name, 1};
    doc.root->slides[2]->otherConstructors.push_back(wav);
  }
  Load(std::move(doc));
  auto meshOf = [&](int slide) {
    auto* clock = dynamic_cast<DS_3DObjArray*>(show().slides[size_t(slide)]->drawnObjects.at(0).get());
    return clock ? clock->parts().at(0)->mesh : nullptr;
  };
  const std::shared_ptr<const gfx::Mesh> shared = meshOf(1);
  ASSERT_TRUE(shared);
  EXPECT_EQ(meshOf(3), shared) << "one mesh for both slides";
  EXPECT_FALSE(shared->vertices) << "read for its shape, no buffers before its slide is near";
  EXPECT_EQ(shared->faceCount, 18000);
  EXPECT_EQ(sound.buffers, 1) << "the small sound is made at start";

  // Slide shown -> whether the mesh has buffers, and the sounds alive.
  const std::map<int, std::pair<bool, int>> expected = {
      {0, {true, 1}}, {1, {true, 2}}, {2, {true, 2}}, {3, {true, 1}}, {4, {false, 1}}};
  std::set<int> seen;
  for (double t = 0; seen.size() < 5 && t < 60; t += kStep) {
    Frame(t);
    const int current = CurrentIndex();
    seen.insert(current);
    EXPECT_EQ(shared->vertices != nullptr, expected.at(current).first) << "slide " << current;
    EXPECT_EQ(sound.buffers, expected.at(current).second) << "slide " << current;
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(meshOf(1), shared) << "the same object throughout";
}

}  // namespace
}  // namespace mirevale
