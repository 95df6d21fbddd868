// The demo scene for 100,000 frames on the null device: the heap must stay flat
// once every slide has been shown once. A wallpaper runs for days; a few bytes a
// frame add up to an out-of-memory kill by the weekend.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>

#include "demo/demo_document.h"
#include "document/document.h"
#include "gfx/null_device.h"
#include "render/render_host.h"
#include "scene/slide_show.h"
#include "store/module_resources.h"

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
  while (rounds < 2 && frame < kFrames / 2) {
    step();
    const DS_SlideContainer* current = host.slideShow()->CurrentSlide();
    if (last && last != first && current == first) ++rounds;
    last = current;
  }
  const int warmup = frame;
  ASSERT_EQ(rounds, 2) << "the show did not go round twice in " << frame << " frames";
  malloc_trim(0);
  const size_t before = HeapInUse();
  size_t peak = before;
  while (frame < kFrames) {
    step();
    if (frame % 1000 == 0) peak = std::max(peak, HeapInUse());
  }
  malloc_trim(0);
  const size_t after = HeapInUse();
  std::printf("warm-up %d frames; heap %zu bytes after it, %zu at the end, peak %zu\n", warmup, before,
              after, peak);
  constexpr size_t kMB = 1 << 20;
  EXPECT_LT(after, before + kMB) << "the heap grew by " << (after - before) << " bytes";
  EXPECT_LT(peak, before + kMB) << "the heap peaked " << (peak - before) << " bytes above the warm-up";
}

}  // namespace
}  // namespace mirevale
