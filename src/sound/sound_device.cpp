/*
 * Turns 0..100 volumes and pans into levels in hundredths of a decibel, and those levels into
 * mixer gains; the scene's device lives in the scene context.
 */
#include "sound/sound_device.h"

#include <algorithm>
#include <cmath>

#include "scene/scene_context.h"

namespace mirevale {

namespace {
int Percent(int v) { return std::clamp(v, 0, 100); }
}  // namespace

SoundDevice* SceneSound() { return CurrentScene().sound; }
void SetSceneSound(SoundDevice* device) { CurrentScene().sound = device; }

int SoundVolumeLevel(unsigned int percent) { return int(std::min(percent, 100u)) * 50 - 5000; }
int SoundPanLevel(unsigned int percent) { return int(std::min(percent, 100u)) * 100 - 5000; }

int MasterVolumeLevel(int volume, bool mute) { return mute ? -10000 : Percent(volume) * 50 - 5000; }

int MusicVolumeLevel(int volume, bool mute) {
  // Music gets a narrower range: volume 50 gives (5000 − 10000) × 0.4 = −2000, and volume 0 gives
  // −4000.
  return mute ? -10000 : int(float(Percent(volume) * 100 - 10000) * 0.4f);
}

float GainOf(int hundredths) {
  if (hundredths <= -10000) return 0.0f;  // the silence level
  // Positive levels count as 0 dB, so the gain never exceeds 1; a level of −2000 gives 10^−1 =
  // 0.1.
  return std::pow(10.0f, float(std::min(hundredths, 0)) / 2000.0f);
}

int ScaledGain(int hundredths, int full) { return int(std::lround(GainOf(hundredths) * float(full))); }

PanGains PanGainsOf(int pan) {
  // Pan 1000 gives left = round(10^−0.5 × 255) = 81 and right = 255.
  return {pan > 0 ? ScaledGain(-pan, 255) : 255, pan < 0 ? ScaledGain(pan, 255) : 255};
}

}  // namespace mirevale
