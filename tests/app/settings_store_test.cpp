/*
 * Tests the settings store and the autostart entry against real files in a temporary folder. The
 * store reads an INI file with a [Mirevale] section, keeps values in a cache, rewrites only its
 * own lines and falls back to defaults on missing, corrupt, unreadable or FIFO files.
 * ParseSettingValue, which turns one value's text into a number, has its own table of cases.
 * Autorun checks, writes and removes a desktop entry whose Exec line quotes the program path and
 * adds -d. ReadAll and WriteAll do the raw file work, so expected contents can be compared byte
 * for byte.
 */
#include "app/settings/settings_store.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/settings/autorun.h"

namespace mirevale::app {
namespace {

// An empty result also stands for a missing file, so comparing with "" cannot tell a missing file
// from an empty one.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT only leaves this helper, not the test. Opening WriteOnly truncates, so a second call
// replaces the old content, as the caching test needs.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The "mirevale" folder under the temporary dir is not made here. Tests that write a file first
// create it themselves, while the store's own writes must create it.
class SettingsStoreTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path() const { return dir.path() + "/mirevale/settings.ini"; }
};

TEST_F(SettingsStoreTest, FreshProfileGivesTheDefaultsAndWritesNothing) {
  SettingsStore s(path());
  EXPECT_EQ(s.Get(settings::kSleepTime), 1);
  EXPECT_EQ(s.Get(settings::kPicPos), 2);
  EXPECT_EQ(s.Get(settings::kIconSmoothing), 0);
  EXPECT_EQ(s.Get(settings::kMute), 1);
  EXPECT_EQ(s.Get(settings::kLanguage), -1);
  EXPECT_EQ(s.Get(settings::kSoundVolume), 100);
  EXPECT_TRUE(s.Get(settings::kShowDialog));
  // Reading defaults leaves the disk untouched: no folder and no file appear until a Set.
  EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(SettingsStoreTest, ValuesAreStoredUnderTheirQuotedNames) {
  SettingsStore s(path());
  s.Set(settings::kSleepTime, 2);
  s.Set(settings::kLanguage, 1);
  s.Set(settings::kShowDialog, false);
  // The section header comes first, and keys follow in the order of the Set calls. "Show dialog"
  // is written without quotes, unlike the others.
  EXPECT_EQ(ReadAll(path()), "[Mirevale]\n\"Sleep time\"=2\n\"Language\"=1\nShow dialog=0\n");
  SettingsStore again(path());
  EXPECT_EQ(again.Get(settings::kSleepTime), 2);
  EXPECT_EQ(again.Get(settings::kLanguage), 1);
  EXPECT_FALSE(again.Get(settings::kShowDialog));
}

TEST_F(SettingsStoreTest, AValueNameWithoutQuotesIsADifferentValue) {
  QDir().mkpath(dir.path() + "/mirevale");
  // The unquoted PicPos line is ignored, so the default 2 stays, while the quoted "Sleep time" is
  // taken.
  WriteAll(path(), "[Mirevale]\nPicPos=0\n\"Sleep time\"=0\n");
  SettingsStore s(path());
  EXPECT_EQ(s.Get(settings::kPicPos), 2);
  EXPECT_EQ(s.Get(settings::kSleepTime), 0);
}

TEST_F(SettingsStoreTest, ValuesAreCachedAfterTheFirstRead) {
  QDir().mkpath(dir.path() + "/mirevale");
  WriteAll(path(), "[Mirevale]\n\"PicPos\"=1\n");
  SettingsStore s(path());
  EXPECT_EQ(s.Get(settings::kPicPos), 1);
  WriteAll(path(), "[Mirevale]\n\"PicPos\"=0\n");
  EXPECT_EQ(s.Get(settings::kPicPos), 1);  // another program's change shows at the next start
}

TEST_F(SettingsStoreTest, WritingKeepsEveryOtherLineOfTheFile) {
  QDir().mkpath(dir.path() + "/mirevale");
  // The comment line, the other section's PicPos and the unknown key all survive. The existing
  // PicPos changes in place, and Mute is appended at the end of the [Mirevale] section.
  WriteAll(path(), "; mine\n[Other]\n\"PicPos\"=0\n[Mirevale]\n\"PicPos\"=1\nunknown=7\n");
  SettingsStore s(path());
  s.Set(settings::kPicPos, 0);
  s.Set(settings::kMute, 0);
  EXPECT_EQ(ReadAll(path()), "; mine\n[Other]\n\"PicPos\"=0\n[Mirevale]\n\"PicPos\"=0\nunknown=7\n\"Mute\"=0\n");
}

TEST_F(SettingsStoreTest, ACorruptFileGivesDefaultsAndIsKeptAsideOnWrite) {
  QDir().mkpath(dir.path() + "/mirevale");
  // Ten bytes over kMaxSettingsBytes, so the file counts as corrupt however its bytes look.
  QByteArray junk(kMaxSettingsBytes + 10, 'x');
  WriteAll(path(), junk);
  {
    SettingsStore s(path());
    EXPECT_EQ(s.Get(settings::kSleepTime), 1);
    EXPECT_EQ(ReadAll(path()), junk) << "a read never rewrites the file";
    s.Set(settings::kSleepTime, 0);
  }
  // The write moved the junk to ".corrupt" and put a fresh file in its place, which a new store
  // reads back as 0.
  EXPECT_EQ(ReadAll(path() + ".corrupt"), junk);
  EXPECT_EQ(SettingsStore(path()).Get(settings::kSleepTime), 0);
}

// A folder that cannot hold the file: the player goes on with what it has,
// says so once, and nothing half-written is left.
TEST_F(SettingsStoreTest, AnUnwritableFileIsSaidOnceAndTheCacheStillChanges) {
  // With a plain file where the folder should be, the path cannot be created. The three Sets below
  // must still update the cache.
  WriteAll(dir.path() + "/mirevale", "a file where the folder should be");
  SettingsStore s(path());
  ::testing::internal::CaptureStderr();
  s.Set(settings::kPicPos, 0);
  s.Set(settings::kMute, 0);
  s.Set(settings::kMonitors, 1);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.Get(settings::kPicPos), 0);
  EXPECT_EQ(s.Get(settings::kMute), 0);
  EXPECT_NE(err.find("cannot be written"), std::string::npos) << err;
  // The only newline is the last character, so the three failed writes produced exactly one line.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
  EXPECT_EQ(ReadAll(dir.path() + "/mirevale"), "a file where the folder should be");
}

TEST_F(SettingsStoreTest, ACorruptFileIsSaidOnce) {
  QDir().mkpath(dir.path() + "/mirevale");
  // The length is given because the text holds NULs: 11 bytes of header plus three zero bytes make
  // 14.
  WriteAll(path(), QByteArray("[Mirevale]\n\0\0\0", 14));
  SettingsStore s(path());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(s.Get(settings::kPicPos), 2);
  EXPECT_EQ(s.Get(settings::kMute), 1);
  EXPECT_EQ(s.Get(settings::kMonitors), 0);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("is not a settings file"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}

// The settings beyond the original ones: their defaults keep the player as it
// was, and odd values count as the default.
TEST_F(SettingsStoreTest, MonitorsAndBatterySettingsHaveHarmlessDefaults) {
  QDir().mkpath(dir.path() + "/mirevale");
  SettingsStore s(path());
  EXPECT_EQ(s.Get(settings::kMonitors), 0);
  EXPECT_FALSE(s.Get(settings::kPauseOnBattery));
  EXPECT_EQ(s.Get(settings::kBatteryFrameRate), 0);
  s.Set(settings::kMonitors, 1);
  s.Set(settings::kPauseOnBattery, true);
  s.Set(settings::kBatteryFrameRate, 15);
  EXPECT_EQ(ReadAll(path()), "[Mirevale]\nMonitors=all\nPause on battery=1\nFrame rate on battery=15\n");
  // "ALL" is not "all", "x" is not a number and -5 is below the range, so each reads as its
  // default.
  WriteAll(path(), "[Mirevale]\nMonitors=ALL\nPause on battery=x\nFrame rate on battery=-5\n");
  SettingsStore odd(path());
  EXPECT_EQ(odd.Get(settings::kMonitors), 0);
  EXPECT_FALSE(odd.Get(settings::kPauseOnBattery));
  EXPECT_EQ(odd.Get(settings::kBatteryFrameRate), 0);
  odd.Set(settings::kBatteryFrameRate, -3);  // outside the range: the default is written
  EXPECT_EQ(SettingsStore(path()).Get(settings::kBatteryFrameRate), 0);
  EXPECT_TRUE(ReadAll(path()).contains("Frame rate on battery=0\n"));
}

// The scene an autostart plays again: any file name comes back exactly, and
// the file stays one "Scene=" line among the others.
TEST_F(SettingsStoreTest, TheSceneFileNameComesBackExactly) {
  SettingsStore s(path());
  EXPECT_EQ(s.Get(settings::kScene), QString());
  s.Set(settings::kPicPos, 1);
  // The names include blanks, '=', ';', '%', '#', a newline, non-ASCII letters and an empty name,
  // and each must survive a write and a fresh read.
  for (QString name : {QString("/home/u/My Scenes/dawn.dds"), QString("/tmp/a=b;%20 #x\nline two "),
                       QString::fromUtf8("/home/ü/Öl ☀.dds"), QString()}) {
    s.Set(settings::kScene, name);
    EXPECT_EQ(SettingsStore(path()).Get(settings::kScene), name);
  }
  s.Set(settings::kScene, "/tmp/x\ny");
  QByteArray text = ReadAll(path());
  // The newline inside the name is escaped, so the file still has exactly three lines.
  EXPECT_EQ(text.count('\n'), 3) << text.toStdString();  // section, PicPos, Scene
  EXPECT_EQ(SettingsStore(path()).Get(settings::kPicPos), 1);
}

// A FIFO where the file should be would block the open until a writer came:
// the player would freeze before its window exists. It is not read, not
// replaced, and every value keeps its default.
TEST_F(SettingsStoreTest, AFifoInPlaceOfTheFileIsNeitherReadNorReplaced) {
  QDir().mkpath(dir.path() + "/mirevale");
  ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
  SettingsStore s(path());
  EXPECT_EQ(s.Get(settings::kPicPos), 2);
  EXPECT_TRUE(s.Get(settings::kShowDialog));
  EXPECT_EQ(s.Get(settings::kScene), QString());
  s.Set(settings::kPicPos, 0);
  EXPECT_EQ(s.Get(settings::kPicPos), 0) << "the cache still changes";
  // stat follows the path itself, so finding a FIFO here shows the Set did not replace it with a
  // regular file.
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left alone";
  QString entry = dir.path() + "/autostart.desktop";
  // Autorun must also treat a FIFO entry as off instead of waiting on it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
  EXPECT_FALSE(Autorun(entry, "/usr/bin/mirevale").IsOn());
}

TEST_F(SettingsStoreTest, AFileWithNulBytesIsNotRead) {
  QDir().mkpath(dir.path() + "/mirevale");
  // 11 bytes of header, 11 of the PicPos line and one NUL make 23. The valid PicPos=0 line is
  // ignored because the whole file is rejected.
  WriteAll(path(), QByteArray("[Mirevale]\n\"PicPos\"=0\n\0", 23));
  EXPECT_EQ(SettingsStore(path()).Get(settings::kPicPos), 2);
}

struct ValueCase {
  const char* name;
  const char* text;
  std::optional<int> value;
};
// Values are 32-bit: 4294967295 (2^32−1) wraps to −1, while 4294967296 and −2147483649 fall
// outside and give nullopt. Blanks around a number are accepted; hex, words, empty text and
// trailing letters are not.
const ValueCase kValues[] = {
    {"Zero", "0", 0},
    {"Negative", "-1", -1},
    {"Blanks", "  2 ", 2},
    {"DwordWraps", "4294967295", -1},
    {"TooLarge", "4294967296", std::nullopt},
    {"TooSmall", "-2147483649", std::nullopt},
    {"Hex", "0x10", std::nullopt},
    {"Word", "yes", std::nullopt},
    {"Empty", "", std::nullopt},
    {"Trailing", "1a", std::nullopt},
};
class SettingValueTest : public ::testing::TestWithParam<ValueCase> {};
TEST_P(SettingValueTest, Parses) { EXPECT_EQ(ParseSettingValue(GetParam().text), GetParam().value); }
// Each case's name becomes the test's name suffix, so names must be unique and made only of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Values, SettingValueTest, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, AMalformedValueFallsBackToTheDefault) {
  QDir().mkpath(dir.path() + "/mirevale");
  WriteAll(path(), "[Mirevale]\n\"Sound Volume\"=loud\n");
  EXPECT_EQ(SettingsStore(path()).Get(settings::kSoundVolume), 100);
}

// Autorun.

struct AutorunCase {
  const char* name;
  const char* exec;  // the Exec line of the entry; nullptr: no entry
  bool on;
};
// Only the quoted path followed by -d counts as on. The same path without quotes counts as off, as
// does another program.
const AutorunCase kAutorun[] = {
    {"NormalForm", "Exec=\"/opt/mv/mirevale\" -d", true},
    {"PathAtTheVeryStart", "Exec=/opt/mv/mirevale -d", false},
    {"OtherProgram", "Exec=\"/usr/bin/other\" -d", false},
    {"NoEntry", nullptr, false},
    {"NoExecLine", "Name=Mirevale", false},
};
class AutorunTest : public ::testing::TestWithParam<AutorunCase> {};
TEST_P(AutorunTest, IsOn) {
  QTemporaryDir dir;
  QString entry = dir.path() + "/autostart/mirevale.desktop";
  // A null exec leaves neither the autostart folder nor the entry.
  if (GetParam().exec) {
    QDir().mkpath(dir.path() + "/autostart");
    WriteAll(entry, QByteArray("[Desktop Entry]\nType=Application\n") + GetParam().exec + "\n");
  }
  EXPECT_EQ(Autorun(entry, "/opt/mv/mirevale").IsOn(), GetParam().on);
}
INSTANTIATE_TEST_SUITE_P(Entries, AutorunTest, ::testing::ValuesIn(kAutorun),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Autorun, SetWritesAQuotedExecWithDashDAndClearRemovesIt) {
  QTemporaryDir dir;
  QString entry = dir.path() + "/autostart/mirevale.desktop";
  Autorun a(entry, "/home/u/My Apps/mirevale");
  // Set must create the missing autostart folder itself, since nothing makes it beforehand.
  ASSERT_TRUE(a.Set());
  EXPECT_TRUE(ReadAll(entry).contains("\nExec=\"/home/u/My Apps/mirevale\" -d\n"));
  EXPECT_TRUE(a.IsOn());
  ASSERT_TRUE(a.Clear());
  EXPECT_FALSE(QFile::exists(entry));
  EXPECT_FALSE(a.IsOn());
}

TEST(Autorun, SpecialCharactersOfThePathAreEscapedForExec) {
  // Only ExecLine is called, so the entry path is never touched. In plain characters the expected
  // line is "/x/a\\"b\\$c%%d\\\\e" -d: a quote or dollar gets two backslashes before it, a percent
  // is doubled and one backslash becomes four.
  Autorun a("unused", "/x/a\"b$c%d\\e");
  EXPECT_EQ(a.ExecLine(), "\"/x/a\\\\\"b\\\\$c%%d\\\\\\\\e\" -d");
}

}  // namespace
}  // namespace mirevale::app
