// The sprite chain: a quad array in one vertex buffer, the particle list that
// fills it, the picture animation, and the render object of particle systems.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "params/media_control.h"
#include "particles/sprite_particle.h"
#include "scene/mesh_blocks.h"
#include "scene/object.h"
#include "store/resource_store.h"

namespace mirevale {

class DS_ParticleSystemCtrl;

// An indexed triangle list of n quads.
template <class V>
class DS_SpriteArrayT : public DS_IndexedMesh<V> {
 public:
  // Vertex buffer for 4n vertices, index buffer for 6n indices filled with the
  // quad pattern; primitiveCount 0 (drawn indexed only).
  bool CreateBuffers(gfx::Device& device, uint32_t n);
};

// The particles of one system and their quads. The owner is the constructor
// clone the render object holds; the count listener grows the list.
class ParticleGeomArray : public DS_SpriteArrayT<DX_V::PCT> {
 public:
  explicit ParticleGeomArray(DS_ParticleSystemCtrl* owner) : owner(owner) {}
  ParticleGeomArray(const ParticleGeomArray&) = delete;
  ParticleGeomArray& operator=(const ParticleGeomArray&) = delete;

  // Attaches the count listener, which runs at once: buffers and particles for
  // the current count.
  void AttachCount();
  // The clone's clock step, then UpdateParticle on every particle in order.
  void UpdateParticles(float t);
  // Writes the quads of the first `count` particles (nothing while the buffer
  // size and the count differ, or without a buffer).
  void BuildQuads();
  // Particles that get quads: the count, or the buffer's quads while they differ.
  uint32_t DrawnCount() const { return vertexCount / 4; }
  // One step of the strip animation when its time has come (run by each build).
  void StripStep();

  DS_ParticleSystemCtrl* owner;
  std::vector<SpriteParticle> particles;
  float stripLast = 0;
  int32_t stripIndex = 0;

 private:
  void OnCount(unsigned int n);
  DS_FunLightCtrl<unsigned int, ParticleGeomArray> countListener_{this, &ParticleGeomArray::OnCount};
};

// Steps through the frames of the owner's picture on the owner's object time.
template <class Base>
class AnimatedTexture : public Base {
 public:
  using Base::Base;

  // Advances one frame when the current frame's time has passed; true then.
  bool StepFrame(float objectTime) {
    if (frames.frameTimes.empty()) return false;
    if (!(frames.frameTimes[size_t(frameIndex) % frames.frameTimes.size()] < objectTime - frameLast)) return false;
    frameLast = objectTime;
    frameIndex = int32_t((size_t(frameIndex) + 1) % frames.frameTimes.size());
    return true;
  }
  // The texture of the current frame; null when the picture has none.
  gfx::Texture* CurrentTexture() const {
    return size_t(frameIndex) < frames.textures.size() ? frames.textures[size_t(frameIndex)].get() : nullptr;
  }

  TextureArray frames;
  int32_t frameIndex = 0;
  float frameLast = 0;
};

// The run-time object of particle systems: owns the clone, animates the
// picture, rebuilds the quads and draws them through the layer.
class DS_SpriteArrayObj : public DS_ABObj, public AnimatedTexture<ParticleGeomArray> {
 public:
  explicit DS_SpriteArrayObj(std::unique_ptr<DS_ParticleSystemCtrl> clone);

  void Render(DS_2D_Light& layer) override;
  void FrameMove(float t) override;

  std::shared_ptr<gfx::Texture> overlayTexture;
  int32_t isStatic = 0;
};

extern template class DS_SpriteArrayT<DX_V::PCT>;

}  // namespace mirevale
