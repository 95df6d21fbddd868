// The desktop icons the player draws over the scene: the items of the desktop
// folder on a desktop's grid, painted into a picture whenever something
// changed, and the mouse and keyboard of the main surface (sent to this
// object as QMouseEvent and QKeyEvent) acting on them (select, rubber band,
// move, open). Nothing here deletes, renames or moves a
// file; moved icons keep their cells in the player's settings folder.
#pragma once

#include <QFileSystemWatcher>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <optional>
#include <vector>

#include "app/icons/icon_grid.h"
#include "app/icons/icon_items.h"
#include "app/icons/icon_places.h"

class QMouseEvent;
class QKeyEvent;

namespace mirevale::app {

// The overlay as the player's commands see it.
class DesktopIconView {
 public:
  virtual ~DesktopIconView() = default;
  virtual bool IsShown() const = 0;
  virtual void SetShown(bool shown) = 0;
};

// How soon after a change in the folder it is read again: changes come in
// bursts (a copy, an editor saving), one rescan covers them.
inline constexpr int kRescanDelayMs = 150;

class DesktopIcons : public QObject, public DesktopIconView {
  Q_OBJECT
 public:
  // Icons of `folder` over a surface of `pixels` device pixels, `scale` of
  // them per logical pixel. Cells are kept in `placesPath`.
  DesktopIcons(const QString& folder, const QString& placesPath, QSize pixels, double scale, bool shown);
  ~DesktopIcons() override;

  bool IsShown() const override { return shown_; }
  void SetShown(bool shown) override;

  // While shown: paints the picture again when anything changed since the
  // last one, or when `force`, and returns it (A8R8G8B8, not premultiplied,
  // the window's size in pixels); otherwise null.
  const QImage* Refresh(bool force = false);
  // How many pictures were painted so far.
  long pictureBuilds() const { return builds_; }

  // Reads the folder again now (the watcher does this by itself).
  void Rescan();
  // The surface has a new size: the grid is laid out again, and icons whose
  // cells are gone take free ones, as at start.
  void Resize(QSize pixels, double scale);

  struct Icon {
    DesktopItem item;
    QPoint cell;
    bool selected = false;
  };
  const std::vector<Icon>& icons() const { return icons_; }
  const Icon* Find(const QString& fileName) const;
  // Where an item's picture and label are, in the surface's logical pixels.
  QRect VisualRect(const Icon& icon) const;
  const IconGrid& grid() const { return grid_; }
  const QString& folder() const { return folder_; }

 signals:
  // Something changed: the next frame brings a new picture.
  void Changed();

 protected:
  // Mouse and key events of the main surface, in its logical pixels; true
  // for a key the icons took.
  bool event(QEvent* event) override;

 private:
  void Place(std::vector<DesktopItem> items, bool first);
  void KeepPlaces();
  void Touch();
  void Paint();
  Icon* At(QPoint pos);

  void Press(QMouseEvent* e);
  void Move(QMouseEvent* e);
  void Release(QMouseEvent* e);
  void DoubleClick(QMouseEvent* e);
  bool Key(QKeyEvent* e);
  void Drop(QPoint delta);
  void SelectOnly(Icon* icon);
  void SelectRange(Icon* from, Icon* to);
  void Open(const std::vector<const Icon*>& which);
  Icon* Neighbour(const Icon& from, int key);

  QString folder_;
  IconPlaces places_;
  QSize pixels_;
  double scale_;
  IconGrid grid_;
  bool shown_;
  std::vector<Icon> icons_;

  QFileSystemWatcher watcher_;
  QTimer rescanTimer_;

  // Input state.
  QString anchor_;  // the item a Shift-click or arrow key starts from
  std::optional<QPoint> pressPos_;
  QString pressedItem;
  bool dragging_ = false;
  QPoint dragDelta_;
  std::optional<QRect> band_;
  std::vector<QString> bandBase_;  // selected before a Ctrl rubber band

  bool dirty_ = true;
  long builds_ = 0;
  QImage canvas_, picture_;
};

}  // namespace mirevale::app
