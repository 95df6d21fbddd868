/*
 * Keeps the desktop folder's items on an IconGrid and turns mouse and keyboard input into
 * selection, moves and launches. Items come from ScanDesktopFolder at construction and after each
 * Rescan, which the folder watcher triggers through a single-shot timer. Place gives each item a
 * cell: its previous cell, then its saved place, then the first free one. KeepPlaces then mirrors
 * every cell into IconPlaces. Any visible change goes through Touch, which marks the picture dirty
 * and emits Changed. Refresh repaints only while shown. Input state (pressPos_, band_, dragging_,
 * anchor_) lives between Press, Move and Release.
 */
#include "app/icons/icon_view.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <algorithm>

#include "app/icons/icon_launch.h"
#include "app/icons/icon_paint.h"
#include "app/player_log.h"

namespace mirevale::app {

namespace {

// Cells in the order a desktop fills them: column by column.
bool CellBefore(QPoint a, QPoint b) { return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y(); }

}  // namespace

// The grid works in logical pixels: 3840x2160 at scale 2 gives a 1920x1080 grid. A scale of 0 or
// less is taken as 1, so the divisions stay defined.
DesktopIcons::DesktopIcons(const QString& folder, const QString& placesPath, QSize pixels, double scale, bool shown)
    : folder_(folder),
      places_(placesPath),
      pixels_(pixels),
      scale_(scale > 0 ? scale : 1.0),
      grid_(QSize(int(pixels.width() / scale_), int(pixels.height() / scale_))),
      shown_(shown) {
  EnsureIconTheme();
  places_.Load();
  // Pictures are made at iconSize times the scale in device pixels, so they are sharp on
  // high-density screens.
  Place(ScanDesktopFolder(folder_, int(grid_.iconSize() * scale_)), true);
  if (!QFileInfo(folder_).isDir())
    Say(gfx::LogLevel::Warning, "the desktop folder " + folder_.toStdString() + " does not exist; no desktop icons");
  watcher_.addPath(folder_);
  rescanTimer_.setSingleShot(true);
  rescanTimer_.setInterval(kRescanDelayMs);
  // Each change restarts the single-shot timer, so a burst of changes ends in one Rescan
  // kRescanDelayMs after its last event.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, &rescanTimer_, qOverload<>(&QTimer::start));
  connect(&rescanTimer_, &QTimer::timeout, this, &DesktopIcons::Rescan);
}

DesktopIcons::~DesktopIcons() = default;

void DesktopIcons::SetShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  // A press, drag or band begun before a show or hide does not carry over.
  pressPos_.reset();
  dragging_ = false;
  band_.reset();
  Touch();
}

void DesktopIcons::Touch() {
  dirty_ = true;
  emit Changed();
}

const QImage* DesktopIcons::Refresh(bool force) {
  // Returns null when hidden or unchanged. The returned picture_ stays as it is until the next
  // Paint.
  if (!shown_ || !(dirty_ || force)) return nullptr;
  Paint();
  dirty_ = false;
  ++builds_;
  return &picture_;
}

const DesktopIcons::Icon* DesktopIcons::Find(const QString& fileName) const {
  auto it = std::find_if(icons_.begin(), icons_.end(), [&](const Icon& i) { return i.item.fileName == fileName; });
  return it == icons_.end() ? nullptr : &*it;
}

QRect DesktopIcons::VisualRect(const Icon& icon) const {
  return IconBox(grid_, grid_.CellRect(icon.cell), icon.item.label, QGuiApplication::font(), icon.selected);
}

// [SECTION] Folder and places

void DesktopIcons::Rescan() {
  // Watches the folder again whenever it exists but is not watched, for example when it was
  // created after start.
  if (!watcher_.directories().contains(folder_) && QFileInfo(folder_).isDir()) watcher_.addPath(folder_);
  std::vector<DesktopItem> previous;
  previous.reserve(icons_.size());
  for (const Icon& i : icons_) previous.push_back(i.item);
  Place(ScanDesktopFolder(folder_, int(grid_.iconSize() * scale_), previous), false);
}

