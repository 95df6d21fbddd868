/*
 * Start copies the handles and resets the cursor; Next returns the file under the cursor, then
 * moves it on.
 */
#include "scene/playlist.h"

namespace mirevale {

void MusicPlaylist::Start(const std::vector<DS_SharedHandle<DS_AudioFile>>& files, const std::filesystem::path& tempDir) {
  files_ = files;
  for (auto& f : files_) f->PrepareForPlayback(tempDir);
  cursor_ = 0;
}

const DS_AudioFile* MusicPlaylist::Next() {
  if (files_.empty()) return nullptr;
  const DS_AudioFile* f = files_[cursor_].get();
  // With three files the cursor runs 0, 1, 2, 0, …
  cursor_ = (cursor_ + 1) % files_.size();
  return f;
}

}  // namespace mirevale
