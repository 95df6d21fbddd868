// DS_DocResManager: the document's resource store, as stored. Pictures, frame
// sequences, raw data and GUID pictures, in document order. The store's device
// services (textures, meshes, effects, fonts, surfaces) build on these sections.
#pragma once

#include <array>
#include <vector>

#include "params/file_link.h"
#include "archive/item.h"

namespace mirevale {

using Guid = std::array<uint8_t, 16>;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in the byte layout of a Windows GUID.
ds_string FormatGuid(const Guid& g);
// False for anything but that form; `g` is then all zero.
bool ParseGuid(std::u16string_view text, Guid& g);

struct DS_GuidRes {
  Guid guid{};
  ds_string name;
  bool flag = true;
  DS_DataBuffer picture;
};

class DS_DocResManager : public DS_IOF_Item {
 public:
  MIREVALE_STORED_CLASS(DS_DocResManager, 3)

  struct Records {
    DS_ResKey key;
    std::vector<DS_ResData> records;
  };
  struct FrameTimes {
    DS_ResKey key;
    std::vector<float> seconds;
  };

  // Picture sources, frame times; raw data (v >= 2); GUID pictures (v >= 3).
  void Visit(Archive& ar, uint32_t version) override;

  std::vector<Records> pictureSources;  // more than one record: a frame sequence
  std::vector<FrameTimes> frameTimes;
  std::vector<Records> rawData;
  std::vector<DS_GuidRes> guidPictures;
};

}  // namespace mirevale
