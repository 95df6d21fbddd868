/*
 * Runs the effect-driven particle systems and their render objects. The base loads a shader effect
 * from the resource store. The glow variant draws its particles into an offscreen target and
 * blends that over the layer background. The discharge lays particles along a jagged path between
 * two points. Each render object calls LoadEffect once; each frame FrameMove updates particles and
 * builds quads, and Render draws. The discharge keeps an old and a new shape, rebuilt every 0.1 of
 * object time and blended per particle.
 */
#include "particles/fx_particles.h"

#include <utility>

#include "gfx/device.h"
#include "gfx/effect.h"
#include "gfx/math.h"
#include "params/param_io.h"
#include "scene/layer.h"
#include "scene/random.h"
#include "scene/scene_context.h"
#include "store/resource_store.h"

namespace mirevale {

namespace {

// The glow target is 512 by 512 whatever the layer size.
constexpr int kGlowTargetSize = 512;

std::shared_ptr<gfx::Texture> FirstFrame(const DS_ImageFileLink& link) {
  ResourceStore* store = SceneStore();
  if (!store || link.key.path.empty()) return nullptr;
  const TextureArray& a = store->Textures(link);
  return a.textures.empty() ? nullptr : a.textures[0];
}

}  // namespace

// [SECTION] Stored sections

void DS_FXParticleSystemCtrl::Visit(Archive& ar, uint32_t) {
  effectFile.Visit(ar, "effectFile");
  VisitBase<DS_BaseSpriteProp>(ar, this);
}

void DS_GlowEffectCtrl::Visit(Archive& ar, uint32_t) {
  Store(ar, "glowColor", glowColor);
  StoreNotify(ar, "glowStrength", glowStrength);
  VisitBase<DS_FXParticleSystemCtrl>(ar, this);
}

DS_DischargeFXConstructor::DS_DischargeFXConstructor() {
  spriteSize.Set(50);
  blendMode.Set(1);
  color.Set(0xFFFFCCu);
  glowColor.Set(0xFF9900u);
  effectFile.Assign(DS_HLSLEffectFile(u"common_res.dll", kGlowEffect.id));
}

void DS_DischargeFXConstructor::Visit(Archive& ar, uint32_t) {
  Store(ar, "pointA", pointA);
  Store(ar, "pointB", pointB);
  StoreNotify(ar, "jaggedness", jaggedness);
  Store(ar, "boltStyle", boltStyle);
  StoreNotify(ar, "flipPeriod", flipPeriod);
  StoreNotify(ar, "morphSpeed", morphSpeed);
  VisitBase<DS_GlowEffectCtrl>(ar, this);
}

// [SECTION] Effect loading

void DS_FXParticleSystemCtrl::LoadEffect() {
  ResourceStore* store = SceneStore();
  effect = store ? store->Effect(effectFile, DefaultProgram()) : nullptr;
}

std::shared_ptr<DS_ABObj> DS_GlowEffectCtrl::CreateObject() const {
  std::unique_ptr<DS_ABObj_Constructor> copy = Clone();
  return std::make_shared<DS_GlowingObj>(
      std::unique_ptr<DS_GlowEffectCtrl>(static_cast<DS_GlowEffectCtrl*>(copy.release())));
}

void DS_GlowEffectCtrl::LoadEffect() {
  DS_FXParticleSystemCtrl::LoadEffect();
  glowTexture = FirstFrame(overlayPicture);
  spriteTexture = FirstFrame(picture);
}

void DS_DischargeFXConstructor::LoadEffect() {
  DS_FXParticleSystemCtrl::LoadEffect();
  picture.Assign(DS_ImageFileLink(u"common_res.dll", boltStyle.value != 0 ? 95 : 98));
  glowTexture = FirstFrame(overlayPicture);
  spriteTexture = FirstFrame(picture);
  // Default endpoints are 100 pixels in from the top-left corner and from the bottom-right corner.
  if (TakePlacement()) {
    pointA.Set(Vec3{100, 100, 0});
    pointB.Set(Vec3{RightPx() - 100, BottomPx() - 100, 0});
  }
}

// [SECTION] Discharge shapes

void BuildDischargeShape(std::vector<DischargeSegment>& list, Vec3 a, Vec3 b, uint32_t count, float j) {
  if (list.empty()) return;
  Vec3 c = a;
  const Vec3 across = Normalize(Vec3{(b - a).y, -(b - a).x, 0});
  // Each segment aims at b from the current end, with length equal to the remaining distance
  // divided by the segments left. Example: a = (0,0), b = (300,0) and count 3 give steps near 100.
  // The last of count is not jittered, so it ends exactly on b. `across`, perpendicular to a→b, is
  // shared by every segment.
  for (size_t i = 0; i < list.size(); ++i) {
    Vec3 v = b - c;
    float d = Length(v);
    // Segments beyond `count` (a list longer than the count) share the rest of the way.
    float left = i < count ? float(count - i) : 1.0f;
    float step = d / left;
    if (i + 1 != count) {
      float sx = Rnd(-j, j);  // the x draw first
      float sy = Rnd(-j, j);
      // The jitter shears the remaining vector: x gains sx·v.y and y gains sy·v.x.
      v = Vec3{v.x + sx * v.y, v.y + sy * v.x, 2 * v.z};
    }
    DischargeSegment& s = list[i];
    s.direction = Normalize(v);
    s.normal = across;
    s.length = step;
    Vec3 e = c + s.direction * step;
    s.center = (c + e) * 0.5f;
    c = e;
  }
}

DischargeSegment BlendSegments(const DischargeSegment& o, const DischargeSegment& n, float s) {
  DischargeSegment r;
  r.center = o.center + (n.center - o.center) * s;
  r.direction = o.direction + (n.direction - o.direction) * s;
  r.normal = o.normal + (n.normal - o.normal) * s;
  r.length = o.length + (n.length - o.length) * s;
  return r;
}

// Example: 0xFF9900 with strength 0.5 gives (0, 0.6, 1, 0.5), with red taken from the lowest byte.
Vec4 GlowBlendColor(uint32_t color, float strength) {
  return {float(color & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f, float((color >> 16) & 0xFF) / 255.0f,
          strength};
}

void DS_DischargeFXConstructor::Reshape(std::vector<DischargeSegment>& list) {
  BuildDischargeShape(list, pointA.value, pointB.value, count.value, jaggedness.output);
}

void DS_DischargeFXConstructor::SpawnParticle(SpriteParticle&) {
  boltOld.resize(count.value);
  boltNew.resize(count.value);
  Reshape(boltOld);
  Reshape(boltNew);
}

void DS_DischargeFXConstructor::PrepareFrame(DS_2D_Light*) {
  segmentIndex = 0;
  // Each swap restarts the morph. With morphSpeed 10, the blend factor reaches 1 exactly at the
  // next swap after 0.1.
  if (ObjectTime() - morphStart > 0.1f) {
    morphStart = ObjectTime();
    boltOld = boltNew;  // same length: no allocation
    Reshape(boltNew);
  }
}

void DS_DischargeFXConstructor::UpdateParticle(SpriteParticle& p) {
  // Particles map to segments in update order. PrepareFrame resets the counter before the updates
  // run.
  const uint32_t k = segmentIndex++;
  // Particles beyond the shapes (the count was lowered) keep their last place.
  if (k >= boltOld.size() || k >= boltNew.size()) return;
  float s = (ObjectTime() - morphStart) * morphSpeed.output;
  DischargeSegment seg = BlendSegments(boltOld[k], boltNew[k], s);
  p.axisU = seg.direction;
  p.axisV = seg.normal;
  p.halfWidth = seg.length * 0.5f;
  p.halfHeight = float(spriteSize.value) * 0.5f;
  p.center = seg.center;
  p.velocity = p.factor = Vec3{};
  // Every flipPeriod, the particle shows one half of the picture's v range, possibly upside down.
  if (PeriodicTimer(p, FrameTime(), flipPeriod.output)) {
    p.vRange = Rand() % 2 == 0 ? Vec2{0.5f, 1} : Vec2{0, 0.5f};
    if (Coin()) std::swap(p.vRange.x, p.vRange.y);
  }
  // Inner segments use the middle of the picture, the first and last its ends.
  const uint32_t n = count.value;
  // Example with count 5: segment 0 uses u 0..0.805, segments 1 to 3 use 0.195..0.805 and segment
  // 4 uses 0.195..1. Count 1 uses the whole picture.
  p.uRange = {k == 0 ? 0.0f : 0.195f, k + 1 == n ? 1.0f : 0.805f};
  Colour(p);
}

// [SECTION] Render objects

DS_GlowingObj::DS_GlowingObj(std::unique_ptr<DS_GlowEffectCtrl> clone)
    : DS_ABObj(std::move(clone)),
      ParticleGeomArray(static_cast<DS_ParticleSystemCtrl*>(&constructor())),
      glow_(static_cast<DS_GlowEffectCtrl*>(&constructor())) {
  AttachCount();
  glow_->LoadEffect();
}

void DS_GlowingObj::FrameMove(float t) {
  // Runs before the update so the discharge's segment counter and morph are ready for this frame's
  // particles.
  glow_->PrepareFrame(nullptr);
  UpdateParticles(t);
  BuildQuads();
}

void DS_GlowingObj::Render(DS_2D_Light& layer) {
  if (!glow_->effect) return;
  gfx::Device& device = SceneDevice();
  gfx::Effect& fx = *glow_->effect;
  const Vec4 blend = GlowBlendColor(glow_->glowColor.value, glow_->glowStrength.output);

  // The target is created on first use and again whenever it is lost.
  if (!glowTarget || glowTarget->IsLost()) {
    gfx::TextureDesc desc;
    desc.width = desc.height = kGlowTargetSize;
    desc.usage = gfx::Usage::RenderTarget;
    glowTarget = device.CreateTexture(desc);
  }
  // Without a target there is no glow; the sprites are still drawn.
  if (glowTarget) {
    fx.SetVector("BlendColor", blend);
    fx.SetTexture("Texture1", glow_->glowTexture.get());
    fx.SetTechnique("Blend_Max");
    // First pass: particles are drawn with the glow texture into the cleared target, using max
    // blending. Second pass: the background and the target are combined onto the layer, using
    // screen or normal blending by blendMode.
    layer.PushRenderTarget(glowTarget.get());
    device.Clear(gfx::kClearTarget, 0, 1.0f);
    layer.DrawMeshWithEffect(*this, &fx);
    layer.PopRenderTarget();

    fx.SetTechnique(glow_->blendMode.value == 1 ? "Blend_Screen" : "Blend_Normal");
    fx.SetVector("BlendColor", blend);
    fx.SetTexture("Texture1", layer.BackgroundTexture());
    fx.SetTexture("Texture2", glowTarget.get());
    layer.DrawQuadWithEffect(layer.BackgroundMesh(), &fx);
  }

  // Last pass: the sprites are drawn with their own texture over the result.
  fx.SetTechnique("Common");
  fx.SetTexture("Texture1", glow_->spriteTexture.get());
  layer.DrawMeshWithEffect(*this, &fx);
  // Both slots are emptied after drawing, so the effect is no longer bound to the background or
  // the glow target.
  fx.SetTexture("Texture1", nullptr);
  fx.SetTexture("Texture2", nullptr);
}

DS_FXObj::DS_FXObj(std::unique_ptr<DS_FXParticleSystemCtrl> clone)
    : DS_ABObj(std::move(clone)),
      ParticleGeomArray(static_cast<DS_ParticleSystemCtrl*>(&constructor())),
      fx_(static_cast<DS_FXParticleSystemCtrl*>(&constructor())) {
  AttachCount();
  fx_->LoadEffect();
}

void DS_FXObj::FrameMove(float t) {
  UpdateParticles(t);
  BuildQuads();
}

void DS_FXObj::Render(DS_2D_Light& layer) {
  // Runs at draw time, after FrameMove has updated the particles, and gets the layer.
  fx_->PrepareFrame(&layer);
  layer.DrawMeshWithEffect(*this, fx_->effect.get());
}

}  // namespace mirevale
