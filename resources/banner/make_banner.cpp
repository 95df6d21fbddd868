// Paints the settings window's banner (a JPEG) at build time: a dusk sky over
// layered hills with the product name. Usage: make_banner OUT.jpg
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QImage>
#include <cmath>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) return 2;
  // As wide as the settings window, which is sized to hold its German texts.
  const int w = 460, h = 88;
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0, QColor(18, 32, 74));
  sky.setColorAt(0.6, QColor(92, 70, 140));
  sky.setColorAt(1, QColor(236, 150, 120));
  p.fillRect(img.rect(), sky);

  // A low sun behind the hills.
  QRadialGradient sun(w * 0.78, h * 0.78, 42);
  sun.setColorAt(0, QColor(255, 236, 190));
  sun.setColorAt(0.35, QColor(255, 200, 140, 200));
  sun.setColorAt(1, QColor(255, 160, 120, 0));
  p.fillRect(img.rect(), sun);

  const QColor hills[] = {QColor(70, 52, 110), QColor(44, 36, 86), QColor(24, 22, 56)};
  for (int layer = 0; layer < 3; ++layer) {
    QPainterPath path;
    path.moveTo(0, h);
    for (int x = 0; x <= w; x += 3) {
      double y = h * (0.62 + 0.12 * layer) +
                 6 * std::sin(x * (0.018 + 0.007 * layer) + layer * 1.7) +
                 3 * std::sin(x * 0.051 + layer);
      path.lineTo(x, y);
    }
    path.lineTo(w, h);
    path.closeSubpath();
    p.fillPath(path, hills[layer]);
  }

  // A few stars.
  p.setPen(Qt::NoPen);
  unsigned s = 12345;
  for (int i = 0; i < 40; ++i) {
    s = s * 214013 + 2531011;
    int x = int((s >> 16) % w);
    s = s * 214013 + 2531011;
    int y = int((s >> 16) % (h / 2));
    p.setBrush(QColor(255, 255, 255, 90 + int((s >> 8) % 140)));
    p.drawEllipse(QPointF(x, y), 0.8, 0.8);
  }

  QFont font("DejaVu Sans", 22, QFont::Bold);
  p.setFont(font);
  p.setPen(QColor(0, 0, 0, 90));
  p.drawText(QRect(18, 10, w, 40), Qt::AlignLeft | Qt::AlignVCenter, "Mirevale");
  p.setPen(QColor(250, 246, 255));
  p.drawText(QRect(16, 8, w, 40), Qt::AlignLeft | Qt::AlignVCenter, "Mirevale");
  p.end();
  return img.save(argv[1], "JPG", 92) ? 0 : 1;
}
