// The graphics device the scene draws through: Direct3D-9-style state, resources and draws.
// Scene code sees only this interface; the OpenGL backend lives behind CreateGlDevice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gfx/log.h"
#include "gfx/math_types.h"
#include "gfx/types.h"

namespace mirevale::gfx {

class Effect;

// Resources are made by a device and held by shared_ptr; a device or effect
// binding holds its own share, so a bound resource outlives its other owners.
class Texture : public std::enable_shared_from_this<Texture> {
 public:
  virtual ~Texture() = default;
  const TextureDesc& Desc() const { return desc_; }
  int Width() const { return desc_.width; }
  int Height() const { return desc_.height; }
  int Levels() const { return desc_.levels; }
  Format GetFormat() const { return desc_.format; }
  // Lost with the device (render targets and dynamic textures): draws sample it as empty and
  // locks fail until its owner releases it and creates a new one after the reset.
  virtual bool IsLost() const = 0;
  // Writable memory for a region of one level (the whole level when rect is null). The texels
  // reach the GPU at Unlock. Render targets cannot be locked.
  virtual LockedRect Lock(int level, const Rect* rect) = 0;
  virtual void Unlock() = 0;
  // Copy tightly or pitch-packed texels into a region in one step.
  virtual bool Update(int level, const Rect& rect, const void* texels, int pitch) = 0;
  // Static textures only: frees the texels, keeping the texture. Draws then sample it as
  // opaque black, and the next Update or Lock makes texels again (their contents undefined
  // until written), so an owner can let a picture go and bring it back in the same object.
  virtual void Evict() = 0;
  // Whether the texture has texels now (false after Evict, until the next Update or Lock).
  virtual bool Resident() const = 0;
  // Static textures of one device only: an evicted texture takes the texels of `from`, which
  // has them and the same size, format and levels; `from` is left evicted. Contents are
  // `from`'s until written. Saves making new storage when one picture follows another: on a
  // software rasteriser that is a fresh, zeroed allocation, tens of milliseconds at 1080p.
  // False, with nothing changed, when they do not match.
  virtual bool TakeStorage(Texture& from) = 0;

 protected:
  explicit Texture(const TextureDesc& d) : desc_(d) {}
  TextureDesc desc_;
};

class VertexBuffer : public std::enable_shared_from_this<VertexBuffer> {
 public:
  virtual ~VertexBuffer() = default;
  virtual size_t Size() const = 0;
  virtual bool IsLost() const = 0;
  // discard: the previous contents are no longer needed (the whole buffer may be renamed).
  virtual void* Lock(size_t offset, size_t size, bool discard) = 0;
  virtual void Unlock() = 0;
};

class IndexBuffer : public std::enable_shared_from_this<IndexBuffer> {
 public:
  virtual ~IndexBuffer() = default;
  virtual size_t Size() const = 0;
  virtual IndexFormat GetFormat() const = 0;
  virtual bool IsLost() const = 0;
  virtual void* Lock(size_t offset, size_t size, bool discard) = 0;
  virtual void Unlock() = 0;
};

// Told before the device drops its default-pool resources and after it is usable again.
class DeviceListener {
 public:
  virtual ~DeviceListener() = default;
  virtual void OnLostDevice() = 0;
  virtual void OnResetDevice() = 0;
};

// One copy in an instanced draw: where it is drawn and which faces it culls.
struct InstanceDraw {
  Matrix world;
  Cull cull = Cull::None;
};

struct DeviceStats {
  uint64_t draws = 0;
  uint64_t programsBuilt = 0;   // fixed-function variants compiled so far
  uint64_t programSwitches = 0;
  uint64_t stateCalls = 0;      // GL state calls issued by applying render/sampler state
};

class Device {
 public:
  virtual ~Device() = default;

  // [SECTION] Resources
  virtual std::shared_ptr<Texture> CreateTexture(const TextureDesc& desc) = 0;
  virtual std::shared_ptr<VertexBuffer> CreateVertexBuffer(size_t bytes, Usage usage) = 0;
  virtual std::shared_ptr<IndexBuffer> CreateIndexBuffer(size_t bytes, IndexFormat format,
                                                         Usage usage) = 0;
  // Null with *error set when the program does not parse or compile.
  virtual std::shared_ptr<Effect> CreateEffect(std::span<const uint8_t> source,
                                               std::string* error) = 0;

