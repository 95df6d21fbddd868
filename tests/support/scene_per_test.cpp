// Compiled into every test program (but scene_context_tests): each test runs in
// a scene of its own, a null device and no store, as every document the player
// or `mirevale render` runs gets its own. Scene state never carries from one
// test to the next; a test that needs more (a size, a store, a GL device)
// installs its own scene over this one.
#include <gtest/gtest.h>

#include <memory>

#include "support/test_scene.h"

namespace {

class ScenePerTest : public testing::EmptyTestEventListener {
 public:
  // Called before the test's fixture is made, and after it is gone.
  void OnTestStart(const testing::TestInfo&) override { scene_ = std::make_unique<mirevale::test::TestScene>(); }
  void OnTestEnd(const testing::TestInfo&) override { scene_.reset(); }

 private:
  std::unique_ptr<mirevale::test::TestScene> scene_;
};

const bool kInstalled = (testing::UnitTest::GetInstance()->listeners().Append(new ScenePerTest), true);

}  // namespace
