/*
 * Stores a sound object's settings, turns the document's WAVE bytes into a device buffer, and
 * plays it. A looping sound starts when its slide is activated; otherwise Tick plays it once at
 * random intervals. DS_Sound_Ctrl::CreateObject makes a DS_Sound that forwards SetNear, SetActive
 * and FrameMove to its copied constructor. Any load fault sets failed_, so the log names a silent
 * sound once and its bytes are not read again.
 */
#include "sound/wav_constructor.h"

#include "params/param_io.h"
#include "scene/random.h"
#include "scene/scene_context.h"
#include "store/resource_store.h"

namespace mirevale {

namespace {

// The scene plays on without the sound; the problem log tells each reason once.
void SaySilent(const DS_FileLink3& link, const std::string& why) {
  SceneLog().Problem("sound \"" + ToUtf8(link.key.path) + "\" stays silent: " + why);
}

}  // namespace

void DS_Sound_Ctrl::Visit(Archive& ar, uint32_t) {
  Store(ar, "volume", volume);
  Store(ar, "pan", pan);
  Store(ar, "mode", mode);
  Store(ar, "minInterval", minInterval);
  Store(ar, "maxInterval", maxInterval);
  VisitBase<DS_ABObj_Constructor>(ar, this);
}

std::shared_ptr<DS_ABObj> DS_Sound_Ctrl::CreateObject() const {
  // Clone copies this object's dynamic type, so casting the released pointer back to DS_Sound_Ctrl
  // holds.
  auto obj = std::make_shared<DS_Sound>(std::unique_ptr<DS_Sound_Ctrl>(static_cast<DS_Sound_Ctrl*>(Clone().release())));
  // With near false, only a sound under kSlideSoundBytes is built now; a larger one waits for its
  // slide.
  obj->sound().SetNear(false);
  return obj;
}

void DS_WAV_Constructor::Visit(Archive& ar, uint32_t) {
  sound.Visit(ar, "sound");
  VisitBase<DS_Sound_Ctrl>(ar, this);
}

// Unlike a loop that would start here for every slide at scene start, a
// looping sound starts when its slide is shown (DS_Sound::SetActive), so only
// the current slide is heard.
void DS_WAV_Constructor::SetNear(bool near) {
  if (!SceneSound()) return;  // rendering without sound, or no audio device
  ResourceStore* store = SceneStore();
  const DS_ResData* record = store ? store->RawData(sound) : nullptr;
  const std::span<const uint8_t> bytes = record ? std::span<const uint8_t>(record->data.bytes) : std::span<const uint8_t>();
  // A small sound loads whatever `near` says and is never let go. A large one, for example 2 MiB,
  // is built while near and dropped otherwise.
  if (near || bytes.size() < kSlideSoundBytes) {
    if (!buffer_ && !failed_) LoadBytes(bytes);
  } else if (buffer_) {
    buffer_->Stop();
    buffer_.reset();
  }
}

void DS_WAV_Constructor::LoadBytes(std::span<const uint8_t> bytes) {
  // Dropping the old buffer first means a failed load leaves none behind.
  buffer_.reset();
  SoundDevice* device = SceneSound();
  if (!device) return;
  if (bytes.empty()) {
    SaySilent(sound, "the document carries no data for it");
    failed_ = true;
    return;
  }
  std::string error;
  std::optional<WaveData> wave = ReadWave(bytes, &error);
  if (wave) buffer_ = device->CreateBuffer(*wave, &error);
  if (!buffer_) {
    SaySilent(sound, error);
    failed_ = true;
    return;
  }
  // Volume and pan are set once, at load; a rebuilt buffer gets them again here.
  buffer_->SetLevels(BufferVolume(), BufferPan());
}

void DS_WAV_Constructor::Start() {
  if (Looping() && buffer_) buffer_->Play(true);
}

void DS_WAV_Constructor::Stop() {
  if (buffer_) buffer_->Stop();
}

void DS_WAV_Constructor::PlayOnce() {
  if (buffer_) buffer_->Play(false);
}

void DS_WAV_Constructor::Tick(float t) {
  // Interval mode only. nextPlay_ starts at 0, so the first frame with t > 0 plays at once; the
  // next play falls Rnd(minInterval, maxInterval) seconds after that frame.
  if (Looping() || t <= nextPlay_) return;
  PlayOnce();
  nextPlay_ = t + Rnd(float(minInterval.value), float(maxInterval.value));
}

DS_Sound::DS_Sound(std::unique_ptr<DS_Sound_Ctrl> clone)
    : DS_ABObj(std::move(clone)), sound_(static_cast<DS_Sound_Ctrl*>(&constructor())) {}

void DS_Sound::FrameMove(float t) {
  if (active_) sound_->Tick(t);
}

void DS_Sound::SetActive(bool on) {
  // In interval mode Start plays nothing; sound comes from FrameMove ticking while active_ is
  // true.
  if (on)
    sound_->Start();
  else
    sound_->Stop();
  active_ = on;
}

}  // namespace mirevale
