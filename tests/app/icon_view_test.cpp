// The desktop icons without a display: layout, the folder watch, the places
// file, the picture and what the mouse and keyboard do.
#include "app/icons/icon_view.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "icon_test_support.h"
#include "x_session.h"

namespace mirevale::app {
namespace {

using test::WaitFor;

// The cells named in the tests below, such as (5,2), (6,2) and (7,2), are only reachable because
// this area gives eight columns and three rows; a different size changes every expected cell.
constexpr QSize kArea(800, 330);  // 8 columns, 3 rows

// Each test gets a fresh DesktopFixture, so it has its own temporary folder and PATH. Because
// `icons` is declared after `fx`, it is destroyed first, before the fixture restores PATH and
// XDG_DATA_HOME and removes the folder.
class IconViewTest : public ::testing::Test {
 protected:
  void Make() { icons = std::make_unique<DesktopIcons>(fx.desktop(), fx.places(), kArea, 1.0, true); }

  // Returns (-1,-1) for a name that is not shown, so a missing item fails the comparison instead
  // of dereferencing null.
  QPoint CellOf(const char* name) {
    const DesktopIcons::Icon* i = icons->Find(name);
    return i ? i->cell : QPoint(-1, -1);
  }
  // Precondition: `name` must be shown. Find's result is dereferenced unchecked.
  QPoint Centre(const char* name) { return icons->VisualRect(*icons->Find(name)).center(); }
  // Names come in the order of icons(), and QStringList equality is order-sensitive, so the
  // expected lists in the tests follow that order.
  QStringList Selected() {
    QStringList out;
    for (const auto& i : icons->icons())
      if (i.selected) out << i.item.fileName;
    return out;
  }
  // The local and global positions are the same point. A release passes held=false because no
  // button is down once it has happened. sendEvent delivers synchronously, so the view's state can
  // be checked straight after the call.
  void Mouse(QEvent::Type type, QPoint pos, Qt::KeyboardModifiers mods = {}, bool held = true) {
    QMouseEvent e(type, pos, pos, Qt::LeftButton, held ? Qt::LeftButton : Qt::NoButton, mods);
    QCoreApplication::sendEvent(icons.get(), &e);
  }
  void Click(const char* name, Qt::KeyboardModifiers mods = {}) { ClickAt(Centre(name), mods); }
  void ClickAt(QPoint pos, Qt::KeyboardModifiers mods = {}) {
    Mouse(QEvent::MouseButtonPress, pos, mods);
    Mouse(QEvent::MouseButtonRelease, pos, mods, false);
  }
  // This follows the order in which a double click arrives: press, release, double-click event in
  // place of the second press, then release.
  void DoubleClick(const char* name) {
    Click(name);
    Mouse(QEvent::MouseButtonDblClick, Centre(name));
    Mouse(QEvent::MouseButtonRelease, Centre(name), {}, false);
  }
  // Two moves, through the midpoint and then the target, so the view sees motion before the button
  // comes up at the destination.
  void Drag(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, from);
    Mouse(QEvent::MouseMove, (from + to) / 2);
    Mouse(QEvent::MouseMove, to);
    Mouse(QEvent::MouseButtonRelease, to, {}, false);
  }
  void Key(int key, Qt::KeyboardModifiers mods = {}) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(icons.get(), &e);
  }
  // If the file is missing or not JSON, fromJson yields a null document and this returns an empty
  // object.
  QJsonObject StoredCells() {
    QFile f(fx.places());
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object()["cells"].toObject();
  }

  test::DesktopFixture fx;
  std::unique_ptr<DesktopIcons> icons;
};

// The folder comes first, then the files by name. With three rows, the k-th item lands at (k/3,
// k%3). For example, "report 2.txt" is fourth (k=3) and lands at (1,0). Launchers show their Name
// as the label.
TEST_F(IconViewTest, ItemsFillTheGridColumnByColumnFoldersFirst) {
  Make();
  struct {
    const char* name;
    QPoint cell;
    const char* label;
  } want[] = {{"Projects", {0, 0}, "Projects"},  {"notes.txt", {0, 1}, "notes.txt"},
              {"readme.desktop", {0, 2}, "Read Me"}, {"report 2.txt", {1, 0}, "report 2.txt"},
              {"sunset.png", {1, 1}, "sunset.png"},  {"tool.desktop", {1, 2}, "Tool"}};
  ASSERT_EQ(icons->icons().size(), std::size(want));  // the hidden file is left out
  for (const auto& w : want) {
    EXPECT_EQ(CellOf(w.name), w.cell) << w.name;
    EXPECT_EQ(icons->Find(w.name)->item.label, w.label);
  }
}