void DesktopIcons::Resize(QSize pixels, double scale) {
  if (scale <= 0) scale = 1.0;
  // Same size and scale: nothing to lay out.
  if (pixels == pixels_ && scale == scale_) return;
  const bool rescaled = scale != scale_;
  pixels_ = pixels;
  scale_ = scale;
  grid_ = IconGrid(QSize(int(pixels.width() / scale_), int(pixels.height() / scale_)));
  pressPos_.reset();
  dragging_ = false;
  band_.reset();
  QSet<QPoint> taken;
  // Icons whose cell is still on the new grid keep it first. Only then do the others take free
  // cells, in icons_ order, so none lands on a kept cell.
  for (const Icon& i : icons_)
    if (grid_.Visible(i.cell)) taken.insert(i.cell);
  for (Icon& i : icons_) {
    if (grid_.Visible(i.cell)) continue;
    i.cell = grid_.FirstFree(taken);
    taken.insert(i.cell);
  }
  KeepPlaces();
  // Pictures of the items are made for the scale they are shown at.
  if (rescaled) Rescan();
  Touch();
}

// Items that were here keep their cell and selection, also under a new name
// (the same file seen again by its inode); kept places come next; new items
// take the first free cell.
void DesktopIcons::Place(std::vector<DesktopItem> items, bool first) {
  std::vector<Icon> old = std::move(icons_);
  icons_.clear();
  QSet<QString> names;
  for (const DesktopItem& item : items) names.insert(item.fileName);

  QSet<QPoint> taken;
  std::vector<bool> placed(items.size(), false);
  for (size_t i = 0; i < items.size(); ++i) {
    // A match is either the same file name, or the same nonzero inode whose old name is gone from
    // this scan. So renaming a.txt to b.txt keeps its cell; an inode of 0 matches nothing.
    auto same = std::find_if(old.begin(), old.end(), [&](const Icon& o) {
      return o.item.fileName == items[i].fileName ||
             (items[i].inode != 0 && o.item.inode == items[i].inode && !names.contains(o.item.fileName));
    });
    Icon icon{items[i], {}, false};
    // When the old cell was already claimed by another item, this item falls through to its saved
    // place or a free cell.
    if (same != old.end() && !taken.contains(same->cell)) {
      icon.cell = same->cell;
      icon.selected = same->selected;
      // Shift-click and arrow keys still start from the renamed item.
      if (same->item.fileName != items[i].fileName && anchor_ == same->item.fileName) anchor_ = items[i].fileName;
      placed[i] = true;
      taken.insert(icon.cell);
    }
    icons_.push_back(std::move(icon));
  }
  // Kept places of items this view has not placed yet.
  for (size_t i = 0; i < icons_.size(); ++i) {
    if (placed[i]) continue;
    auto k = places_.cells().constFind(icons_[i].item.fileName);
    // A saved place counts only if it is on the current grid and still free.
    if (k == places_.cells().cend() || !grid_.Visible(*k) || taken.contains(*k)) continue;
    icons_[i].cell = *k;
    placed[i] = true;
    taken.insert(*k);
  }
  for (size_t i = 0; i < icons_.size(); ++i) {
    if (placed[i]) continue;
    icons_[i].cell = grid_.FirstFree(taken);
    taken.insert(icons_[i].cell);
  }
  // A first scan that finds nothing keeps the places file, so a missing or empty folder at start
  // does not erase saved places.
  if (!first || !icons_.empty()) KeepPlaces();
  // A rescan that finds nothing new (a hidden file came and went) paints nothing.
  auto same = [](const Icon& a, const Icon& b) {
    return a.item.fileName == b.item.fileName && a.item.label == b.item.label && a.cell == b.cell &&
           a.selected == b.selected && a.item.icon.cacheKey() == b.item.icon.cacheKey();
  };
  // The four-iterator std::equal also compares counts, so an added or removed item repaints. The
  // cache key catches a changed picture.
  if (!std::equal(old.begin(), old.end(), icons_.begin(), icons_.end(), same)) Touch();
}

// The places file follows every item's cell, so that a restart, or an item
// added before others, moves nothing; places of vanished items go.
void DesktopIcons::KeepPlaces() {
  // Built from scratch so names of vanished items drop out. The file is written only when the map
  // differs.
  IconPlaces now(places_.path());
  for (const Icon& i : icons_) now.Set(i.item.fileName, i.cell);
  if (now.cells() == places_.cells()) return;
  places_ = std::move(now);
  if (!places_.Save())
    Say(gfx::LogLevel::Warning, "cannot write the desktop icon places to " + places_.path().toStdString());
}

// [SECTION] Painting

