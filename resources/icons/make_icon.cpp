// Paints the player's icon (tray and windows) at build time: a round window
// onto a sunset over water. Usage: make_icon OUT.png
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) return 2;
  const int n = 64;
  QImage img(n, n, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath disc;
  disc.addEllipse(QRectF(2, 2, n - 4, n - 4));
  p.setClipPath(disc);

  QLinearGradient sky(0, 0, 0, n);
  sky.setColorAt(0, QColor(30, 44, 110));
  sky.setColorAt(0.55, QColor(230, 120, 110));
  sky.setColorAt(0.56, QColor(40, 70, 120));
  sky.setColorAt(1, QColor(16, 30, 70));
  p.fillRect(img.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 220, 150));
  p.drawEllipse(QRectF(n * 0.5 - 10, n * 0.55 - 10, 20, 20));
  // Its reflection, broken by ripples.
  p.setBrush(QColor(255, 210, 140, 160));
  for (int i = 0; i < 4; ++i) p.drawRect(QRectF(n * 0.5 - 9 + i * 2, n * 0.6 + i * 5, 18 - i * 4, 2));
  p.setClipping(false);
  p.setPen(QPen(QColor(250, 246, 255), 3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(2.5, 2.5, n - 5, n - 5));
  p.end();
  return img.save(argv[1], "PNG") ? 0 : 1;
}
