/*
 * Stores each desktop item's grid cell as JSON keyed by file name. Load replaces the map from the
 * file and skips every entry that is not two whole numbers from 0 to kMaxCell. Save writes the
 * whole map through QSaveFile, so the file on disk changes only when commit succeeds.
 */
#include "app/icons/icon_places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>

namespace mirevale::app {

namespace {
// Far beyond any screen: a larger number is not a cell we wrote.
constexpr int kMaxCell = 10000;
}  // namespace

IconPlaces::IconPlaces(QString path) : path_(std::move(path)) {}

void IconPlaces::Load() {
  cells_.clear();
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) return;
  QByteArray bytes = f.read(kMaxPlacesBytes + 1);
  // Reading one byte past the limit tells a file of exactly kMaxPlacesBytes from a larger one,
  // which then gives no cells.
  if (bytes.size() > kMaxPlacesBytes) return;
  QJsonObject cells = QJsonDocument::fromJson(bytes).object().value("cells").toObject();
  for (auto it = cells.begin(); it != cells.end(); ++it) {
    QJsonArray a = it.value().toArray();
    if (a.size() != 2 || !a[0].isDouble() || !a[1].isDouble()) continue;
    double c = a[0].toDouble(), r = a[1].toDouble();
    // The range is checked before the int conversion, so the cast stays in range. c != int(c)
    // rejects fractions such as 2.5.
    if (c < 0 || r < 0 || c > kMaxCell || r > kMaxCell || c != int(c) || r != int(r)) continue;
    cells_.insert(it.key(), QPoint(int(c), int(r)));
  }
}

bool IconPlaces::Save() const {
  QJsonObject cells;
  for (auto it = cells_.begin(); it != cells_.end(); ++it) cells.insert(it.key(), QJsonArray{it->x(), it->y()});
  // Creates the folder on first save; if that fails, the open below fails.
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(QJsonDocument(QJsonObject{{"cells", cells}}).toJson());
  return f.commit();
}

}  // namespace mirevale::app
