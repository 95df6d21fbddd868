// Shared helpers of the player's tests.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

namespace mirevale::app::test {

// A QCoreApplication for tests that need Qt's event loop but no display.
inline void EnsureCoreApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

// A player's settings file for a test, CONFIG/mirevale/settings.ini: the
// settings window off at start and English chosen, then `lines`. False when
// it cannot be written.
inline bool WriteSettingsFile(const QString& config, const QByteArray& lines = {}) {
  if (!QDir().mkpath(config + "/mirevale")) return false;
  QFile f(config + "/mirevale/settings.ini");
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write("[Mirevale]\nShow dialog=0\n\"Language\"=0\n" + lines) >= 0;
}

}  // namespace mirevale::app::test
