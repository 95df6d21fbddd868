/*
 * Lays out and paints one desktop icon inside its grid cell. The picture is centred horizontally
 * kIconTop below the cell's top, and the label sits kLabelGap under it, in a box only as wide as
 * its widest line. PictureRect, LabelRect and LabelLines are shared by IconBox and PaintIcon, so
 * clicks and drawing use the same rectangles as long as both get the same flag (the selection
 * state). A selected item shows its whole label; others get at most two lines.
 */
#include "app/icons/icon_paint.h"

#include <QFontMetrics>
#include <QTextLayout>

#include "app/icons/icon_grid.h"

namespace mirevale::app {

namespace {

constexpr int kIconTop = 6;     // from the cell's top to the picture
constexpr int kLabelGap = 4;    // from the picture to the label
constexpr int kLabelInset = 3;  // on each side of the label inside the cell
const QColor kSelection(80, 140, 230, 120);
const QColor kSelectionEdge(140, 190, 255, 200);

QRect PictureRect(const IconGrid& grid, QRect cell) {
  // Example: a cell 100 wide with iconSize 48 puts the picture 26 pixels in from the cell's left
  // edge.
  return {cell.x() + (cell.width() - grid.iconSize()) / 2, cell.y() + kIconTop, grid.iconSize(), grid.iconSize()};
}

// The width labels wrap at, kLabelInset narrower on each side.
int LabelWidth(QRect cell) { return cell.width() - 2 * kLabelInset; }

QRect LabelRect(const IconGrid& grid, QRect cell, const QStringList& lines, const QFont& font) {
  QFontMetrics fm(font);
  int w = 0;
  for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
  // Adds 2 pixels of padding on each side, capped at the cell width. A widest line of 60 gives a
  // box 64 wide.
  w = std::min(w + 4, cell.width());
  // QRect::bottom() is the last row inside the picture, so +1 is the first row below it.
  int top = PictureRect(grid, cell).bottom() + 1 + kLabelGap;
  // Two extra rows give one pixel above and below the lines, matching the +1 offset PaintIcon
  // draws them at.
  return {cell.x() + (cell.width() - w) / 2, top, w, fm.height() * int(lines.size()) + 2};
}

}  // namespace

QStringList LabelLines(const QString& label, const QFont& font, int width, bool full) {
  QTextLayout layout(label, font);
  QTextOption option;
  // A long name without spaces still breaks mid-word instead of overflowing the cell.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QList<QPair<int, int>> spans;
  layout.beginLayout();
  // createLine returns an invalid line once the text is used up. Each line is given the full wrap
  // width.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    spans.append({line.textStart(), line.textLength()});
  }
  layout.endLayout();
  QStringList lines;
  // Trimming drops the spaces left at the line breaks.
  for (const auto& [start, length] : spans) lines << label.mid(start, length).trimmed();
  if (!full && lines.size() > 2) {
    // With three or more lines, the second line becomes all text from the second line's start
    // onwards, cut to one line with an ellipsis. A long name then reads as its first line plus
    // "…".
    QString rest = label.mid(spans[1].first).trimmed();
    lines = QStringList{lines[0], QFontMetrics(font).elidedText(rest, Qt::ElideRight, width)};
  }
  // An empty label still gives one line, so the label box has a height.
  if (lines.isEmpty()) lines << QString();
  return lines;
}

QRect IconBox(const IconGrid& grid, QRect cell, const QString& label, const QFont& font, bool full) {
  // The 4-pixel margin matches the selection frame PaintIcon draws around the picture.
  QRect picture = PictureRect(grid, cell).adjusted(-4, -4, 4, 4);
  return picture.united(LabelRect(grid, cell, LabelLines(label, font, LabelWidth(cell), full), font));
}

void PaintIcon(QPainter& p, const IconGrid& grid, QRect cell, const QImage& icon, const QString& label,
               const QFont& font, bool selected) {
  QStringList lines = LabelLines(label, font, LabelWidth(cell), selected);
  QRect text = LabelRect(grid, cell, lines, font);
  QRect picture = PictureRect(grid, cell);
  if (selected) {
    p.setPen(kSelectionEdge);
    p.setBrush(kSelection);
    // The half-pixel inset puts the 1-pixel antialiased edge on pixel centres, inside the
    // rectangle.
    p.drawRoundedRect(QRectF(picture.adjusted(-4, -4, 4, 4)).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.drawRoundedRect(QRectF(text).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  }
  p.drawImage(picture, icon);  // icons are decoded at the device pixel size

  p.setFont(font);
  QFontMetrics fm(font);
  for (int i = 0; i < lines.size(); ++i) {
    // Each line spans the whole cell width and is centred by drawText. The +1 matches the padding
    // row in LabelRect.
    QRect line(cell.x(), text.y() + 1 + i * fm.height(), cell.width(), fm.height());
    // A soft dark rim first, then the text: legible on light and dark scenes.
    p.setPen(QColor(0, 0, 0, 110));
    for (QPoint o : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
      p.drawText(line.translated(o), Qt::AlignHCenter | Qt::AlignTop, lines[i]);
    p.setPen(QColor(0, 0, 0, 200));
    p.drawText(line.translated(1, 1), Qt::AlignHCenter | Qt::AlignTop, lines[i]);
    p.setPen(Qt::white);
    p.drawText(line, Qt::AlignHCenter | Qt::AlignTop, lines[i]);
  }
}

void PaintBand(QPainter& p, QRect band) {
  p.setPen(kSelectionEdge);
  p.setBrush(QColor(80, 140, 230, 60));
  // Normalized, so a band with negative width or height still draws.
  p.drawRect(QRectF(band.normalized()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace mirevale::app
