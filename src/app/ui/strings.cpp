/*
 * Loads each embedded JSON string table once and picks one by resource-language number. LoadString
 * falls back to the English table for each block of 16 ids, and MenuText for the whole menu, so a
 * partial translation still shows English where it has nothing.
 */
#include "app/ui/strings.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace mirevale::app {

namespace {

struct Table {
  bool present = false;
  QHash<int, QString> strings;
  QSet<int> blocks;  // id / 16 of every string present
  QHash<QByteArray, QString> menu;
};

Table LoadTable(const char* resource) {
  Table t;
  QFile f(resource);
  if (!f.open(QIODevice::ReadOnly)) return t;
  QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
  t.present = !root.isEmpty();
  QJsonObject strings = root.value("strings").toObject();
  for (auto it = strings.begin(); it != strings.end(); ++it) {
    // A key that is not a number becomes id 0.
    int id = it.key().toInt();
    t.strings.insert(id, it.value().toString());
    t.blocks.insert(id / 16);
  }
  QJsonObject menu = root.value("menu").toObject();
  for (auto it = menu.begin(); it != menu.end(); ++it) t.menu.insert(it.key().toUtf8(), it.value().toString());
  return t;
}

// Tables by resource language, loaded once from the built-in resources.
const Table& TableFor(int resourceLanguage) {
  static const Table en = LoadTable(":/strings/en.json");
  static const Table de = LoadTable(":/strings/de.json");
  static const Table fr = LoadTable(":/strings/fr.json");
  // Empty, so Spanish (1034) and unknown numbers land here and fall back to English.
  static const Table none;
  switch (resourceLanguage) {
    case 1033: return en;
    case 1031: return de;
    case 1036: return fr;
    default: return none;
  }
}

}  // namespace

int ResourceLanguage(int language) {
  switch (language) {
    case kGerman: return 1031;
    case kFrench: return 1036;
    case kSpanish: return 1034;
    default: return 1033;
  }
}

int LanguageFromLocale(QLocale::Language language) {
  switch (language) {
    case QLocale::German: return kGerman;
    case QLocale::French: return kFrench;
    case QLocale::Spanish: return kSpanish;
    default: return kEnglish;
  }
}

QString LoadString(int language, int id) {
  const Table* t = &TableFor(ResourceLanguage(language));
  // E.g. id 305 is in block 19; if the language has any string from 304 to 319 but not 305, the
  // result is empty, not English.
  if (!t->blocks.contains(id / 16)) t = &TableFor(1033);
  return t->strings.value(id);
}

QString MenuText(int language, const char* key) {
  const Table* t = &TableFor(ResourceLanguage(language));
  // Only an empty menu falls back, so a single missing key gives an empty string.
  if (t->menu.isEmpty()) t = &TableFor(1033);
  return t->menu.value(key);
}

}  // namespace mirevale::app
