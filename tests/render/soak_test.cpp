// The demo scene for 100,000 frames on the null device: the heap must stay flat
// once every slide has been shown once. A wallpaper runs for days; a few bytes a
// frame add up to an out-of-memory kill by the weekend.
#include <gtest/gtest.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "demo/demo_document.h"
#include "document/document.h"
#include "gfx/null_device.h"
#include "render/render_host.h"
#include "scene/slide_show.h"
#include "store/module_resources.h"
#include "support/png.h"

namespace mirevale {
namespace {

// Bytes handed out by malloc, including its large mmap'd blocks.
size_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

TEST(Soak, DemoSceneHeapStaysFlatOver100000Frames) {
  constexpr int kFrames = 100000;
  constexpr double kStep = 0.030;  // the player's normal frame interval
  gfx::NullDevice device(1920, 1080);
  ModuleResources modules;
  RenderHost host(device);
  host.Load(DemoDocument(), [&](std::u16string_view name, const ResourceId& type, uint32_t id) {
    return modules.Find(name, type, id);
  });
  ASSERT_TRUE(host.HasScene());
  const size_t slides = host.slideShow()->slides.size();
  ASSERT_GT(slides, 1u);

  // Warm-up: two whole rounds of the show, so every slide, fade and object has
  // made what it keeps (pools, buffers, caches).
  int frame = 0;
  auto step = [&] {
    host.FrameMove(frame * kStep);
    host.Render();
    device.Present();
    device.ForgetCalls();  // the null device's own record of draws is not the scene's
    ++frame;
  };
  const DS_SlideContainer* first = host.slideShow()->slides.front().get();
  int rounds = 0;
  const DS_SlideContainer* last = nullptr;
  // The next slide's pictures are decoded ahead on the store's thread and
  // uploaded over a few frames: the heap is read between those, when no
  // decoded picture is in flight (the frame clock stands still meanwhile).
  auto settle = [&] {
    ResourceStore* store = host.context().store();
    for (int i = 0; i < 10000 && !store->PicturesSettled(); ++i) {
      host.FrameMove((frame - 1) * kStep);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(store->PicturesSettled());
  };
  // The heap rises and falls within a round (a slide on screen holds its
  // targets, one that left frees them), so the second round's peak is the
  // level later rounds must keep to.
  size_t warmPeak = 0;
  while (rounds < 2 && frame < kFrames / 2) {
    step();
    const DS_SlideContainer* current = host.slideShow()->CurrentSlide();
    if (last && last != first && current == first) ++rounds;
    last = current;
    if (rounds == 1 && frame % 1000 == 0) {
      settle();
      warmPeak = std::max(warmPeak, HeapInUse());
    }
  }
  const int warmup = frame;
  ASSERT_EQ(rounds, 2) << "the show did not go round twice in " << frame << " frames";
  settle();
  malloc_trim(0);
  const size_t before = HeapInUse();
  warmPeak = std::max(warmPeak, before);
  size_t peak = before;
  while (frame < kFrames) {
    step();
    if (frame % 1000 == 0) {
      settle();
      peak = std::max(peak, HeapInUse());
    }
  }
  settle();
  malloc_trim(0);
  const size_t after = HeapInUse();
  std::printf("warm-up %d frames; heap %zu bytes after it (round peak %zu), %zu at the end, peak %zu\n", warmup,
              before, warmPeak, after, peak);
  constexpr size_t kMB = 1 << 20;
  EXPECT_LT(after, before + kMB) << "the heap grew by " << (after - before) << " bytes";
  EXPECT_LT(peak, warmPeak + kMB) << "the heap peaked " << (peak - warmPeak) << " bytes above the warm-up's peak";
}

// Each slide draws through two full-screen targets while it is shown; a slide
// that has left the screen must not keep them, or a show of many slides holds
// 16 MB per slide at 1080p for nothing.
TEST(Soak, SlidesOffScreenKeepNoTargets) {
  Document doc;
  for (int i = 0; i < 4; ++i) {
    auto slide = std::make_shared<DS_SlideContainer>();
    slide->fadeInTime.value = slide->fadeOutTime.value = 1;
    slide->displayTime.value = 2;
    slide->layer = std::make_shared<DS_2D_Light>();
    slide->layer->picture.key = {u"p.png", 1};
    doc.root->slides.push_back(slide);
  }
  DS_DocResManager::Records pic;
  pic.key = {u"p.png", 1};
  pic.records.resize(1);
  pic.records[0].data.name = u"p.png";
  pic.records[0].data.bytes = test::SolidPng(16, 16, 0xFF336699);
  doc.store.pictureSources.push_back(pic);
  std::vector<uint8_t> bytes = WriteDocument(doc);

  gfx::NullDevice device(640, 360);
  RenderHost host(device);
  host.Load(bytes, nullptr);
  std::vector<int> liveOnEachSlide;
  const DS_SlideContainer* last = nullptr;
  for (int frame = 0; frame < 2000 && liveOnEachSlide.size() < 6; ++frame) {
    host.FrameMove(frame * 0.03);
    host.Render();
    device.ForgetCalls();
    if (host.slideShow()->CurrentSlide() != last) {
      last = host.slideShow()->CurrentSlide();
      liveOnEachSlide.push_back(device.LiveTextures());
    }
  }
  ASSERT_EQ(liveOnEachSlide.size(), 6u);
  for (size_t i = 1; i < liveOnEachSlide.size(); ++i)
    EXPECT_EQ(liveOnEachSlide[i], liveOnEachSlide[0]) << "live textures on slide change " << i;
}

}  // namespace
}  // namespace mirevale
