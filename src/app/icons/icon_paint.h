// Painting one desktop icon: its picture, its label under it (white with a
// dark shadow, so it reads on any scene) and the selection behind both.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>

namespace mirevale::app {

class IconGrid;

// The label broken into lines of at most `width` pixels: two lines, the
// second cut with an ellipsis, unless `full`.
QStringList LabelLines(const QString& label, const QFont& font, int width, bool full);

// The picture and label of an item in `cell` (its grid rectangle): where
// clicks select it and where its selection is drawn.
QRect IconBox(const IconGrid& grid, QRect cell, const QString& label, const QFont& font, bool full);

void PaintIcon(QPainter& p, const IconGrid& grid, QRect cell, const QImage& icon, const QString& label,
               const QFont& font, bool selected);

// The rubber band of a selection being drawn.
void PaintBand(QPainter& p, QRect band);

}  // namespace mirevale::app
