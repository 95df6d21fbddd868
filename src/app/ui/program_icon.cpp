/*
 * Collects every PNG under the embedded icon folder, subfolders included, into one icon of many
 * sizes.
 */
#include "app/ui/program_icon.h"

#include <QDirIterator>

namespace mirevale::app {

QIcon ProgramIcon() {
  QIcon icon;
  QDirIterator it(":/icons", {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) icon.addFile(it.next());
  return icon;
}

}  // namespace mirevale::app
