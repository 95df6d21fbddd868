#include "sound/music_player.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "scene/scene_context.h"
#include "sound/sound_device.h"

namespace mirevale {

namespace {

constexpr char kPrefix[] = "mirevale-music-";

std::filesystem::path RunBase() {
  std::error_code ec;
  if (const char* run = getenv("XDG_RUNTIME_DIR"); run && *run && std::filesystem::is_directory(run, ec)) return run;
  return std::filesystem::temp_directory_path(ec);
}

// When process `pid` started (clock ticks after boot), or 0 when there is no
// such process: a process id alone may have been given to another program since.
unsigned long long ProcessStart(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields after the command name, which may itself hold spaces and parentheses.
  size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 > stat.size()) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long start = 0;
  fields >> start;
  return start;
}

}  // namespace

PrivateRunDirectory::~PrivateRunDirectory() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

const std::filesystem::path& PrivateRunDirectory::Path() {
  if (!path_.empty()) return path_;
  // mkdtemp makes the directory with mode 0700 under a name nobody can guess.
  long pid = long(getpid());
  std::string name = (RunBase() / (kPrefix + std::to_string(pid) + "." + std::to_string(ProcessStart(pid)) + "-XXXXXX")).string();
  if (mkdtemp(name.data())) path_ = name;
  return path_;
}

void PrivateRunDirectory::RemoveLeftovers() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(RunBase(), ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(kPrefix, 0) != 0) continue;
    long pid = 0;
    unsigned long long start = 0;
    char dash = 0;
    if (std::sscanf(name.c_str() + sizeof kPrefix - 1, "%ld.%llu%c", &pid, &start, &dash) != 3 || dash != '-' ||
        pid <= 0)
      continue;  // not a name we give
    // Ours only, and a folder itself (a link is never followed).
    struct stat st {};
    if (lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) continue;
    if (ProcessStart(pid) == start) continue;  // that run still plays
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
  }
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
