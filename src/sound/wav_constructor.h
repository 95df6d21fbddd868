// Sound objects of a slide: a short WAVE file carried by the document, played in
// a loop or at random intervals while its slide is shown.
#pragma once

#include "params/file_link.h"
#include "params/media_param.h"
#include "scene/constructor.h"

namespace mirevale {

class DS_Sound_Ctrl : public DS_ABObj_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_Sound_Ctrl, 1)

  // Section: volume, pan, mode (long), minimum and maximum interval, all
  // assigned directly, then the DS_ABObj_Constructor section.
  void Visit(Archive& ar, uint32_t version) override;

  // Buffer volume and pan in hundredths of a decibel: volume 100 is 0 dB and 0
  // is -50 dB; pan 50 is the centre, 0 lowers the right channel by 50 dB and
  // 100 the left. Stored values above 100 count as 100.
  int32_t BufferVolume() const;
  int32_t BufferPan() const;
  // Mode 0 loops; any other value plays once at random intervals.
  bool Looping() const { return mode.value == 0; }

  MediaParamT<unsigned int> volume{100};  // 0 to 100
  MediaParamT<unsigned int> pan{50};      // 0 to 100
  MediaParamT<int> mode{0};
  MediaParamT<unsigned int> minInterval{0};  // seconds between two plays
  MediaParamT<unsigned int> maxInterval{5};
};

class DS_WAV_Constructor : public DS_Sound_Ctrl {
 public:
  MIREVALE_STORED_CLASS(DS_WAV_Constructor, 1)
  MIREVALE_CLONE(DS_WAV_Constructor)

  // The sound link, then the DS_Sound_Ctrl section.
  void Visit(Archive& ar, uint32_t version) override;

  DS_FileLink3 sound;  // the WAVE file's raw data in the resource store
};

}  // namespace mirevale
