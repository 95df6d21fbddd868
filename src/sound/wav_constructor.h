// Sound objects of a slide: a short WAVE file carried by the document, played in
// a loop or at random intervals while its slide is shown.
#pragma once

#include <memory>

#include "params/file_link.h"
#include "params/media_param.h"
#include "scene/constructor.h"
#include "scene/object.h"
#include "sound/sound_device.h"

namespace mirevale {

// WAVE files from this size on are made into buffers only while their slide is
// shown or next; smaller ones are made at scene start and kept.
inline constexpr size_t kSlideSoundBytes = size_t(1) << 20;

class DS_Sound_Ctrl : public DS_ABObj_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_Sound_Ctrl, 1)

  // Section: volume, pan, mode (long), minimum and maximum interval, all
  // assigned directly, then the DS_ABObj_Constructor section.
  void Visit(Archive& ar, uint32_t version) override;
  // A DS_Sound holding a copy of this constructor, its sound loaded when small.
  std::shared_ptr<DS_ABObj> CreateObject() const override;

  // Builds the sound buffer from the sound data, or lets it go: `near` when the
  // slide is shown or next. A small sound is built once and kept.
  virtual void SetNear(bool near) = 0;
  // Loop mode: plays from the start, looping. Interval mode: Tick plays.
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void PlayOnce() = 0;
  // Per frame, with the frame time in seconds.
  virtual void Tick(float t) = 0;

  // Buffer volume and pan in hundredths of a decibel: volume 100 is 0 dB and 0
  // is -50 dB; pan 50 is the centre, 0 lowers the right channel by 50 dB and
  // 100 the left. Stored values above 100 count as 100.
  int32_t BufferVolume() const { return SoundVolumeLevel(volume.value); }
  int32_t BufferPan() const { return SoundPanLevel(pan.value); }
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

  DS_WAV_Constructor() = default;
  // A copy has no buffer of its own until it loads.
  DS_WAV_Constructor(const DS_WAV_Constructor& o) : DS_Sound_Ctrl(o), sound(o.sound) {}

  // The sound link, then the DS_Sound_Ctrl section.
  void Visit(Archive& ar, uint32_t version) override;

  // A sound that is missing, not a WAVE file, or that the device cannot take
  // leaves the object silent (the log says so once per sound) and is not tried again.
  void SetNear(bool near) override;
  // Load from the WAVE file's bytes.
  void LoadBytes(std::span<const uint8_t> bytes);
  void Start() override;
  void Stop() override;
  void PlayOnce() override;
  void Tick(float t) override;

  bool Loaded() const { return buffer_ != nullptr; }
  float nextPlay() const { return nextPlay_; }

  DS_FileLink3 sound;  // the WAVE file's raw data in the resource store

 private:
  std::unique_ptr<SoundBuffer> buffer_;
  bool failed_ = false;
  float nextPlay_ = 0;
};

// The run-time sound object: ticks its sound while active and starts and
// stops it with its slide.
class DS_Sound : public DS_ABObj {
 public:
  explicit DS_Sound(std::unique_ptr<DS_Sound_Ctrl> clone);

  void Render(DS_2D_Light&) override {}
  void FrameMove(float t) override;
  void SetActive(bool on) override;
  void SetNear(bool near) override { sound_->SetNear(near); }

  DS_Sound_Ctrl& sound() { return *sound_; }
  bool active() const { return active_; }

 private:
  DS_Sound_Ctrl* sound_;
  bool active_ = true;
};

}  // namespace mirevale
