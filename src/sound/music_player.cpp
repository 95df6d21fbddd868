#include "sound/music_player.h"

#include <stdlib.h>

#include "scene/scene_context.h"
#include "sound/sound_device.h"

namespace mirevale {

PrivateRunDirectory::~PrivateRunDirectory() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

const std::filesystem::path& PrivateRunDirectory::Path() {
  if (!path_.empty()) return path_;
  std::error_code ec;
  std::filesystem::path base;
  if (const char* run = getenv("XDG_RUNTIME_DIR"); run && *run && std::filesystem::is_directory(run, ec)) base = run;
  else base = std::filesystem::temp_directory_path(ec);
  // mkdtemp makes the directory with mode 0700 under a name nobody can guess.
  std::string name = (base / "mirevale-music-XXXXXX").string();
  if (mkdtemp(name.data())) path_ = name;
  return path_;
}

MusicPlayer::~MusicPlayer() { Stop(); }

void MusicPlayer::Start(const std::vector<DS_SharedHandle<DS_AudioFile>>& files, const std::filesystem::path& directory) {
  Stop();
  count_ = files.size();
  if (count_ == 0) return;
  playlist_.Start(files, directory);
  playing_ = true;
  PlayNext();
}

void MusicPlayer::Poll() {
  if (playing_ && device_.TakeMusicFinished()) PlayNext();
}

void MusicPlayer::Stop() {
  if (playing_) device_.StopMusic();
  playing_ = false;
}

void MusicPlayer::PlayNext() {
  for (size_t tries = 0; tries < count_; ++tries) {
    const DS_AudioFile* f = playlist_.Next();
    if (!f) break;
    std::string error;
    if (device_.PlayMusic(std::filesystem::u8path(ToUtf8(f->data.name)), &error)) return;
    SceneLog().Problem("music: " + error);
  }
  playing_ = false;
}

}  // namespace mirevale
