// Waiting in the window tests without blocking the event loop.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace mirevale::app::test {

// Processes events until `ready` or `ms` pass.
template <typename F>
bool WaitFor(F ready, int ms) {
  QElapsedTimer t;
  t.start();
  while (!ready()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return true;
}

}  // namespace mirevale::app::test
