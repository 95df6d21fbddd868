/*
 * Checks the per-language string tables, the menu texts, the mapping from language index and
 * locale, and the links built for each language. Language index 3 gets the English texts and menu
 * entries, but its own resource language value and the site's root folder for links. Every link
 * must end with the same five tracking keys in a fixed order, and some pages put their own query
 * items before them.
 */
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "app/ui/links.h"
#include "app/ui/strings.h"

namespace mirevale::app {
namespace {

// One lookup: the language index and string id passed to LoadString, and the expected text as
// UTF-8; `name` becomes the test's name.
struct TextCase {
  const char* name;
  int language, id;
  const char* text;
};
// Language 3 and the unknown index 9 both yield English texts, while id 335 in language 1 yields
// an empty string rather than the English one.
const TextCase kTexts[] = {
    {"EnglishCaption", 0, 300, "Settings"},
    {"GermanCaption", 1, 300, "Einstellungen"},
    {"FrenchCaption", 2, 300, "Paramètres"},
    {"GermanIconsTab", 1, 305, "Symbole"},
    {"FrenchPriority", 2, 306, "Priorité d’exécution:"},
    {"EnglishDontShow", 0, 308, "Don’t show this at startup"},
    {"EnglishMoreWallpapers", 0, 313, "Get more wallpapers…"},
    {"SpanishFallsBackToEnglish", 3, 300, "Settings"},
    {"UnknownLanguageIsEnglish", 9, 317, "Normal"},
    {"BalloonGerman", 1, 301, "Mirevale läuft"},
    {"MissingStringOfAPresentBlockIsEmpty", 1, 335, ""},
};
class TextTest : public ::testing::TestWithParam<TextCase> {};
// The expected text goes through fromUtf8 so the typographic apostrophes, accents and ellipsis
// compare equal to what the tables hold.
TEST_P(TextTest, Loads) { EXPECT_EQ(LoadString(GetParam().language, GetParam().id), QString::fromUtf8(GetParam().text)); }
// The generator names each case after `name`, so every name in kTexts must be unique and a valid
// test identifier.
INSTANTIATE_TEST_SUITE_P(Tables, TextTest, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// Menu entries are looked up by numeric id or by word key, and language 3 falls back to the
// English "Exit".
TEST(Strings, MenuTextsPerLanguageWithEnglishForSpanish) {
  EXPECT_EQ(MenuText(0, "40008"), "Settings...");
  EXPECT_EQ(MenuText(1, "position"), "Bildposition");
  EXPECT_EQ(MenuText(2, "40006"), QString::fromUtf8("Obtenir d’autres papiers-peints"));
  EXPECT_EQ(MenuText(3, "40001"), "Exit");
}

// Language 3 has its own resource language value even though its texts are English; -1 gives the
// value of language 0, and a locale without its own table (Italian) maps to 0 like English.
TEST(Strings, ResourceLanguageAndLocale) {
  EXPECT_EQ(ResourceLanguage(0), 1033);
  EXPECT_EQ(ResourceLanguage(1), 1031);
  EXPECT_EQ(ResourceLanguage(2), 1036);
  EXPECT_EQ(ResourceLanguage(3), 1034);
  EXPECT_EQ(ResourceLanguage(-1), 1033);
  EXPECT_EQ(LanguageFromLocale(QLocale::German), 1);
  EXPECT_EQ(LanguageFromLocale(QLocale::French), 2);
  EXPECT_EQ(LanguageFromLocale(QLocale::Spanish), 3);
  EXPECT_EQ(LanguageFromLocale(QLocale::Italian), 0);
  EXPECT_EQ(LanguageFromLocale(QLocale::English), 0);
}

// The tracking keys in their order, with the content value of each link.
void ExpectTracking(const QUrl& url, const char* content) {
  // queryItems keeps the order of the query, which the key order check relies on.
  QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems();
  QStringList keys;
  for (auto& [k, v] : items) keys << k;
  // Only the last five keys are compared, so a page may put its own items first as long as the
  // tracking keys close the query.
  QStringList tail = keys.mid(keys.size() - 5);
  EXPECT_EQ(tail, (QStringList{"utm_source", "utm_medium", "utm_content", "utm_campaign", "utm_nooverride"}));
  EXPECT_EQ(QUrlQuery(url).queryItemValue("utm_content"), content);
  EXPECT_EQ(QUrlQuery(url).queryItemValue("utm_nooverride"), "1");
}

// English links to the site URL itself, while German and French get "de/" and "fr/" resolved
// against it. Exactly five query items means nothing but tracking, and utm_source is the same as
// on the FAQ link.
TEST(Links, MoreWallpapersIsTheLanguageFolderWithTrackingOnly) {
  QUrl en = LinkAddress(0, kMoreWallpapersString);
  QUrl de = LinkAddress(1, kMoreWallpapersString);
  QUrl fr = LinkAddress(2, kMoreWallpapersString);
  QUrl base(MIREVALE_SITE_URL);
  EXPECT_EQ(en.adjusted(QUrl::RemoveQuery), base);
  EXPECT_EQ(de.adjusted(QUrl::RemoveQuery), base.resolved(QUrl("de/")));
  EXPECT_EQ(fr.adjusted(QUrl::RemoveQuery), base.resolved(QUrl("fr/")));
  EXPECT_EQ(QUrlQuery(en).queryItems().size(), 5);
  ExpectTracking(en, "find_more");
  ExpectTracking(de, "find_more");
  EXPECT_EQ(QUrlQuery(en).queryItemValue("utm_source"), QUrlQuery(LinkAddress(0, kFaqString)).queryItemValue("utm_source"));
}

// The FAQ link is the language folder's ipage.php with six items: "about=faq" first, then the five
// tracking keys with content "help".
TEST(Links, FaqIsIpageWithAboutFaqFirst) {
  QUrl fr = LinkAddress(2, kFaqString);
  EXPECT_TRUE(fr.path().endsWith("/fr/ipage.php")) << fr.toString().toStdString();
  QList<std::pair<QString, QString>> items = QUrlQuery(fr).queryItems();
  ASSERT_EQ(items.size(), 6);
  EXPECT_EQ(items[0], (std::pair<QString, QString>("about", "faq")));
  ExpectTracking(fr, "help");
}

// Language 3 gets no language folder: ipage.php is resolved against the site root.
TEST(Links, SpanishGetsTheRootOfTheSite) {
  EXPECT_EQ(LinkAddress(3, kFaqString).adjusted(QUrl::RemoveQuery),
            QUrl(MIREVALE_SITE_URL).resolved(QUrl("ipage.php")));
}

}  // namespace
}  // namespace mirevale::app
