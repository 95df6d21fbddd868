// What the window tests share.
#pragma once

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include "app/player.h"
#include "app/x11/player_window.h"
#include "app/x11/window_surfaces.h"
#include "x_session.h"

namespace mirevale::app::test {

class XSession;
extern XSession* g_session;

// The Qt windows a player started by a test draws into.
inline WindowSurfaces& Windows(Player& player) { return static_cast<WindowSurfaces&>(player.surfaces()); }
inline PlayerWindow* MainWindow(Player& player) { return Windows(player).window(); }

// Where the tests leave their screenshots.
inline QString ScreenshotDir() { return QStringLiteral(MIREVALE_SCREENSHOT_DIR); }

// Builds `dir`/NAME.mvl: one slide showing `picture`, a scene where nothing
// moves. Returns its path; empty when the build failed.
inline QString BuildStillScene(const QString& dir, const QString& name, const QImage& picture) {
  if (!picture.save(dir + "/" + name + ".png")) return {};
  QFile json(dir + "/" + name + ".json");
  if (!json.open(QIODevice::WriteOnly)) return {};
  json.write(QString(R"({"DS_SlideShow_Light": {"slides": [{"class": "DS_SlideContainer", "displayTime": 60,
      "name": "Still", "layer": {"class": "DS_2D_Light", "picture": {"path": "%1.png", "stamp": 0}},
      "constructors": []}]},
     "DS_DocResManager": {"pictureSources": [{"key": {"path": "%1.png"},
       "records": [{"data": {"name": "%1.png", "file": "%1.png"}}]}]}})")
                 .arg(name)
                 .toUtf8());
  json.close();
  const QString out = dir + "/" + name + ".mvl";
  Run(MIREVALE_BINARY, {"build", dir + "/" + name + ".json", "-o", out});
  return QFile::exists(out) ? out : QString();
}

// The same with a plain picture of `colour`.
inline QString BuildStillScene(const QString& dir, const QString& name, QColor colour) {
  QImage picture(64, 64, QImage::Format_RGB32);
  picture.fill(colour);
  return BuildStillScene(dir, name, picture);
}

}  // namespace mirevale::app::test
