/*
 * Builds the quad geometry behind sprite particle systems. CreateBuffers sizes the vertex and
 * index buffers for n quads, and ParticleGeomArray grows its particle list whenever the owner's
 * count changes and writes one four-vertex quad per particle. DS_SpriteArrayObj resolves the
 * pictures, then each frame updates the particles, steps the picture animation and rebuilds the
 * quads before the layer draws them. The owner clone is the shared state: its clock, count, flips
 * and strip settings drive each of these steps.
 */
#include "particles/sprite_array.h"

#include <stdexcept>

#include "gfx/device.h"
#include "particles/sprite_prop.h"
#include "scene/layer.h"
#include "scene/scene_context.h"

namespace mirevale {

// [SECTION] DS_SpriteArrayT

template <class V>
bool DS_SpriteArrayT<V>::CreateBuffers(gfx::Device& device, uint32_t n) {
  // Each quad takes four vertices and six indices (two triangles); for example n = 10 gives 40
  // vertices, 60 indices and 20 triangles.
  if (!this->CreateVertices(device, 4 * n)) return false;
  this->primitiveType = gfx::Primitive::TriangleList;
  this->primitiveCount = 0;
  this->triangleCount = 2 * n;
  if (!this->CreateIndices(device, 6 * n)) return false;
  if (void* p = this->LockIndices()) {
    // The quad pattern is written at whichever index width the index buffer was created with.
    if (this->IndexFormat() == gfx::IndexFormat::U16)
      FillQuadIndices(static_cast<uint16_t*>(p), n);
    else
      FillQuadIndices(static_cast<uint32_t*>(p), n);
    this->UnlockIndices();
  }
  return true;
}

template class DS_SpriteArrayT<DX_V::PCT>;

// [SECTION] ParticleGeomArray

namespace {
// The longest particle list the stored format allows.
constexpr size_t kMaxParticles = 1073741823;
}  // namespace

void ParticleGeomArray::AttachCount() { countListener_.Attach(&owner->count); }

void ParticleGeomArray::OnCount(unsigned int n) {
  // A count of zero leaves the current buffers and particles as they are.
  if (n == 0) return;
  if (n > kMaxParticles) throw std::length_error("list<T> too long");
  // The buffers follow the new count, but the list only grows; with a smaller count the extra
  // particles stay in the list and BuildQuads writes just the first n.
  CreateBuffers(SceneDevice(), n);
  if (particles.size() < n) particles.reserve(n);
  while (particles.size() < n) {
    particles.emplace_back();
    // Defaults come before the class's spawn, so SpawnParticle finds the scale, half sizes, fade
    // and colour already set.
    owner->ParticleDefaults(particles.back());
    owner->SpawnParticle(particles.back());
  }
}

void ParticleGeomArray::UpdateParticles(float t) {
  owner->AdvanceClock(t);
  for (SpriteParticle& p : particles) owner->UpdateParticle(p);
}

void ParticleGeomArray::StripStep() {
  float now = owner->ObjectTime();
  // Steps once more than 1/stripRate has passed; with stripRate 10 that is just over 0.1 of object
  // time. A clock that went back behind stripLast resets it to 0 so stepping can resume.
  if (1.0f / owner->stripRate < now - stripLast) {
    stripIndex = owner->NextStripFrame(stripIndex);
    stripLast = now;
  } else if (stripLast > now) {
    stripLast = 0;
  }
}

void ParticleGeomArray::BuildQuads() {
  uint32_t n = owner->count.value;
  // Quads are written only when the buffer holds exactly `count` quads; any mismatch leaves the
  // old vertices in place.
  if (vertexCount / 4 != n || n == 0) return;
  // The strip frame belongs to the array: one step at most per build, shared by all particles.
  const bool strip = owner->stripEnabled && owner->stripFrames > 0;
  if (strip) StripStep();
  DX_V::PCT* v = LockVertices();
  if (!v) return;
  const bool flipV = owner->flipVertical.value != 0, flipH = owner->flipHorizontal.value != 0;
  float su0 = 0, su1 = 0;
  if (strip) {
    float frames = float(owner->stripFrames);
    // The strip splits u into equal frames; with 4 frames and stripIndex 1 the quad spans u 0.25
    // to 0.5.
    su0 = float(stripIndex) / frames, su1 = float(stripIndex + 1) / frames;
    if (flipH) std::swap(su0, su1);
  }
  for (uint32_t i = 0; i < n; ++i, v += 4) {
    const SpriteParticle& p = particles[i];
    const float w2 = 2 * p.halfWidth, h2 = 2 * p.halfHeight;
    // p is the corner at minus halfWidth along axisU and minus halfHeight along axisV; a and b are
    // the full edge vectors, so the vertices are p+b, p, p+a+b and p+a.
    const float px = p.center.x - p.halfWidth * p.axisU.x - p.halfHeight * p.axisV.x;
    const float py = p.center.y - p.halfWidth * p.axisU.y - p.halfHeight * p.axisV.y;
    const float pz = p.center.z - p.halfWidth * p.axisU.z - p.halfHeight * p.axisV.z;
    const float ax = w2 * p.axisU.x, ay = w2 * p.axisU.y, az = w2 * p.axisU.z;
    const float bx = h2 * p.axisV.x, by = h2 * p.axisV.y, bz = h2 * p.axisV.z;
    float v0 = p.vRange.x, v1 = p.vRange.y, u0 = p.uRange.x, u1 = p.uRange.y;
    if (flipV) std::swap(v0, v1);
    if (flipH) std::swap(u0, u1);
    // The strip's u range replaces the particle's own, with the horizontal flip already applied to
    // it above.
    if (strip) u0 = su0, u1 = su1;
    const uint32_t c = p.vertexColor;
    v[0] = {px + bx, py + by, pz + bz, c, u0, v1};
    v[1] = {px, py, pz, c, u0, v0};
    v[2] = {px + ax + bx, py + ay + by, pz + az + bz, c, u1, v1};
    v[3] = {px + ax, py + ay, pz + az, c, u1, v0};
  }
  UnlockVertices();
}

// [SECTION] DS_SpriteArrayObj

DS_SpriteArrayObj::DS_SpriteArrayObj(std::unique_ptr<DS_ParticleSystemCtrl> clone)
    : DS_ABObj(std::move(clone)),
      AnimatedTexture<ParticleGeomArray>(static_cast<DS_ParticleSystemCtrl*>(&constructor())) {
  ResourceStore* store = SceneStore();
  if (store && !owner->picture.key.path.empty())
    frames = owner->pictureKind == 1 ? store->AnimatedTextures(owner->picture) : store->Textures(owner->picture);
  owner->pictureAspect = frames.aspect;
  if (frames.textures.empty()) owner->pictureAspect = 0;  // nothing resolved: nothing visible
  // One strip frame is 1/stripFrames of the picture's width, so its height-to-width ratio is the
  // picture's times stripFrames.
  if (owner->stripEnabled) owner->pictureAspect *= float(owner->stripFrames);
  // Must follow the aspect setup: the listener creates the particles at once, and ParticleDefaults
  // copies pictureAspect into each one.
  AttachCount();
  if (store && !owner->overlayPicture.key.path.empty()) {
    const TextureArray& overlay = store->Textures(owner->overlayPicture);
    if (!overlay.textures.empty()) overlayTexture = overlay.textures[0];
  }
  isStatic = owner->IsStaticFamily() ? 1 : 0;
}

void DS_SpriteArrayObj::FrameMove(float t) {
  UpdateParticles(t);
  bool advanced = StepFrame(owner->ObjectTime());
  // With rebuildOnFrameChange set, the quads are rebuilt only on frames where the picture
  // advanced; otherwise they are rebuilt every frame.
  if (owner->rebuildOnFrameChange.value == 0 || advanced) BuildQuads();
}

void DS_SpriteArrayObj::Render(DS_2D_Light& layer) {
  // CurrentTexture is null when the picture resolved no frames.
  layer.DrawSprites(*this, CurrentTexture(), overlayTexture.get(), owner->blendMode.value);
}

}  // namespace mirevale
