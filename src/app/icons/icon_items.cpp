/*
 * Scans the desktop folder into DesktopItems with labels and square icon pictures. An entry is
 * reused from the previous scan when its name, time, size and icon width match. Otherwise its name
 * and icon come from its .desktop file, or it gets a type icon or thumbnail. Folders sort first,
 * then labels in numeric, case-insensitive order.
 */
#include "app/icons/icon_items.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QIcon>
#include <QImageReader>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QStandardPaths>
#include <algorithm>
#include <sys/stat.h>

#include "app/icons/icon_desktop_entry.h"

namespace mirevale::app {

namespace {

QImage Square(const QImage& picture, int px) {
  QImage out(px, px, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  // A null picture gives a fully transparent square, so every item still has an icon of the grid's
  // size.
  if (picture.isNull()) return out;
  QImage scaled = picture.scaled(px, px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter p(&out);
  // Centred: a 48x24 picture in a 48 px square is drawn at y = 12.
  p.drawImage((px - scaled.width()) / 2, (px - scaled.height()) / 2, scaled);
  return out;
}

QImage FromIcon(const QIcon& icon, int px) { return Square(icon.pixmap(px, px).toImage(), px); }

// A small picture of a picture file, decoded at about the size it is shown.
QImage Thumbnail(const QString& path, int px) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return {};
  // expandedTo(1, 1) keeps a very thin picture from scaling to a side of zero.
  reader.setScaledSize(size.scaled(px, px, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  QImage picture = reader.read();
  if (picture.isNull()) return {};
  // A thin frame keeps a dark or light picture apart from the scene.
  QImage out = Square(picture, px);
  QPainter p(&out);
  QRect r((px - reader.scaledSize().width()) / 2, (px - reader.scaledSize().height()) / 2,
          reader.scaledSize().width(), reader.scaledSize().height());
  p.setPen(QColor(255, 255, 255, 200));
  // adjusted(0, 0, -1, -1) keeps the one-pixel outline inside the picture's rectangle.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  return out;
}

QImage LauncherIcon(const QString& name, int px) {
  // An absolute Icon path is read directly; if that read fails, the name goes on to the theme
  // lookup.
  if (QDir::isAbsolutePath(name)) {
    QImageReader reader(name);
    if (reader.size().isValid()) reader.setScaledSize(reader.size().scaled(px, px, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (!picture.isNull()) return Square(picture, px);
  }
  QIcon icon = QIcon::fromTheme(name, QIcon::fromTheme("application-x-executable"));
  return FromIcon(icon, px);
}

QImage TypeIcon(const QFileInfo& info, int px) {
  static const QMimeDatabase mimes;
  static const QFileIconProvider provider;
  if (info.isDir()) return FromIcon(QIcon::fromTheme("folder", provider.icon(QFileIconProvider::Folder)), px);
  QMimeType mime = mimes.mimeTypeForFile(info);
  // Only image types up to kMaxThumbnailBytes are decoded; a failed thumbnail falls back to the
  // type icon.
  if (mime.name().startsWith("image/") && info.size() <= kMaxThumbnailBytes) {
    QImage thumb = Thumbnail(info.filePath(), px);
    if (!thumb.isNull()) return thumb;
  }
  QIcon fallback = QIcon::fromTheme(mime.genericIconName(), provider.icon(QFileIconProvider::File));
  // The type's own icon is tried first, then its generic icon, then the provider's plain file
  // icon.
  return FromIcon(QIcon::fromTheme(mime.iconName(), fallback), px);
}

quint64 Inode(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

}  // namespace

std::vector<DesktopItem> ScanDesktopFolder(const QString& folder, int iconPx, const std::vector<DesktopItem>& previous) {
  std::vector<DesktopItem> items;
  const QString locale = QLocale().name();
  QDir dir(folder);
  // QDir::Hidden is not in the filter, so dot files are left out; System adds special files such
  // as sockets and broken links.
  for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
    DesktopItem item;
    item.fileName = info.fileName();
    item.path = info.filePath();
    item.label = item.fileName;
    item.folder = info.isDir();
    item.inode = Inode(item.path);
    item.modified = info.lastModified();
    item.size = info.size();
    item.launcher = !item.folder && item.fileName.endsWith(".desktop");

    auto same = std::find_if(previous.begin(), previous.end(), [&](const DesktopItem& p) {
      // Matching on icon width makes a change of scale decode every icon again.
      return p.fileName == item.fileName && p.modified == item.modified && p.size == item.size &&
             p.icon.width() == iconPx;
    });
    if (same != previous.end()) {
      items.push_back(*same);
      continue;
    }
    std::optional<DesktopEntry> entry;
    // Bigger files are not read and get a type icon. Reading one byte past the limit lets
    // ParseDesktopEntry reject a file that grew after the size check.
    if (item.launcher && info.size() <= kMaxDesktopEntryBytes) {
      QFile f(item.path);
      if (f.open(QIODevice::ReadOnly)) entry = ParseDesktopEntry(f.read(kMaxDesktopEntryBytes + 1), locale);
    }
    if (entry) {
      item.label = entry->name;
      item.icon = LauncherIcon(entry->icon, iconPx);
    } else {
      item.icon = TypeIcon(info, iconPx);
    }
    items.push_back(std::move(item));
  }
  QCollator collator;
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(items.begin(), items.end(), [&](const DesktopItem& a, const DesktopItem& b) {
    // stable_sort keeps the directory's order for labels the collator holds equal.
    if (a.folder != b.folder) return a.folder;
    return collator.compare(a.label, b.label) < 0;
  });
  return items;
}

QString DesktopFolder() {
  // Qt reads the same user-dirs.dirs that xdg-user-dir does, with the same
  // ~/Desktop fallback, without starting a program.
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void EnsureIconTheme() {
  if (QIcon::hasThemeIcon("text-x-generic") && QIcon::hasThemeIcon("folder")) return;
  for (const char* theme : {"Adwaita", "breeze", "Papirus", "elementary", "gnome", "oxygen", "Tango"}) {
    for (const QString& base : QIcon::themeSearchPaths()) {
      if (!QFile::exists(base + "/" + theme + "/index.theme")) continue;
      QIcon::setFallbackThemeName(theme);
      // The first installed theme becomes the fallback. It also becomes the theme when none is set
      // or the current one has no folder icon.
      if (QIcon::themeName().isEmpty() || !QIcon::hasThemeIcon("folder")) QIcon::setThemeName(theme);
      return;
    }
  }
}

}  // namespace mirevale::app