  // [SECTION] State: edit freely; applied at the next draw or clear.
  RenderStates& States() { return states_; }
  // A unit or stage outside the device's is an error in the log; the state
  // handed back then is a spare one that no draw reads.
  SamplerState& Sampler(int unit) {
    return IndexInRange("Sampler: unit", unit, kMaxSamplers) ? samplers_[unit] : spareSampler_;
  }
  StageState& Stage(int stage) { return IndexInRange("Stage: stage", stage, kMaxStages) ? stages_[stage] : spareStage_; }
  // The device keeps the texture alive until the unit is set again or the device resets.
  virtual void SetTexture(int unit, Texture* texture) = 0;
  virtual void SetTransform(TransformKind kind, const Matrix& m) = 0;
  virtual const Matrix& GetTransform(TransformKind kind) const = 0;
  virtual void SetLight(const DirectionalLight& light) = 0;
  virtual void LightEnable(bool on) = 0;
  virtual void SetMaterial(const Material& material) = 0;

  // [SECTION] Targets
  // Null: the back buffer. A render-target texture is drawn into without a depth buffer.
  // Like every binding, the device keeps the target alive while it is set.
  virtual void SetRenderTarget(Texture* target) = 0;
  virtual Texture* GetRenderTarget() const = 0;
  virtual int BackBufferWidth() const = 0;
  virtual int BackBufferHeight() const = 0;
  virtual void Clear(uint8_t flags, uint32_t argb, float depth) = 0;
  // The current target's texels as ARGB values, rows from the top.
  virtual void ReadPixels(std::vector<uint32_t>* argb) = 0;

  // [SECTION] Drawing
  virtual void SetFvf(uint32_t fvf) = 0;
  virtual void SetStreamSource(VertexBuffer* vb, size_t offset, int stride) = 0;
  virtual void SetIndices(IndexBuffer* ib) = 0;
  virtual void DrawPrimitive(Primitive type, int startVertex, int primitiveCount) = 0;
  virtual void DrawIndexedPrimitive(Primitive type, int baseVertex, int startIndex,
                                    int primitiveCount) = 0;
  // The indexed draw once per instance, in order, each with its own world transform and
  // culling: the picture of that many SetTransform(World), States().cull and
  // DrawIndexedPrimitive calls, in as few driver calls as the device can manage (many small
  // meshes cost their draw calls, not their pixels). World and cull are left as they were.
  virtual void DrawIndexedInstanced(Primitive type, int baseVertex, int startIndex,
                                    int primitiveCount, std::span<const InstanceDraw> instances);
  // Vertices from caller memory (through an internal streaming buffer).
  virtual void DrawPrimitiveUP(Primitive type, int primitiveCount, const void* vertices,
                               int stride) = 0;

  // [SECTION] Frame and device life
  // Makes the device's GL context current on this thread again (after other GL work on it).
  virtual bool MakeCurrent() = 0;
  virtual void Present() = 0;
  // The context was lost (GL robustness) and the device needs Reset.
  virtual bool IsLost() = 0;
  // Listeners' OnLostDevice, drop what is left of the default pool, restore the context and
  // every state, then listeners' OnResetDevice. False when the context cannot be restored.
  virtual bool Reset() = 0;
  void AddListener(DeviceListener* l) { listeners_.push_back(l); }
  void RemoveListener(DeviceListener* l);
  virtual DeviceStats Stats() const = 0;
  // Where the device, the resource store on it and the scene drawn with it
  // report: the log it was made with, or its own.
  Log& GetLog() { return *log_; }

 protected:
  explicit Device(Log* log = nullptr);
  // False, with an error in the log naming the call, for an index outside 0..count-1.
  bool IndexInRange(const char* what, int index, int count);
  // Direct3D's defaults for render, sampler and stage states (also after a reset).
  void RestoreDefaultStates();
  RenderStates states_;
  SamplerState samplers_[kMaxSamplers];
  StageState stages_[kMaxStages];
  std::vector<DeviceListener*> listeners_;

 private:
  SamplerState spareSampler_;
  StageState spareStage_;
  Log ownLog_;
  Log* log_;
};

// Vertex count of `primitiveCount` triangles.
int VertexCount(Primitive type, int primitiveCount);

}  // namespace mirevale::gfx
