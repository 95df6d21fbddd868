// Renders the icon's PNG sizes from its SVG at build time, into a hicolor
// theme tree: OUT_DIR/NxN/apps/NAME.png. Usage: render_icon SVG OUT_DIR NAME
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_icon SVG OUT_DIR NAME\n");
    return 2;
  }
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "render_icon: cannot read %s\n", argv[1]);
    return 1;
  }
  // The sizes desktops look for in the hicolor theme.
  for (int n : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString dir = QString("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(n);
    QImage img(n, n, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
    p.end();
    if (!QDir().mkpath(dir) || !img.save(dir + "/" + QString::fromLocal8Bit(argv[3]) + ".png", "PNG")) {
      std::fprintf(stderr, "render_icon: cannot write into %s\n", qPrintable(dir));
      return 1;
    }
  }
  return 0;
}
