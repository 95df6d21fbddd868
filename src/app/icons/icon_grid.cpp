/*
 * Lays a grid of scaled cells over a desktop area and places items in it. The constructor fixes
 * the cell sizes and counts once. Every lookup derives from them, and NearestFree falls back to
 * FirstFree when no visible cell is free.
 */
#include "app/icons/icon_grid.h"

#include <algorithm>
#include <cmath>

namespace mirevale::app {

IconGrid::IconGrid(QSize area, double scale)
    : scale_(scale > 0 ? scale : 1.0),
      cellW_(int(std::lround(kCellWidth * scale_))),
      cellH_(int(std::lround(kCellHeight * scale_))),
      margin_(int(std::lround(kGridMargin * scale_))),
      icon_(int(std::lround(kIconSize * scale_))) {
  // Always at least one cell, so that every item has somewhere to be.
  columns_ = std::max(1, (area.width() - 2 * margin_) / cellW_);
  // Example: 1920x1080 at scale 1 gives (1920 - 16) / 96 = 19 columns and (1080 - 16) / 100 = 10
  // rows.
  rows_ = std::max(1, (area.height() - 2 * margin_) / cellH_);
}

QRect IconGrid::CellRect(QPoint cell) const {
  return {margin_ + cell.x() * cellW_, margin_ + cell.y() * cellH_, cellW_, cellH_};
}

QPoint IconGrid::NearestCell(QPoint px) const {
  auto axis = [](int p, int margin, int size, int count) {
    // floor rather than truncation, so a pixel in the left or top margin gives -1, which the clamp
    // turns into 0.
    int i = int(std::floor(double(p - margin) / size));
    return std::clamp(i, 0, count - 1);
  };
  return {axis(px.x(), margin_, cellW_, columns_), axis(px.y(), margin_, cellH_, rows_)};
}

bool IconGrid::Visible(QPoint cell) const {
  return cell.x() >= 0 && cell.y() >= 0 && cell.x() < columns_ && cell.y() < rows_;
}

QPoint IconGrid::FirstFree(const QSet<QPoint>& taken) const {
  // The column loop has no bound; it ends at the first free cell, past the visible columns if need
  // be.
  for (int c = 0;; ++c)
    for (int r = 0; r < rows_; ++r)
      if (!taken.contains(QPoint(c, r))) return {c, r};
}

QPoint IconGrid::NearestFree(QPoint target, const QSet<QPoint>& taken) const {
  std::optional<QPoint> best;
  int bestDistance = 0;
  for (int c = 0; c < columns_; ++c)
    for (int r = 0; r < rows_; ++r) {
      if (taken.contains(QPoint(c, r))) continue;
      // Squared distance; on a tie the cell found first, column by column, is kept.
      int d = (c - target.x()) * (c - target.x()) + (r - target.y()) * (r - target.y());
      if (!best || d < bestDistance) best = QPoint(c, r), bestDistance = d;
    }
  return best ? *best : FirstFree(taken);
}

}  // namespace mirevale::app