void DesktopIcons::Paint() {
  // The canvas is reallocated only on a size or scale change. Its device pixel ratio lets the
  // painter work in the grid's logical pixels.
  if (canvas_.size() != pixels_ || canvas_.devicePixelRatio() != scale_) {
    canvas_ = QImage(pixels_, QImage::Format_ARGB32_Premultiplied);
    canvas_.setDevicePixelRatio(scale_);
  }
  canvas_.fill(Qt::transparent);
  {
    QPainter p(&canvas_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = QGuiApplication::font();
    for (const Icon& i : icons_) {
      QRect cell = grid_.CellRect(i.cell);
      // A dragged item is drawn twice: faintly at its own cell, then at 0.8 opacity moved by
      // dragDelta_.
      if (dragging_ && i.selected) {
        p.setOpacity(0.35);
        PaintIcon(p, grid_, cell, i.item.icon, i.item.label, font, true);
        p.setOpacity(0.8);
        cell.translate(dragDelta_);
      }
      PaintIcon(p, grid_, cell, i.item.icon, i.item.label, font, i.selected);
      p.setOpacity(1.0);
    }
    if (band_) PaintBand(p, *band_);
  }
  // The overlay blends with straight alpha.
  picture_ = canvas_.convertToFormat(QImage::Format_ARGB32);
}

// [SECTION] Input

DesktopIcons::Icon* DesktopIcons::At(QPoint pos) {
  // The last painted lies on top.
  for (auto it = icons_.rbegin(); it != icons_.rend(); ++it)
    if (VisualRect(*it).contains(pos)) return &*it;
  return nullptr;
}

// Mouse events return false, leaving them to other handlers; keys report whether Key used them.
// While hidden, input is ignored.
bool DesktopIcons::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (shown_) Press(static_cast<QMouseEvent*>(event));
      return false;
    case QEvent::MouseMove:
      if (shown_) Move(static_cast<QMouseEvent*>(event));
      return false;
    case QEvent::MouseButtonRelease:
      if (shown_) Release(static_cast<QMouseEvent*>(event));
      return false;
    case QEvent::MouseButtonDblClick:
      if (shown_) DoubleClick(static_cast<QMouseEvent*>(event));
      return false;
    case QEvent::KeyPress: return shown_ && Key(static_cast<QKeyEvent*>(event));
    default: return QObject::event(event);
  }
}

void DesktopIcons::SelectOnly(Icon* icon) {
  // A null icon clears the selection and leaves the anchor where it was.
  for (Icon& i : icons_) i.selected = &i == icon;
  if (icon) anchor_ = icon->item.fileName;
}

void DesktopIcons::SelectRange(Icon* from, Icon* to) {
  QPoint a = from->cell, b = to->cell;
  if (CellBefore(b, a)) std::swap(a, b);
  // The range is inclusive, in column order. From (0,3) to (1,1) it selects column 0 from row 3
  // down, plus rows 0 and 1 of column 1.
  for (Icon& i : icons_) i.selected = !CellBefore(i.cell, a) && !CellBefore(b, i.cell);
}

void DesktopIcons::Press(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  QPoint pos = e->position().toPoint();
  Icon* hit = At(pos);
  Qt::KeyboardModifiers mods = e->modifiers();
  pressPos_ = pos;
  // Kept by name so Release can find the item again.
  pressedItem = hit ? hit->item.fileName : QString();
  dragging_ = false;
  if (!hit) {
    // Ctrl or Shift keeps the current selection. bandBase_ records what the band adds to.
    if (!(mods & (Qt::ControlModifier | Qt::ShiftModifier))) SelectOnly(nullptr);
    bandBase_.clear();
    for (const Icon& i : icons_)
      if (i.selected) bandBase_.push_back(i.item.fileName);
    band_ = QRect(pos, pos);
  } else if (mods & Qt::ShiftModifier) {
    const Icon* anchor = Find(anchor_);
    // Without an anchor, the range is just the clicked item.
    SelectRange(anchor ? const_cast<Icon*>(anchor) : hit, hit);
  } else if (mods & Qt::ControlModifier) {
    hit->selected = !hit->selected;
    anchor_ = hit->item.fileName;
  } else if (!hit->selected) {
    SelectOnly(hit);
  }
  Touch();
}

void DesktopIcons::Move(QMouseEvent* e) {
  if (!pressPos_ || !(e->buttons() & Qt::LeftButton)) return;
  QPoint pos = e->position().toPoint();
  if (band_) {
    band_ = QRect(*pressPos_, pos).normalized();
    for (Icon& i : icons_) {
      bool before = std::find(bandBase_.begin(), bandBase_.end(), i.item.fileName) != bandBase_.end();
      // While the band moves, the selection is the base plus every item it touches, so items the
      // band leaves are deselected again.
      i.selected = before || band_->intersects(VisualRect(i));
    }
    Touch();
    return;
  }
  if (pressedItem.isEmpty()) return;
  // Movement shorter than the platform's drag distance (Manhattan length) is not a drag. Once
  // dragging, the threshold no longer applies.
  if (!dragging_ && (pos - *pressPos_).manhattanLength() < QGuiApplication::styleHints()->startDragDistance()) return;
  dragging_ = true;
  dragDelta_ = pos - *pressPos_;
  Touch();
}