TEST_F(IconViewTest, ThePictureShowsIconsAndLabelsInTheirCellsAndNothingElse) {
  Make();
  // Refresh returns the picture when it was rebuilt and null when nothing needs painting.
  const QImage* picture = icons->Refresh();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->size(), kArea);
  EXPECT_EQ(picture->format(), QImage::Format_ARGB32);
  // The thumbnail of the red picture sits at the top of its cell.
  QRect cell = icons->grid().CellRect({1, 1});
  // The colour is compared exactly, with no tolerance.
  QColor thumb = picture->pixelColor(cell.center().x(), cell.top() + 6 + 24);
  EXPECT_EQ(thumb, QColor(255, 0, 0)) << thumb.name(QColor::HexArgb).toStdString();
  // The label under it has white text.
  int white = 0;
  for (int y = cell.top() + 58; y < cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) {
      QRgb c = picture->pixel(x, y);
      white += qAlpha(c) == 255 && qRed(c) > 220 && qGreen(c) > 220 && qBlue(c) > 220;
    }
  EXPECT_GT(white, 0);
  // Empty cells and the space between columns stay fully transparent.
  for (QPoint p : {icons->grid().CellRect({5, 1}).center(), QPoint(cell.right() + 1, cell.top() + 20)})
    EXPECT_EQ(qAlpha(picture->pixel(p)), 0) << p.x() << "," << p.y();
}

// Counting builds: the first Refresh makes 1. Rescans with nothing new or only hidden files add
// none. new.txt makes 2. Forced Refresh(true) makes 3. While hidden, even a forced refresh builds
// nothing. Showing again makes 4.
TEST_F(IconViewTest, ThePictureIsPaintedOnlyWhenSomethingChanged) {
  Make();
  ASSERT_TRUE(icons->Refresh());
  EXPECT_FALSE(icons->Refresh());
  icons->Rescan();  // nothing new
  fx.Write("Desktop/.another-hidden", "x");
  icons->Rescan();
  EXPECT_FALSE(icons->Refresh());
  EXPECT_EQ(icons->pictureBuilds(), 1);
  fx.Write("Desktop/new.txt", "x");
  icons->Rescan();
  EXPECT_TRUE(icons->Refresh());
  EXPECT_TRUE(icons->Refresh(true)) << "a device reset asks for the picture again";
  icons->SetShown(false);
  EXPECT_FALSE(icons->Refresh(true));
  icons->SetShown(true);
  EXPECT_TRUE(icons->Refresh());
  EXPECT_EQ(icons->pictureBuilds(), 4);
}

TEST_F(IconViewTest, TheWatchedFolderShowsAddedRemovedAndRenamedItemsWithinASecond) {
  Make();
  fx.Write("Desktop/added.txt", "x");
  EXPECT_TRUE(WaitFor([&] { return icons->Find("added.txt"); }, 1000));
  // Columns 0 and 1 are full with six items, so the first free cell in filling order is (2,0).
  EXPECT_EQ(CellOf("added.txt"), QPoint(2, 0)) << "the first free cell";

  ASSERT_TRUE(QFile::rename(fx.desktop() + "/notes.txt", fx.desktop() + "/memo.txt"));
  EXPECT_TRUE(WaitFor([&] { return icons->Find("memo.txt"); }, 1000));
  EXPECT_EQ(CellOf("memo.txt"), QPoint(0, 1)) << "a renamed item keeps its cell";
  EXPECT_FALSE(icons->Find("notes.txt"));

  ASSERT_TRUE(QFile::remove(fx.desktop() + "/report 2.txt"));
  EXPECT_TRUE(WaitFor([&] { return !icons->Find("report 2.txt"); }, 1000));
  fx.Write("Desktop/zz.txt", "x");
  EXPECT_TRUE(WaitFor([&] { return icons->Find("zz.txt"); }, 1000));
  // (1,0) is freed by the removal and comes before (2,1) in column order, so zz.txt takes it
  // rather than following added.txt.
  EXPECT_EQ(CellOf("zz.txt"), QPoint(1, 0)) << "the hole the removed item left";
  EXPECT_EQ(CellOf("sunset.png"), QPoint(1, 1)) << "others do not move";

  // The places file follows the renamed item and drops the removed ones.
  QJsonObject stored = StoredCells();
  EXPECT_TRUE(stored.contains("memo.txt"));
  EXPECT_FALSE(stored.contains("notes.txt"));
  EXPECT_FALSE(stored.contains("report 2.txt"));
}

