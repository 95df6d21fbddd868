// The desktop's icon grid: cells of a desktop's size laid out from the top
// left, filled column by column, and where each item goes.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <optional>

namespace mirevale::app {

// Cell and picture sizes in device-independent pixels, as desktops use them.
inline constexpr int kIconSize = 48;
inline constexpr int kCellWidth = 96;
inline constexpr int kCellHeight = 100;
inline constexpr int kGridMargin = 8;

class IconGrid {
 public:
  // A grid over `area` pixels with `scale` device pixels per logical pixel.
  IconGrid(QSize area = {}, double scale = 1.0);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int cellWidth() const { return cellW_; }
  int cellHeight() const { return cellH_; }
  int iconSize() const { return icon_; }
  double scale() const { return scale_; }

  // The pixels of cell (column, row); columns past the last one lie beyond
  // the right edge (where items go when the screen is full).
  QRect CellRect(QPoint cell) const;
  // The visible cell whose centre is nearest to a pixel.
  QPoint NearestCell(QPoint px) const;
  bool Visible(QPoint cell) const;

  // The first cell not in `taken`, column by column from the top left (past
  // the last column when every visible cell is taken).
  QPoint FirstFree(const QSet<QPoint>& taken) const;
  // The free visible cell nearest to `target` (`target` itself when free);
  // FirstFree when the screen is full.
  QPoint NearestFree(QPoint target, const QSet<QPoint>& taken) const;

 private:
  double scale_;
  int cellW_, cellH_, margin_, icon_;
  int columns_, rows_;
};

}  // namespace mirevale::app
