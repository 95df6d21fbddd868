// Window tests: one private X session (Xvfb, openbox, tint2) per test program
// run, and a QApplication on it.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "window_support.h"
#include "x_session.h"

namespace mirevale::app::test {

XSession* g_session = nullptr;

namespace {

class XEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_session = new XSession;
    if (!g_session->Start()) {
      // A failed set-up would otherwise show as skipped tests.
      std::fprintf(stderr, "Xvfb, openbox or tint2 did not come up\n");
      delete g_session;
      std::exit(1);
    }
    static int argc = 1;
    static char name[] = "app_window_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void TearDown() override {
    delete app_;
    delete g_session;
    g_session = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

}  // namespace
}  // namespace mirevale::app::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new mirevale::app::test::XEnvironment);
  return RUN_ALL_TESTS();
}
