#include "sound/wav_constructor.h"

#include <algorithm>

#include "params/param_io.h"

namespace mirevale {

namespace {
// percent * perStep - 5000 hundredths of a decibel; percentages above 100 count as 100.
int32_t Hundredths(unsigned int percent, int32_t perStep) { return int32_t(std::min(percent, 100u)) * perStep - 5000; }
}  // namespace

int32_t DS_Sound_Ctrl::BufferVolume() const { return Hundredths(volume.value, 50); }
int32_t DS_Sound_Ctrl::BufferPan() const { return Hundredths(pan.value, 100); }

void DS_Sound_Ctrl::Visit(Archive& ar, uint32_t) {
  Store(ar, "volume", volume);
  Store(ar, "pan", pan);
  Store(ar, "mode", mode);
  Store(ar, "minInterval", minInterval);
  Store(ar, "maxInterval", maxInterval);
  VisitBase<DS_ABObj_Constructor>(ar, this);
}

void DS_WAV_Constructor::Visit(Archive& ar, uint32_t) {
  sound.Visit(ar, "sound");
  VisitBase<DS_Sound_Ctrl>(ar, this);
}

}  // namespace mirevale
