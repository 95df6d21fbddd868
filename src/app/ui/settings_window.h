// The settings window: banner, the "Animation", "Icons" and "Sound" pages,
// language list, links, autorun and start-up options. Controls carry their
// numeric ids as object names.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QTabWidget;

namespace mirevale::app {

class Player;

class SettingsWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SettingsWindow(Player& player);

  // Sets every text from the string table of the current language; the lists
  // are refilled and keep their selection.
  void ApplyTexts();

  // Updates a control found by id (the player's commands keep the window in
  // step with the menu). Unknown ids are ignored.
  void SetChecked(int id, bool checked);
  void Select(int id, int index);

  template <typename T>
  T* Control(int id) const { return findChild<T*>(QString::number(id)); }

 private:
  void Build();
  void FillList(int id, int firstString, int selected, int count = 3);

  Player& player_;
  QTabWidget* tabs_ = nullptr;
};

}  // namespace mirevale::app
