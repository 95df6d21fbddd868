// The music playlist and how embedded music becomes a playable file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "scene/playlist.h"

namespace mirevale {
namespace {

namespace fs = std::filesystem;

class Playlist : public testing::Test {
 protected:
  // The tmp subfolder is where the playlist writes embedded music; the process id keeps concurrent
  // runs apart.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mirevale-playlist-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "tmp");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Builds an audio file record; with `bytes` set it carries embedded data, here just a RIFF
  // marker, otherwise only a name and path.
  DS_SharedHandle<DS_AudioFile> File(const std::u16string& name, const std::u16string& path, bool bytes) {
    auto f = std::make_shared<DS_AudioFile>();
    f->name = name;
    f->data.name = path;
    if (bytes) f->data.bytes = {'R', 'I', 'F', 'F'};
    return f;
  }
  fs::path dir_;
};

// Two files alternate a, b, a, b, a; a single file returns the same record every time; an empty
// list yields nullptr.
TEST_F(Playlist, TwoFilesAlternateAndOneRepeats) {
  MusicPlaylist two;
  two.Start({File(u"a", u"", false), File(u"b", u"", false)}, dir_ / "tmp");
  std::u16string order;
  for (int i = 0; i < 5; ++i) order += two.Next()->name;
  EXPECT_EQ(order, u"ababa");
  MusicPlaylist one;
  one.Start({File(u"a", u"", false)}, dir_ / "tmp");
  EXPECT_EQ(one.Next(), one.Next());
  MusicPlaylist none;
  none.Start({}, dir_ / "tmp");
  EXPECT_EQ(none.Next(), nullptr);
}

// The Windows path does not exist here, so the embedded bytes are written to tmp under the path's
// last component, the record's path is changed to that file, and its bytes are emptied.
TEST_F(Playlist, EmbeddedMusicWhosePathIsGoneIsWrittenUnderItsFileName) {
  auto f = File(u"Song", u"C:\\Music\\song.mp3", true);
  MusicPlaylist p;
  p.Start({f}, dir_ / "tmp");
  fs::path written = dir_ / "tmp" / "song.mp3";
  EXPECT_TRUE(fs::exists(written));
  EXPECT_EQ(fs::u8path(ToUtf8(f->data.name)), written);
  EXPECT_TRUE(f->data.bytes.empty());
}

// An existing path is used as it stands: nothing is written to tmp and the path is left unchanged.
TEST_F(Playlist, MusicWhosePathStillExistsIsPlayedFromThere) {
  fs::path existing = dir_ / "here.ogg";
  std::ofstream(existing) << "x";
  auto f = File(u"Here", FromUtf8(existing.string()), true);
  MusicPlaylist p;
  p.Start({f}, dir_ / "tmp");
  EXPECT_EQ(ToUtf8(f->data.name), existing.string());
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

// Both records end in song.mp3; the second gets a different file, and it holds its own bytes, not
// the first's.
TEST_F(Playlist, TwoFilesOfOneNameDoNotOverwriteEachOther) {
  auto a = File(u"", u"C:\\a\\song.mp3", true);
  auto b = File(u"", u"C:\\b\\song.mp3", true);
  b->data.bytes = {'O', 'g', 'g', 'S'};
  MusicPlaylist p;
  p.Start({a, b}, dir_ / "tmp");
  EXPECT_NE(a->data.name, b->data.name);
  std::ifstream in(fs::u8path(ToUtf8(b->data.name)));
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "OggS");
}

// A name of ".." and a path ending in a separator still yield files directly inside tmp.
TEST_F(Playlist, NamesThatCouldLeaveTheFolderStayInside) {
  auto dots = File(u"", u"..", true);
  auto bare = File(u"", u"C:\\Music\\", true);
  MusicPlaylist p;
  p.Start({dots, bare}, dir_ / "tmp");
  for (auto& f : {dots, bare}) EXPECT_EQ(fs::u8path(ToUtf8(f->data.name)).parent_path(), dir_ / "tmp");
}

}  // namespace
}  // namespace mirevale
