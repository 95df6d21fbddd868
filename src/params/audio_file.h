// DS_AudioFile: a music file of the playlist, carried by the document.
#pragma once

#include <filesystem>

#include "archive/item.h"

namespace mirevale {

class DS_AudioFile : public DS_IOF_Item {
 public:
  MIREVALE_STORED_CLASS(DS_AudioFile, 1)

  // The name, then the file's bytes and original path as a named buffer.
  void Visit(Archive& ar, uint32_t version) override;

  // Makes the file playable: bytes whose path no longer exists are written to
  // `tempDir` under the original file name (numbered when that name is taken),
  // and the path then names that file.
  void PrepareForPlayback(const std::filesystem::path& tempDir);

  ds_string name;
  DS_DataBuffer data;
};

}  // namespace mirevale
