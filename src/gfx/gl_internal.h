// Private to the GL backend's .cpp files: the GL objects behind the device's resources.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/device.h"
#include "gfx/ff_shader.h"
#include "gfx/gl_context.h"

namespace mirevale::gfx {

// Resource creation and uploads bind textures on this unit, so the device's per-unit binding
// cache stays true.
inline constexpr int kScratchUnit = kMaxSamplers;

class GlDevice;

// Shared by the device and every resource it made, so a resource that outlives the device
// (or the device's reset) knows not to touch GL.
struct GlShared {
  explicit GlShared(GlContext* c) : context(c) {}
  bool alive = true;
  uint64_t generation = 0;  // bumped by Reset: default-pool resources of older ones are lost
  GlContext* context;       // the device's
  GlDevice* device = nullptr;  // null once the device is gone: effects reach it only through here
  int linksToFail = 0;         // tests: so many next links fail, as a driver's could

  // A name means nothing in another context, and there it may be another device's object:
  // names freed while another context is current wait until ours is again.
  void FreeTexture(GLuint texture, GLuint framebuffer);
  void FreeBuffer(GLuint buffer);
  void FreeProgram(GLuint program);
  // Deletes what waited; only with the device's context current.
  void DeleteWaiting();

 private:
  std::vector<GLuint> textures_, framebuffers_, buffers_, programs_;
};

class GlTexture final : public Texture {
 public:
  GlTexture(std::shared_ptr<GlShared> shared, const TextureDesc& desc);
  ~GlTexture() override;
  bool IsLost() const override;
  LockedRect Lock(int level, const Rect* rect) override;
  void Unlock() override;
  bool Update(int level, const Rect& rect, const void* texels, int pitch) override;
  void Evict() override;
  bool Resident() const override { return name_ != 0; }
  bool TakeStorage(Texture& from) override;

  GLuint Name() const { return IsLost() ? 0 : name_; }
  GLuint Framebuffer();  // render targets only, created on first use
  void Drop();

 private:
  // The GL texture with every level allocated (contents undefined).
  void MakeStorage();
  // An evicted static texture gets its storage back before it is written.
  bool EnsureStorage();
  bool Upload(int level, const Rect& r, const uint8_t* texels, int pitch);
  std::shared_ptr<GlShared> shared_;
  uint64_t generation_;
  GLuint name_ = 0, fbo_ = 0;
  bool evicted_ = false;
  std::vector<std::vector<uint8_t>> shadow_;  // per level, made on first Lock
  int lockLevel_ = -1;
  Rect lockRect_;
};

class GlBuffer {
 public:
  GlBuffer(std::shared_ptr<GlShared> shared, size_t bytes, Usage usage);
  ~GlBuffer();
  bool IsLost() const;
  void* Lock(size_t offset, size_t size, bool discard);
  void Unlock();
  GLuint Name() const { return IsLost() ? 0 : name_; }
  size_t Size() const { return shadow_.size(); }

 private:
  std::shared_ptr<GlShared> shared_;
  Usage usage_;
  uint64_t generation_;
  GLuint name_ = 0;
  std::vector<uint8_t> shadow_;
  size_t lockOffset_ = 0, lockSize_ = 0;
  bool locked_ = false, discard_ = false;
};

class GlVertexBuffer final : public VertexBuffer {
 public:
  GlVertexBuffer(std::shared_ptr<GlShared> s, size_t bytes, Usage u) : buf(std::move(s), bytes, u) {}
  size_t Size() const override { return buf.Size(); }
  bool IsLost() const override { return buf.IsLost(); }
  void* Lock(size_t o, size_t n, bool d) override { return buf.Lock(o, n, d); }
  void Unlock() override { buf.Unlock(); }
  GlBuffer buf;
};

class GlIndexBuffer final : public IndexBuffer {
 public:
  GlIndexBuffer(std::shared_ptr<GlShared> s, size_t bytes, IndexFormat f, Usage u)
      : buf(std::move(s), bytes, u), format(f) {}
  size_t Size() const override { return buf.Size(); }
  IndexFormat GetFormat() const override { return format; }
  bool IsLost() const override { return buf.IsLost(); }
  void* Lock(size_t o, size_t n, bool d) override { return buf.Lock(o, n, d); }
  void Unlock() override { buf.Unlock(); }
  GlBuffer buf;
  IndexFormat format;
};

// A linked program with the locations of the uniforms the device feeds.
struct GlProgram {
  GLuint name = 0;
  GLint worldView = -1, proj = -1, texMat[2] = {-1, -1}, target = -1, ambient = -1;
  GLint lightDir = -1, lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1;
  GLint matDiffuse = -1, matAmbient = -1, matSpecular = -1, matEmissive = -1, matPower = -1;
  GLint tfactor = -1, bump0 = -1, lum0 = -1;
  uint64_t uniformSerial = ~0ull;  // the device's uniform values last uploaded
  uint64_t effectSerial = ~0ull;   // an effect's parameter values last uploaded
  std::shared_ptr<GlShared> shared;
  ~GlProgram();
};

// Compiles and links; null with *error (the GL log) on failure. Binds the attribute locations
// and the samplers u_tex0..u_tex1 to units 0..1. Leaves the new program in use.
std::unique_ptr<GlProgram> LinkProgram(std::shared_ptr<GlShared> shared, const std::string& vs,
                                       const std::string& fs, std::string* error);

// What an effect pass asks of the device while it is active.
struct GlPassBinding {
  virtual ~GlPassBinding() = default;
  // The program for a vertex format (pre-transformed or not); null when it failed to build.
  virtual GlProgram* ProgramFor(bool pretransformed) = 0;
  // Called with that program in use, before the draw: upload parameters, bind textures.
  virtual void Prepare(GlProgram* program) = 0;
};

GlDevice* AsGlDevice(Device* d);
Device* DeviceOf(GlDevice* d);
void SetActivePass(GlDevice* d, GlPassBinding* pass);
std::shared_ptr<GlShared> SharedOf(GlDevice* d);
// The device no longer takes a unit bound to `name` for bound (the name was deleted).
void ForgetTexture(GlDevice* d, GLuint name);
// Binds a texture to a unit, with an effect's own sampler state when it has one.
void BindEffectTexture(GlDevice* d, int unit, Texture* t, const SamplerState* sampler);

std::shared_ptr<Effect> CreateGlEffect(GlDevice* device, std::span<const uint8_t> source,
                                       std::string* error);

}  // namespace mirevale::gfx
