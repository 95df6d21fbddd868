// The grid cells the user moved desktop items to, kept in the player's own
// settings folder as a small JSON file: {"cells": {"file name": [column, row]}}.
#pragma once

#include <QHash>
#include <QPoint>
#include <QString>

namespace mirevale::app {

// Largest places file that is read; a bigger one is ignored as corrupt.
inline constexpr qint64 kMaxPlacesBytes = 1024 * 1024;

class IconPlaces {
 public:
  // `path`: the JSON file; its folder is created on the first save.
  explicit IconPlaces(QString path = {});

  // The file's cells; a missing, oversized or malformed file gives none, and
  // entries that are not two small non-negative integers are skipped.
  void Load();
  // Writes every cell at once (the old file stays when writing fails).
  bool Save() const;

  const QHash<QString, QPoint>& cells() const { return cells_; }
  void Set(const QString& name, QPoint cell) { cells_[name] = cell; }

  const QString& path() const { return path_; }

 private:
  QString path_;
  QHash<QString, QPoint> cells_;
};

}  // namespace mirevale::app
