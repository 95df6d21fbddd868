/*
 * Runs the positioned effect bases and an explosion that loops through delay, growth, hold, fade
 * and pause, timed in real milliseconds. UpdateParticle moves the cycle clock on and restarts it
 * once the clock passes the total, then sizes and fades the one sprite through ExplosionAt.
 * PrepareFrame gives the shader the two colours, noise offsets that change at each whole second of
 * object time, and the first- and third-phase ramps. LoadEffect sets up the effect, both textures
 * and the first noise pair, and PrepareFrame does nothing until an effect is loaded.
 */
#include "particles/explosion.h"

#include <algorithm>

#include <cmath>

#include "gfx/effect.h"
#include "params/param_io.h"
#include "scene/random.h"
#include "scene/scene_context.h"
#include "scene/view_info.h"
#include "store/resource_store.h"

namespace mirevale {

void DS_BaseFXCtrl::Visit(Archive& ar, uint32_t) { VisitBase<DS_FXParticleSystemCtrl>(ar, this); }

DS_StatBaseFXCtrl::DS_StatBaseFXCtrl()
    : fxPosition(Vec3{float(ViewInfo().pictureWidth) * 0.5f, float(ViewInfo().pictureHeight) * 0.5f, 0.0f}) {}

void DS_StatBaseFXCtrl::Visit(Archive& ar, uint32_t v) {
  Store(ar, "fxPosition", fxPosition);
  // Version 1 sections have no text box, so both sizes keep their defaults when read.
  if (v > 1) {
    Store(ar, "boxHeight", boxHeight);
    Store(ar, "boxWidth", boxWidth);
  }
  VisitBase<DS_BaseFXCtrl>(ar, this);
}

std::shared_ptr<DS_ABObj> DS_StatBaseFXCtrl::CreateObject() const {
  // Clone copies the most derived constructor, so the cast holds for every class below
  // DS_FXParticleSystemCtrl. The DS_FXObj then owns the copy.
  std::unique_ptr<DS_ABObj_Constructor> copy = Clone();
  return std::make_shared<DS_FXObj>(
      std::unique_ptr<DS_FXParticleSystemCtrl>(static_cast<DS_FXParticleSystemCtrl*>(copy.release())));
}

void DS_StatBaseFXCtrl::LoadEffect() {
  DS_FXParticleSystemCtrl::LoadEffect();
  if (TakePlacement()) fxPosition.Set(Vec3{float(ViewInfo().pictureWidth) * 0.5f, float(ViewInfo().pictureHeight) * 0.5f, 0});
}

DS_ExplosionConstructor::DS_ExplosionConstructor() {
  spriteSize.Set(250);
  speed.Set(100);
}

void DS_ExplosionConstructor::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "noiseA", noiseA);
  StoreNotify(ar, "noiseB", noiseB);
  StoreNotify(ar, "noiseC", noiseC);
  // Stored directly: the axes follow when the constructor is cloned.
  Store(ar, "noiseDirection", noiseDirection);
  StoreNotify(ar, "noiseSpeed", noiseSpeed);
  Store(ar, "growTime", growTime);
  Store(ar, "holdTime", holdTime);
  Store(ar, "fadeTime", fadeTime);
  Store(ar, "startDelay", startDelay);
  Store(ar, "pauseTime", pauseTime);
  Store(ar, "noiseSeed", noiseSeed);
  Store(ar, "freeNoise", freeNoise);
  Store(ar, "explosionColor", explosionColor);
  VisitBase<DS_StatBaseFXCtrl>(ar, this);
}

namespace {

std::shared_ptr<gfx::Texture> FirstFrameOf(const DS_ImageFileLink& link) {
  ResourceStore* store = SceneStore();
  if (!store || link.key.path.empty()) return nullptr;
  const TextureArray& a = store->Textures(link);
  return a.textures.empty() ? nullptr : a.textures[0];
}

// A colour's bytes as red, green, blue in 0..1 (red is the lowest byte).
void ColorFloats(uint32_t c, float out[3]) {
  // Example: 0x3366CC gives red 0xCC/255 = 0.8, green 0x66/255 = 0.4 and blue 0x33/255 = 0.2. The
  // top byte is ignored.
  out[0] = float(c & 0xFF) / 255.0f;
  out[1] = float((c >> 8) & 0xFF) / 255.0f;
  out[2] = float((c >> 16) & 0xFF) / 255.0f;
}

}  // namespace

ExplosionPhases DS_ExplosionConstructor::Phases() const {
  return {float(startDelay.value), float(growTime.value), float(holdTime.value), float(fadeTime.value),
          float(pauseTime.value)};
}

void DS_ExplosionConstructor::Restart() {
  // With the count back at 1, the next seeded draw replays the first pair of the sequence. Zeroing
  // the speed total removes the drift built up so far.
  noiseDraws = 1;
  elapsed = 0;
  noisePrev = noiseCur = Vec2{};
  noiseSpeed.total = 0;
  noiseSpeed.last = 0;
}

void DS_ExplosionConstructor::LoadEffect() {
  DS_StatBaseFXCtrl::LoadEffect();
  gradientTexture = FirstFrameOf(picture);
  noiseTexture = FirstFrameOf(overlayPicture);
  NoiseDraw();
}

