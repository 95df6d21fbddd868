// Shared helpers of the player's tests.
#pragma once

#include <QCoreApplication>

namespace mirevale::app::test {

// A QCoreApplication for tests that need Qt's event loop but no display.
inline void EnsureCoreApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

}  // namespace mirevale::app::test
