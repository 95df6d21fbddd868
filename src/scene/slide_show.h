// DS_SlideShow_Light: the root of a document. Holds the slides and the music
// playlist.
#pragma once

#include <vector>

#include "document/audio_file.h"
#include "document/item.h"
#include "scene/shared_handle.h"
#include "scene/slide.h"

namespace mirevale {

class DS_SlideShow_Light : public DS_IOF_Item {
 public:
  MIREVALE_STORED_CLASS(DS_SlideShow_Light, 1)

  // Slide count and slides, then music count and audio files.
  void Visit(Archive& ar, uint32_t version) override;

  std::vector<DS_SharedHandle<DS_SlideContainer>> slides;
  std::vector<DS_SharedHandle<DS_AudioFile>> musicFiles;
};

}  // namespace mirevale
