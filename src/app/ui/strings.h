// The language-dependent texts: string tables and the tray menu, in English,
// German and French, chosen by the "Language" setting.
#pragma once

#include <QLocale>
#include <QString>

namespace mirevale::app {

enum Language { kEnglish = 0, kGerman = 1, kFrench = 2, kSpanish = 3 };

// The resource language of a "Language" value: 1031 German, 1036 French,
// 1034 Spanish, anything else 1033 English.
int ResourceLanguage(int language);

// "Language" on first start: German 1, French 2, Spanish 3, anything else 0.
int LanguageFromLocale(QLocale::Language language);

// String `id` in `language`. Strings come in blocks of sixteen ids: a language
// that has the block but not the string gives an empty text; a language
// without the block (Spanish has no tables) gives the English one.
QString LoadString(int language, int id);

// A text of the tray menu: "40008"-style command ids, or "icons" and
// "position" for the two sub-menus. A language without a menu uses English's.
QString MenuText(int language, const char* key);

// The fixed names of the language list.
inline constexpr const char* kLanguageNames[] = {"English", "Deutsch", "Français"};

}  // namespace mirevale::app