void DesktopIcons::Release(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !pressPos_) return;
  if (dragging_) {
    Drop(e->position().toPoint() - *pressPos_);
  } else if (!band_ && !pressedItem.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
    // A plain click on one of several selected items selects just that one.
    for (Icon& i : icons_)
      if (i.item.fileName == pressedItem) SelectOnly(&i);
  }
  pressPos_.reset();
  dragging_ = false;
  band_.reset();
  Touch();
}

// The moved items land on the cells nearest to where they were dropped, in
// the order a desktop fills cells; an item finding its cell taken goes to the
// nearest free one.
void DesktopIcons::Drop(QPoint delta) {
  // Unselected items hold their cells.
  QSet<QPoint> taken;
  std::vector<Icon*> moving;
  for (Icon& i : icons_) {
    if (i.selected) moving.push_back(&i);
    else taken.insert(i.cell);
  }
  // Moving items are handled in column order, so earlier ones claim their targets first.
  std::sort(moving.begin(), moving.end(), [](Icon* a, Icon* b) { return CellBefore(a->cell, b->cell); });
  for (Icon* i : moving) {
    // Each item aims at the cell nearest its own cell's centre moved by the drag.
    QPoint target = grid_.NearestCell(grid_.CellRect(i->cell).center() + delta);
    i->cell = grid_.NearestFree(target, taken);
    taken.insert(i->cell);
  }
  KeepPlaces();
}

void DesktopIcons::DoubleClick(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (const Icon* hit = At(e->position().toPoint())) Open({hit});
}

DesktopIcons::Icon* DesktopIcons::Neighbour(const Icon& from, int key) {
  Icon* best = nullptr;
  long bestScore = 0;
  for (Icon& i : icons_) {
    // Four branches turn d into distance along the arrow and offset across it; any other key
    // returns null.
    QPoint d = i.cell - from.cell;
    int along = 0, across = 0;
    switch (key) {
      case Qt::Key_Left: along = -d.x(), across = d.y(); break;
      case Qt::Key_Right: along = d.x(), across = d.y(); break;
      case Qt::Key_Up: along = -d.y(), across = d.x(); break;
      case Qt::Key_Down: along = d.y(), across = d.x(); break;
      default: return nullptr;
    }
    // Only items strictly ahead in the arrow's direction count.
    if (along <= 0) continue;
    // Staying in the same row or column counts for more than being close.
    long score = long(across) * across * 1000 + along;
    if (!best || score < bestScore) best = &i, bestScore = score;
  }
  return best;
}

bool DesktopIcons::Key(QKeyEvent* e) {
  const int key = e->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    std::vector<const Icon*> selected;
    for (const Icon& i : icons_)
      if (i.selected) selected.push_back(&i);
    Open(selected);
    return true;
  }
  if (key == Qt::Key_Escape) {
    SelectOnly(nullptr);
    Touch();
    return true;
  }
  if (key == Qt::Key_A && e->modifiers() & Qt::ControlModifier) {
    for (Icon& i : icons_) i.selected = true;
    Touch();
    return true;
  }
  if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) return false;
  // Arrow keys are still consumed when there are no icons.
  if (icons_.empty()) return true;
  Icon* from = const_cast<Icon*>(Find(anchor_));
  Icon* to = nullptr;
  if (!from) {
    // With no anchor, an arrow selects the first item in column order.
    to = &*std::min_element(icons_.begin(), icons_.end(),
                            [](const Icon& a, const Icon& b) { return CellBefore(a.cell, b.cell); });
  } else {
    to = Neighbour(*from, key);
    if (!to) return true;
  }
  // Shift extends the selection and moves the anchor. Without a prior anchor, it selects only.
  if (from && (e->modifiers() & Qt::ShiftModifier)) {
    to->selected = true;
    anchor_ = to->item.fileName;
  } else {
    SelectOnly(to);
  }
  Touch();
  return true;
}

void DesktopIcons::Open(const std::vector<const Icon*>& which) {
  // Items open one by one; a failure is logged and the rest are still tried.
  for (const Icon* i : which) {
    QString error;
    if (!OpenDesktopItem(i->item.path, &error))
      Say(gfx::LogLevel::Error, "cannot open " + i->item.path.toStdString() + ": " + error.toStdString());
  }
}

}  // namespace mirevale::app
