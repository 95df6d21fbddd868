// Launchers: the keys a desktop shows, and Exec lines split as the desktop
// entry rules say.
#include <gtest/gtest.h>

#include "app/icons/icon_desktop_entry.h"

namespace mirevale::app {
namespace {

TEST(DesktopEntry, ReadsNameIconAndExecOfTheFirstGroup) {
  auto e = ParseDesktopEntry(
      "# comment\n[Desktop Entry]\nType=Application\nName = Tool\nName[de]=Werkzeug\nName[de_AT]=Werkzeug AT\n"
      "Icon=utilities-terminal\nExec=tool --x\\sy %U\nPath=/opt\n[Desktop Action new]\nName=Other\nExec=bad\n",
      "de_DE");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, "Application");
  EXPECT_EQ(e->name, "Werkzeug");  // Name[de] for de_DE, as there is no Name[de_DE]
  EXPECT_EQ(e->icon, "utilities-terminal");
  EXPECT_EQ(e->exec, "tool --x y %U");
  EXPECT_EQ(e->workingDir, "/opt");
  EXPECT_EQ(ParseDesktopEntry("[Desktop Entry]\nName=A\nName[de_AT]=B\nName[de]=C\n", "de_AT")->name, "B");
  EXPECT_EQ(ParseDesktopEntry("[Desktop Entry]\r\nName=Plain\r\n", "fr_FR")->name, "Plain");
}

TEST(DesktopEntry, RefusesWhatIsNotALauncher) {
  const char* cases[] = {
      "",                                      // nothing
      "Name=Orphan\n",                         // no group
      "[Other Group]\nName=X\n",               // first group is not the entry
      "[Desktop Entry]\nType=Application\n",   // no name
      "[Desktop Entry]\nName=\xff\xfe\n",      // not UTF-8
  };
  for (const char* c : cases) EXPECT_FALSE(ParseDesktopEntry(c, "en_US")) << c;
  QByteArray huge = "[Desktop Entry]\nName=Big\n" + QByteArray(kMaxDesktopEntryBytes, '#');
  EXPECT_FALSE(ParseDesktopEntry(huge, "en_US"));
}

TEST(SplitExec, QuotingEscapesAndFieldCodes) {
  struct Case {
    const char* exec;
    const char* file;
    QStringList want;
  } cases[] = {
      {"gedit %U", "", {"gedit"}},
      {"gedit %f", "/d/a b.txt", {"gedit", "/d/a b.txt"}},
      {"viewer --open=%u", "/d/a b", {"viewer", "--open=file:///d/a%20b"}},
      {"editor", "/d/x", {"editor", "/d/x"}},  // no file code: the file goes last
      {"\"/opt/My App/run\" -v %i %c %k", "", {"/opt/My App/run", "-v"}},
      {"sh -c \"echo \\\"hi\\\" \\$HOME \\\\\"", "", {"sh", "-c", "echo \"hi\" $HOME \\"}},
      {"printf 100%%", "", {"printf", "100%"}},
      {"tool \"\" x", "", {"tool", "", "x"}},
      {"  spaced\t  out  ", "", {"spaced", "out"}},
      {"run $(rm -rf ~) ; ls", "", {"run", "$(rm", "-rf", "~)", ";", "ls"}},  // no shell: plain words
  };
  for (const Case& c : cases) {
    auto got = SplitExec(c.exec, c.file);
    ASSERT_TRUE(got) << c.exec;
    EXPECT_EQ(*got, c.want) << c.exec;
  }
  for (const char* bad : {"", "   ", "%f", "tool \"open"}) EXPECT_FALSE(SplitExec(bad)) << bad;
}

}  // namespace
}  // namespace mirevale::app
