// The scene's music playlist: files play one after the other, in document
// order, starting over after the last; one file repeats forever.
#pragma once

#include <filesystem>
#include <vector>

#include "params/audio_file.h"
#include "scene/shared_handle.h"

namespace mirevale {

class MusicPlaylist {
 public:
  // Makes every file playable (bytes whose path is gone are written to
  // `tempDir`) and puts the cursor on the first.
  void Start(const std::vector<DS_SharedHandle<DS_AudioFile>>& files, const std::filesystem::path& tempDir);
  // The file to play now: at start, and each time playback completes. Null
  // without music.
  const DS_AudioFile* Next();

 private:
  std::vector<DS_SharedHandle<DS_AudioFile>> files_;
  size_t cursor_ = 0;
};

}  // namespace mirevale
