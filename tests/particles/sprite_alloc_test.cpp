// A running sprite system allocates nothing per frame: particle updates, the
// picture frame step and the quad build reuse what the count change made.
#include <gtest/gtest.h>

#include "particles/flow.h"
#include "particles/sprite_array.h"
#include "support/alloc_counter.h"
#include "support/test_scene.h"

namespace mirevale {
namespace {

TEST(SpriteAllocation, FramesOfARunningFlowAllocateNothing) {
  test::TestScene scene(1920, 1080);
  test::ViewInfoGuard guard;
  ViewInfo().pictureWidth = 1920;
  ViewInfo().pictureHeight = 1080;
  DS_FlowConstructor f;
  f.count.Set(1000);
  f.spriteSize.Set(32);
  f.flowSpeed = 300;
  f.wander.Set(5);
  f.wanderRate.Set(8);  // the wander timer fires and draws
  f.stripEnabled = true;
  f.stripFrames = 4;
  f.stripRate = 10;
  auto obj = std::static_pointer_cast<DS_SpriteArrayObj>(f.CreateObject());
  obj->frames.frameTimes = {0.1f, 0.1f};
  ASSERT_NE(obj->LockVertices(), nullptr);  // the buffers exist on the device
  obj->UnlockVertices();
  float t = 0;
  obj->FrameMove(t += 0.03f);
  test::AllocationScope scope;
  for (int i = 0; i < 300; ++i) obj->FrameMove(t += 0.03f);
  EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
}  // namespace mirevale
