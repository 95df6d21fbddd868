// What the window tests share.
#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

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

// The demo scene as `mirevale render` draws it at `size` with the player's picture
// position (fill), every `step` seconds from 0 for `count` frames.
inline std::vector<QImage> DemoFrames(QSize size, int count, double step) {
  QTemporaryDir dir;
  Run(MIREVALE_BINARY, {"render", "--demo", "--size", QString("%1x%2").arg(size.width()).arg(size.height()),
                        "--picture-position", "fill", "--frames", QString::number(count), "--fps",
                        QString::number(1 / step), "-o", dir.path()},
      120000);
  std::vector<QImage> frames;
  for (const QString& name : QDir(dir.path()).entryList({"*.png"}, QDir::Files, QDir::Name))
    frames.push_back(QImage(dir.path() + "/" + name).convertToFormat(QImage::Format_RGB32));
  return frames;
}

// The share of `shot`'s 8 x 8 blocks, at the frames' size, that show the scene:
// whose mean colour is within `tolerance` of a block near the same place in one
// of the frames. The player's scene time is not known exactly, and its camera
// wanders its own way (it draws from the random numbers the scene's objects
// share, at the player's frame times): a block may match one up to 4 blocks
// across and 1 up or down. Blocks for which `skip` is true (in the shot's
// pixels: windows, icons) do not count.
inline double ShareShowingTheScene(const QImage& shot, const std::vector<QImage>& frames,
                                   const std::function<bool(const QRect&)>& skip = {}, int tolerance = 24) {
  if (frames.empty()) return 0;
  const QSize size = frames[0].size();
  const QImage small = shot.convertToFormat(QImage::Format_RGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const double sx = double(shot.width()) / size.width(), sy = double(shot.height()) / size.height();
  auto mean = [](const QImage& image, int x0, int y0, int c) {
    int sum = 0;
    for (int y = y0; y < y0 + 8; ++y)
      for (int x = x0; x < x0 + 8; ++x) sum += c == 0 ? qRed(image.pixel(x, y)) : c == 1 ? qGreen(image.pixel(x, y)) : qBlue(image.pixel(x, y));
    return sum / 64;
  };
  int counted = 0, like = 0;
  for (int y = 0; y + 8 <= size.height(); y += 8)
    for (int x = 0; x + 8 <= size.width(); x += 8) {
      if (skip && skip(QRect(int(x * sx), int(y * sy), int(8 * sx) + 1, int(8 * sy) + 1))) continue;
      ++counted;
      int best = 255;
      int here[3];
      for (int c = 0; c < 3; ++c) here[c] = mean(small, x, y, c);
      for (const QImage& f : frames)
        for (int fy = std::max(0, y - 8); fy <= std::min(size.height() - 8, y + 8); fy += 8)
          for (int fx = std::max(0, x - 32); fx <= std::min(size.width() - 8, x + 32); fx += 8) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(here[c] - mean(f, fx, fy, c)));
            best = std::min(best, worst);
          }
      like += best <= tolerance ? 1 : 0;
    }
  return counted ? double(like) / counted : 0;
}

}  // namespace mirevale::app::test
