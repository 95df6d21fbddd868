// The items of the desktop folder as the icon view shows them: label, icon
// picture and what opening one means.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <vector>

namespace mirevale::app {

struct DesktopItem {
  QString fileName;  // the name in the folder: the item's identity
  QString path;
  QString label;     // the file name, or a launcher's own name
  QImage icon;       // square, the grid's icon size
  bool folder = false;
  bool launcher = false;  // a ".desktop" file
  quint64 inode = 0;      // finds an item again after a rename
  QDateTime modified;
  qint64 size = 0;
};

// Pictures larger than this are shown with their type's icon, not a thumbnail.
inline constexpr qint64 kMaxThumbnailBytes = 32 * 1024 * 1024;

// The visible items of `folder` (hidden files left out), folders first, then
// by label in the user's collation. `previous` lends the icons of items that
// did not change, so a rescan decodes only what is new.
std::vector<DesktopItem> ScanDesktopFolder(const QString& folder, int iconPx,
                                           const std::vector<DesktopItem>& previous = {});

// The desktop folder: the XDG desktop directory (user-dirs.dirs), else ~/Desktop.
QString DesktopFolder();

// Makes sure a theme with the usual file-type icons answers when the user's
// theme (or the lack of one outside a desktop environment) has none.
void EnsureIconTheme();

}  // namespace mirevale::app
