// Launcher files on arbitrary bytes: the entry, then its Exec line split with
// and without a file to fill in.
#include <cstddef>
#include <cstdint>

#include "app/icons/icon_desktop_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  auto entry = mirevale::app::ParseDesktopEntry(bytes, QStringLiteral("de_DE"));
  if (entry && entry->name.isEmpty()) __builtin_trap();
  QString exec = entry ? entry->exec : QString::fromUtf8(bytes);
  auto plain = mirevale::app::SplitExec(exec);
  auto withFile = mirevale::app::SplitExec(exec, QStringLiteral("/home/u/Desktop/a b.txt"));
  if (plain && plain->isEmpty()) __builtin_trap();
  if (plain && !withFile) __builtin_trap();  // a file never breaks a line that splits
  return 0;
}