void DS_ExplosionConstructor::NoiseDraw() {
  if (freeNoise.value != 0) {
    float x = Rnd(0, 1);
    noiseCur = {x, Rnd(0, 1)};
    return;
  }
  // Seeded mode reseeds and throws away pairs up to the noiseDraws-th one, so the n-th draw after
  // a restart is always the same pair. With noiseDraws 3 it draws three pairs, keeps the last and
  // moves the count to 4. Free mode instead takes one pair from the running generator and leaves
  // the count alone.
  SeedRand(noiseSeed.value);
  for (uint32_t i = 0; i < noiseDraws; ++i) {
    float x = Rnd(0, 1);
    noiseCur = {x, Rnd(0, 1)};
  }
  ++noiseDraws;
}

void DS_ExplosionConstructor::UpdateParticle(SpriteParticle& p) {
  elapsed += rawStep * 1000.0f;  // real milliseconds, not scaled by the speed
  noiseSpeed.Advance(ObjectTime());
  const ExplosionPhases phases = Phases();
  // Example: delay 0, grow 500, hold 200, fade 300 and pause 1000 give a total of 2000. The first
  // update past 2000 ms restarts and draws the sprite at cycle time 0.
  if (elapsed > phases.Total()) Restart();
  p.center = fxPosition.value;
  ExplosionSprite s = ExplosionAt(phases, elapsed);
  if (s.setsFade) {
    p.fade = s.fade;
    Colour(p);
  }
  p.halfWidth = p.halfHeight = float(spriteSize.value / 2) * s.scale;
}

void DS_ExplosionConstructor::PrepareFrame(DS_2D_Light*) {
  if (!effect) return;
  const float t = ObjectTime();
  const float whole = std::floor(t);
  // The pair changes only when object time passes a new whole second. The old pair is kept so the
  // shader can blend the two by f; t = 3.25 gives time {0.25, 0.75}. If time runs backwards,
  // nothing is drawn until it passes noiseSecond again.
  if (whole > noiseSecond) {
    noisePrev = noiseCur;
    NoiseDraw();
    noiseSecond = whole;
  }
  const float f = t - whole;
  const float dx = -noiseDirection.xAxis.x * noiseSpeed.total;
  const float dy = noiseDirection.xAxis.y * noiseSpeed.total;
  const ExplosionPhases phases = Phases();
  const float t3 = ExplosionThirdPhase(phases, elapsed);

  gfx::Effect& fx = *effect;
  fx.SetTechnique("Main");
  fx.SetTexture("GradientTex", gradientTexture.get());
  fx.SetTexture("NoiseTex", noiseTexture.get());
  float c1[3], c2[3];
  ColorFloats(color.value, c1);
  ColorFloats(explosionColor.value, c2);
  fx.SetFloatArray("color1", c1);
  fx.SetFloatArray("color2", c2);
  const float shift[4] = {noisePrev.x + dx, noisePrev.y + dy, noiseCur.x + dx, noiseCur.y + dy};
  fx.SetFloatArray("noise_shift", shift);
  const float params[3] = {noiseA.output, noiseB.output, noiseC.output};
  fx.SetFloatArray("noise_params", params);
  const float time[2] = {f, 1 - f};
  fx.SetFloatArray("time", time);
  const float third[2] = {t3, 1 - t3};
  fx.SetFloatArray("phase_3rd", third);
  fx.SetFloat("phase_1st", ExplosionFirstPhase(phases, elapsed));
}

ExplosionSprite ExplosionAt(const ExplosionPhases& p, float e) {
  ExplosionSprite s;
  float c = 1;
  // Example with delay 100 and grow 500: at e = 350, r = 0.5, fade clamps to 1 and scale is 0.625.
  // At e = 110, r = 0.02, fade is 0.1 and scale 0.265. During the delay r is negative, so fade
  // clamps to 0.
  if (e < p.delay + p.grow) {
    // A zero-length growth jumps straight to full size and opacity.
    float r = p.grow > 0 ? (e - p.delay) / p.grow : 1.0f;
    s.setsFade = true;
    s.fade = std::clamp(r * 5, 0.0f, 1.0f);
    c = r * 3 * 0.25f + 0.25f;
  }
  // During the delay and the pause the sprite has size 0, though a fade set in the delay is still
  // returned. Through hold and fade the scale stays 1.
  if (e > p.fade + p.hold + p.grow + p.delay || e < p.delay) return {0, s.setsFade, s.fade};
  s.scale = c;
  return s;
}

// Falls from 2 at the start of growth to 0 at its end. During the delay it is above 2: 2.4 at e =
// 0 with delay 100 and grow 500.
float ExplosionFirstPhase(const ExplosionPhases& p, float e) {
  if (!(e < p.grow + p.delay)) return 0;
  return p.grow > 0 ? (1 - (e - p.delay) / p.grow) * 2 : 0.0f;
}

// Rises from 0 to 1 over the fade and keeps rising in the pause. With fade 300, 150 ms into the
// pause gives 1.5, and a zero fade gives 1 at once.
float ExplosionThirdPhase(const ExplosionPhases& p, float e) {
  if (!(e > p.grow + p.hold + p.delay)) return 0;
  return p.fade > 0 ? (e - p.grow - p.hold - p.delay) / p.fade : 1.0f;
}

}  // namespace mirevale