TEST_F(IconViewTest, KeptPlacesAreUsedAndThoseOfVanishedOrUnreachableCellsDropped) {
  // notes.txt and "report 2.txt" ask for the same cell and notes.txt gets it. gone.txt names no
  // file, so (0,0) stays free for Projects. tool.desktop's malformed place is not checked.
  fx.Write("config/desktop-icons.json",
           R"({"cells": {"notes.txt": [5, 2], "gone.txt": [0, 0], "sunset.png": [99, 99],
                         "tool.desktop": ["x", 1], "report 2.txt": [5, 2]}})");
  Make();
  EXPECT_EQ(CellOf("notes.txt"), QPoint(5, 2));
  EXPECT_EQ(CellOf("Projects"), QPoint(0, 0)) << "a vanished item's place is free";
  EXPECT_TRUE(icons->grid().Visible(CellOf("sunset.png"))) << "a place off the screen is not kept";
  EXPECT_NE(CellOf("report 2.txt"), QPoint(5, 2)) << "one item a cell";
  EXPECT_FALSE(StoredCells().contains("gone.txt"));

  // An unreadable places file falls back to the default filling order.
  fx.Write("config/desktop-icons.json", "{not json");
  Make();
  EXPECT_EQ(CellOf("Projects"), QPoint(0, 0));
}

// A monitor's new resolution: the grid is laid out for the new size, icons
// whose cells are gone take free ones, the picture has the new size and
// clicks find the icons where they are now drawn.
TEST_F(IconViewTest, ANewSurfaceSizeLaysTheGridOutAgain) {
  // (7,2) exists only in the eight-column grid, so the narrow resize below must move notes.txt to
  // another cell.
  fx.Write("config/desktop-icons.json", R"({"cells": {"notes.txt": [7, 2]}})");
  Make();
  ASSERT_EQ(CellOf("notes.txt"), QPoint(7, 2));
  ASSERT_TRUE(icons->Refresh());

  const QSize narrow(400, 330);
  icons->Resize(narrow, 1.0);
  EXPECT_LT(icons->grid().columns(), 8);
  QSet<QPoint> cells;
  for (const auto& i : icons->icons()) {
    EXPECT_TRUE(icons->grid().Visible(i.cell)) << i.item.fileName.toStdString();
    cells.insert(i.cell);
  }
  EXPECT_EQ(cells.size(), qsizetype(icons->icons().size())) << "one item a cell";
  EXPECT_EQ(CellOf("Projects"), QPoint(0, 0)) << "icons still on the screen stay";
  const QImage* picture = icons->Refresh();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->size(), narrow);
  // Hit testing uses the new layout: Centre reads VisualRect after the resize.
  Click("notes.txt");
  EXPECT_EQ(Selected(), QStringList{"notes.txt"});

  // Twice the pixels at scale 2: the same grid, a picture of device pixels.
  const QPoint before = CellOf("notes.txt");
  // Logical size stays 400x330 at scale 2, so columns and cells are unchanged while the picture is
  // 800x660 device pixels.
  icons->Resize(narrow * 2, 2.0);
  EXPECT_EQ(CellOf("notes.txt"), before);
  picture = icons->Refresh();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->size(), narrow * 2);
}

