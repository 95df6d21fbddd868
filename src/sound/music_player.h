// The scene's music: the playlist's files played one after the other on the
// sound device, starting over after the last.
#pragma once

#include <filesystem>
#include <vector>

#include "params/audio_file.h"
#include "scene/playlist.h"
#include "scene/shared_handle.h"

namespace mirevale {

class SoundDevice;

// A directory only this user can enter, made for one run and removed with
// everything in it when the player ends.
class PrivateRunDirectory {
 public:
  PrivateRunDirectory() = default;
  ~PrivateRunDirectory();
  PrivateRunDirectory(const PrivateRunDirectory&) = delete;
  PrivateRunDirectory& operator=(const PrivateRunDirectory&) = delete;

  // Made on first use, under $XDG_RUNTIME_DIR when there is one, else the
  // temporary directory; empty when it cannot be made. Its name carries this
  // process's id and start time, so a later run can tell whether it is alive.
  const std::filesystem::path& Path();

  // Removes the directories of this user's runs that ended without removing
  // theirs (killed, or the power went): only those whose process is gone.
  static void RemoveLeftovers();

 private:
  std::filesystem::path path_;
};

class MusicPlayer {
 public:
  explicit MusicPlayer(SoundDevice& device) : device_(device) {}
  ~MusicPlayer();

  // Plays the first file; the document's bytes are written to `directory`
  // where the original file is gone.
  void Start(const std::vector<DS_SharedHandle<DS_AudioFile>>& files, const std::filesystem::path& directory);
  // Per frame: once a file has played out, the next one starts.
  void Poll();
  void Stop();

 private:
  // The next file that starts; a file that cannot play is passed over (told
  // once), and when none can the music stays silent.
  void PlayNext();

  SoundDevice& device_;
  MusicPlaylist playlist_;
  size_t count_ = 0;
  bool playing_ = false;
};

}  // namespace mirevale