TEST_F(IconViewTest, ClicksModifiersRubberBandAndArrowsSelect) {
  Make();
  Click("notes.txt");
  EXPECT_EQ(Selected(), QStringList({"notes.txt"}));
  Click("sunset.png", Qt::ControlModifier);
  EXPECT_EQ(Selected(), QStringList({"notes.txt", "sunset.png"}));
  // Shift spans from the last clicked item, sunset.png at index 4, to readme.desktop at index 2.
  // That takes indices 2 through 4 and drops notes.txt.
  Click("readme.desktop", Qt::ShiftModifier);  // from (1,1) back to (0,2), in filling order
  EXPECT_EQ(Selected(), QStringList({"readme.desktop", "report 2.txt", "sunset.png"}));
  Click("report 2.txt", Qt::ControlModifier);
  EXPECT_EQ(Selected(), QStringList({"readme.desktop", "sunset.png"}));
  ClickAt(icons->grid().CellRect({6, 1}).center());
  EXPECT_TRUE(Selected().isEmpty()) << "a click on the bare desktop clears the selection";

  // A band from the empty cell (2,0) to the middle of (1,1) takes (1,0) and (1,1).
  QRect from = icons->grid().CellRect({2, 0});
  // The band only partly covers (1,1) and still selects it.
  Drag(from.center(), icons->grid().CellRect({1, 1}).center());
  EXPECT_EQ(Selected(), QStringList({"report 2.txt", "sunset.png"}));

  Click("notes.txt");
  // From notes.txt at (0,1): Down reaches (0,2), Right reaches (1,2), and Shift+Up adds (1,1).
  // Each plain arrow replaces the selection.
  Key(Qt::Key_Down);
  EXPECT_EQ(Selected(), QStringList({"readme.desktop"}));
  Key(Qt::Key_Right);
  EXPECT_EQ(Selected(), QStringList({"tool.desktop"}));
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), QStringList({"sunset.png", "tool.desktop"}));
  Key(Qt::Key_Escape);
  EXPECT_TRUE(Selected().isEmpty());
}

TEST_F(IconViewTest, DraggingMovesIconsToFreeCellsAndTheirPlacesSurviveARestart) {
  Make();
  const QStringList before = QDir(fx.desktop()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  Drag(Centre("notes.txt"), icons->grid().CellRect({6, 2}).center());
  EXPECT_EQ(CellOf("notes.txt"), QPoint(6, 2));
  // Onto a taken cell: the nearest free one.
  Drag(Centre("sunset.png"), icons->grid().CellRect({6, 2}).center());
  QPoint sunset = CellOf("sunset.png");
  EXPECT_NE(sunset, QPoint(6, 2));
  EXPECT_EQ((sunset - QPoint(6, 2)).manhattanLength(), 1);
  // Two selected items move together.
  Click("Projects");
  Click("report 2.txt", Qt::ControlModifier);
  // Projects at (0,0) and "report 2.txt" at (1,0) move by the same offset (+3,0), landing on (3,0)
  // and (4,0).
  Drag(Centre("Projects"), icons->grid().CellRect({3, 0}).center());
  EXPECT_EQ(CellOf("Projects"), QPoint(3, 0));
  EXPECT_EQ(CellOf("report 2.txt"), QPoint(4, 0));

  // The old instance is destroyed before the new one reads the places file, so the new one sees
  // exactly what was stored.
  icons.reset();
  Make();
  EXPECT_EQ(CellOf("notes.txt"), QPoint(6, 2));
  EXPECT_EQ(CellOf("sunset.png"), sunset);
  EXPECT_EQ(CellOf("Projects"), QPoint(3, 0));
  // Nothing done here touched a file.
  EXPECT_EQ(QDir(fx.desktop()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

TEST_F(IconViewTest, OpeningUsesTheDefaultOpenerAndRunsOnlyExecutableLaunchers) {
  Make();
  DoubleClick("notes.txt");
  DoubleClick("Projects");
  Click("tool.desktop");
  // Return opens the selected launcher just as a double click does. %F with no file expands to
  // nothing, so tool gets only its two fixed arguments, the quoted one kept whole.
  Key(Qt::Key_Return);
  DoubleClick("readme.desktop");
  auto lines = [&](const char* name) { return fx.Record(name).count('\n'); };
  // Programs start asynchronously, so the test waits. Exact line counts also catch an extra run,
  // such as readme's --must-not-run reaching tool.
  ASSERT_TRUE(WaitFor([&] { return lines("xdg-open") == 2 && lines("tool") == 1 && lines("editor") == 1; }, 5000))
      << fx.Record("xdg-open").toStdString() << fx.Record("tool").toStdString() << fx.Record("editor").toStdString();
  EXPECT_TRUE(fx.Record("xdg-open").contains("[" + fx.desktop() + "/notes.txt]\n"));
  EXPECT_TRUE(fx.Record("xdg-open").contains("[" + fx.desktop() + "/Projects]\n"));
  EXPECT_EQ(fx.Record("tool"), "[--start][two words]\n");
  EXPECT_EQ(fx.Record("editor"), "[--edit][" + fx.desktop() + "/readme.desktop]\n")
      << "a launcher not marked executable opens as text";
}

}  // namespace
}  // namespace mirevale::app
