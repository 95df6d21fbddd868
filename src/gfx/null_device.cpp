/*
 * Implements the device interface without a GPU: resources hold plain memory or nothing, and
 * creations, destructions, residency changes, clears and draws are tallied in a shared Counts
 * object or recorded in lists that callers can inspect. Each resource keeps a shared_ptr to the
 * device's Counts, so the tallies outlive the device itself. Reset raises Counts' generation, and
 * every non-static resource made before it reports itself lost from then on. Each draw copies the
 * device's current state into its record, so later state changes leave earlier records unchanged.
 */
#include "gfx/null_device.h"

#include <algorithm>
#include <map>
#include <string>

#include "gfx/effect.h"
#include "gfx/effect_format.h"

namespace mirevale::gfx {

namespace {

using Counts = NullDevice::Counts;

// Each mip level halves the size, never below 1: width 100 gives 12 at level 3 and 1 at level 7.
int LevelSize(int size, int level) { return std::max(1, size >> level); }

// Lost like a GL resource: render targets and dynamic ones with the device's reset.
bool LostAt(const Counts& c, Usage usage, uint64_t generation) {
  // A resource keeps the generation it was created in; once Reset raises it, every render-target
  // or dynamic resource made earlier stays lost for good, while static ones are never lost.
  return usage != Usage::Static && generation != c.generation;
}

class NullTexture final : public Texture {
 public:
  NullTexture(std::shared_ptr<Counts> counts, const TextureDesc& d)
      : Texture(d), counts_(std::move(counts)), generation_(counts_->generation) {
    // Counts levels until both sides shift to zero: 256x64 stops at 9, that is 256, 128, …, 1.
    int full = 1;
    while ((desc_.width >> full) > 0 || (desc_.height >> full) > 0) ++full;
    // Zero or negative asks for the full chain; a larger count is clamped to it.
    desc_.levels = desc_.levels <= 0 ? full : std::min(desc_.levels, full);
    ++counts_->textures;
    // Non-static textures are always resident; a static one starts resident only if its desc says
    // so, and only static ones enter the residency log, so the destructor undoes exactly what the
    // constructor recorded.
    resident_ = !IsStatic() || desc_.resident;
    if (IsStatic() && resident_) SetResident(true);
  }
  ~NullTexture() override {
    --counts_->textures;
    if (IsStatic() && resident_) SetResident(false);
  }

  bool IsLost() const override { return LostAt(*counts_, desc_.usage, generation_); }
  LockedRect Lock(int level, const Rect* rect) override {
    // Lost, render-target, already locked or out-of-range level all give an empty LockedRect.
    if (IsLost() || desc_.usage == Usage::RenderTarget || locked_ || level < 0 || level >= desc_.levels) return {};
    int w = LevelSize(desc_.width, level), h = LevelSize(desc_.height, level);
    Rect r = rect ? *rect : Rect{0, 0, w, h};
    // The rectangle's right and bottom are exclusive; it must be non-empty and lie within the
    // level.
    if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h || r.left >= r.right || r.top >= r.bottom) return {};
    MakeResident();
    int bpp = BytesPerTexel(desc_.format), pitch = w * bpp;
    // A zeroed buffer covering the whole level, made afresh on every lock; the pointer is offset
    // to the rectangle with the level's pitch, so 64 wide at 4 bytes with top 2 and left 3 gives
    // 2*256 + 12 = 524.
    memory_.assign(size_t(pitch) * size_t(h), 0);
    locked_ = true;
    return {memory_.data() + size_t(r.top) * size_t(pitch) + size_t(r.left) * size_t(bpp), pitch};
  }
  void Unlock() override {
    locked_ = false;
    // Whatever was written is dropped here; nothing keeps the texels.
    memory_.clear();
    memory_.shrink_to_fit();
  }
  // The data is ignored; only level and rectangle are checked, and unlike Lock this works on
  // render targets and while locked.
  bool Update(int level, const Rect& r, const void*, int) override {
    if (IsLost() || level < 0 || level >= desc_.levels) return false;
    int w = LevelSize(desc_.width, level), h = LevelSize(desc_.height, level);
    if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h || r.left >= r.right || r.top >= r.bottom) return false;
    MakeResident();
    return true;
  }
  // Only an unlocked, resident static texture can be evicted.
  void Evict() override {
    if (!IsStatic() || !resident_ || locked_) return;
    resident_ = false;
    SetResident(false);
  }
  bool Resident() const override { return resident_; }
  bool TakeStorage(Texture& from) override {
    auto* other = dynamic_cast<NullTexture*>(&from);
    // The storage passes only between two static textures on the same Counts, from a resident one
    // to an evicted one, neither locked.
    if (!other || other == this || other->counts_ != counts_ || !IsStatic() || !other->IsStatic() || resident_ ||
        !other->resident_ || locked_ || other->locked_)
      return false;
    const TextureDesc& d = other->desc_;
    // Levels are compared after the constructor's clamping.
    if (d.width != desc_.width || d.height != desc_.height || d.format != desc_.format || d.levels != desc_.levels)
      return false;
    // Recorded as the one let go and the other made, as it is for whoever counts pictures.
    other->resident_ = false;
    other->SetResident(false);
    resident_ = true;
    SetResident(true);
    return true;
  }

 private:
  bool IsStatic() const { return desc_.usage == Usage::Static; }
  uint64_t Texels() const { return uint64_t(desc_.width) * uint64_t(desc_.height); }
  void MakeResident() {
    if (resident_) return;
    resident_ = true;
    SetResident(true);
  }
  // Only changes of a static texture's texels are recorded: the pictures' comings and goings.
  void SetResident(bool made) {
    // The log grows until NullDevice::ForgetCalls clears it.
    counts_->residency.push_back({this, made});
    // Only base-level texels are counted, not the mip chain.
    if (made) counts_->residentTexels += Texels();
    else counts_->residentTexels -= Texels();
  }

  std::shared_ptr<Counts> counts_;
  uint64_t generation_;
  std::vector<uint8_t> memory_;
  bool locked_ = false;
  bool resident_ = true;
};

// The memory a buffer lock hands out; nothing reads it back.
class NullBufferMemory {
 public:
  NullBufferMemory(std::shared_ptr<Counts> counts, size_t bytes, Usage usage)
      : counts_(std::move(counts)), bytes_(bytes), usage_(usage), generation_(counts_->generation) {}
  bool Lost() const { return LostAt(*counts_, usage_, generation_); }
  void* Lock(size_t offset, size_t size) {
    // The size test is written as a subtraction so that offset + size cannot overflow.
    if (Lost() || offset > bytes_ || size > bytes_ - offset) return nullptr;
    // Allocated at the first lock and kept, so later locks see earlier writes; Unlock frees
    // nothing.
    memory_.resize(bytes_);
    return memory_.data() + offset;
  }
  size_t bytes() const { return bytes_; }
  Counts& counts() { return *counts_; }

 private:
  std::shared_ptr<Counts> counts_;
  size_t bytes_;
  Usage usage_;
  uint64_t generation_;
  std::vector<uint8_t> memory_;
};

class NullVertexBuffer final : public VertexBuffer {
 public:
  NullVertexBuffer(std::shared_ptr<Counts> c, size_t bytes, Usage u) : mem_(std::move(c), bytes, u) {
    ++mem_.counts().vertexBuffers;
  }
  ~NullVertexBuffer() override { --mem_.counts().vertexBuffers; }
  size_t Size() const override { return mem_.bytes(); }
  bool IsLost() const override { return mem_.Lost(); }
  // The discard flag has no effect here.
  void* Lock(size_t offset, size_t size, bool) override { return mem_.Lock(offset, size); }
  void Unlock() override {}

 private:
  NullBufferMemory mem_;
};

class NullIndexBuffer final : public IndexBuffer {
 public:
  NullIndexBuffer(std::shared_ptr<Counts> c, size_t bytes, IndexFormat f, Usage u)
      : mem_(std::move(c), bytes, u), format_(f) {
    ++mem_.counts().indexBuffers;
  }
  ~NullIndexBuffer() override { --mem_.counts().indexBuffers; }
  size_t Size() const override { return mem_.bytes(); }
  IndexFormat GetFormat() const override { return format_; }
  bool IsLost() const override { return mem_.Lost(); }
  void* Lock(size_t offset, size_t size, bool) override { return mem_.Lock(offset, size); }
  void Unlock() override {}

 private:
  NullBufferMemory mem_;
  IndexFormat format_;
};

// Techniques and parameters by name, passes counted; draws inside a pass are
// recorded by the device as effect draws.
class NullEffect final : public Effect {
 public:
  NullEffect(NullDevice* device, std::shared_ptr<Counts> counts, EffectDesc desc)
      : device_(device), counts_(std::move(counts)), desc_(std::move(desc)) {
    ++counts_->effects;
  }
  ~NullEffect() override { --counts_->effects; }

  bool SetTechnique(std::string_view name) override {
    // The first technique with that name wins; on a miss the current technique stays.
    for (size_t i = 0; i < desc_.techniques.size(); ++i)
      if (desc_.techniques[i].name == name) {
        technique_ = i;
        return true;
      }
    return false;
  }
  // An effect without techniques is never opaque.
  bool Opaque() const override { return !desc_.techniques.empty() && gfx::Opaque(desc_.techniques[technique_]); }
  // Parameter values are accepted and dropped.
  bool SetFloat(std::string_view, float) override { return true; }
  bool SetFloatArray(std::string_view, std::span<const float>) override { return true; }
  bool SetVector(std::string_view, const Vec4&) override { return true; }
  bool SetMatrix(std::string_view, const Matrix&) override { return true; }
  bool SetTexture(std::string_view name, Texture* t) override {
    // Holding the texture keeps it alive while bound; a texture not owned by a shared_ptr is
    // stored as null.
    textures_[std::string(name)] = t ? t->weak_from_this().lock() : nullptr;
    return true;
  }
  // Number of passes of the current technique, 0 when there are none.
  int Begin() override { return desc_.techniques.empty() ? 0 : int(desc_.techniques[technique_].passes.size()); }
  bool BeginPass(int) override {
    // Draws until EndPass are recorded as effect draws; the pass index is ignored.
    device_->SetEffectPass(true);
    return true;
  }
  void CommitChanges() override {}
  void EndPass() override { device_->SetEffectPass(false); }
  void End() override {}
  void OnLostDevice() override {}
  void OnResetDevice() override {}

 private:
  NullDevice* device_;
  std::shared_ptr<Counts> counts_;
  EffectDesc desc_;
  size_t technique_ = 0;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

// Turns a raw pointer into shared ownership so a bound resource outlives its owner's release; a
// resource not owned by a shared_ptr yields null.
template <class T>
std::shared_ptr<T> Keep(T* resource) {
  return resource ? resource->weak_from_this().lock() : nullptr;
}

}  // namespace

NullDevice::NullDevice(int width, int height, Log* log) : Device(log), width_(width), height_(height) {}

NullDevice::~NullDevice() = default;

std::shared_ptr<Texture> NullDevice::CreateTexture(const TextureDesc& d) {
  // Sides must be 1 to 16384.
  if (d.width <= 0 || d.height <= 0 || d.width > 16384 || d.height > 16384) return nullptr;
  return std::make_shared<NullTexture>(counts_, d);
}

std::shared_ptr<VertexBuffer> NullDevice::CreateVertexBuffer(size_t bytes, Usage usage) {
  // A zero-byte buffer is refused.
  if (bytes == 0) return nullptr;
  return std::make_shared<NullVertexBuffer>(counts_, bytes, usage);
}

std::shared_ptr<IndexBuffer> NullDevice::CreateIndexBuffer(size_t bytes, IndexFormat format, Usage usage) {
  if (bytes == 0) return nullptr;
  return std::make_shared<NullIndexBuffer>(counts_, bytes, format, usage);
}

std::shared_ptr<Effect> NullDevice::CreateEffect(std::span<const uint8_t> source, std::string* error) {
  std::optional<EffectDesc> desc = ParseEffect(source, error);
  if (!desc) return nullptr;
  // The effect keeps the device pointer to report when its passes begin and end.
  return std::make_shared<NullEffect>(this, counts_, std::move(*desc));
}

void NullDevice::SetTexture(int unit, Texture* texture) {
  // An out-of-range unit leaves the bindings unchanged.
  if (IndexInRange("SetTexture: texture unit", unit, kMaxSamplers)) textures_[unit] = Keep(texture);
}

void NullDevice::SetTransform(TransformKind kind, const Matrix& m) { transforms_[int(kind)] = m; }

const Matrix& NullDevice::GetTransform(TransformKind kind) const { return transforms_[int(kind)]; }

void NullDevice::SetRenderTarget(Texture* target) {
  // A texture that is not a render target, or is lost, is refused and the previous target stays;
  // null returns to the back buffer.
  if (target && (target->Desc().usage != Usage::RenderTarget || target->IsLost())) return;
  target_ = Keep(target);
}

// The depth value is not recorded.
void NullDevice::Clear(uint8_t flags, uint32_t argb, float) { clears_.push_back({flags, argb, target_.get()}); }

void NullDevice::ReadPixels(std::vector<uint32_t>* argb) {
  int w = target_ ? target_->Width() : width_, h = target_ ? target_->Height() : height_;
  // Always opaque black, sized to the target or else to the device.
  argb->assign(size_t(w) * size_t(h), 0xFF000000);
}

void NullDevice::SetStreamSource(VertexBuffer* vb, size_t, int) { stream_ = Keep(vb); }

void NullDevice::SetIndices(IndexBuffer* ib) { indices_ = Keep(ib); }

// Copies every state, binding and transform so the record stays as it was at the call.
void NullDevice::Record(Primitive type, int primitives, bool indexed, bool fromMemory) {
  NullDraw d;
  d.type = type;
  d.primitives = primitives;
  d.indexed = indexed;
  d.fromMemory = fromMemory;
  d.throughEffect = inEffectPass_;
  d.fvf = fvf_;
  d.states = states_;
  std::copy(std::begin(stages_), std::end(stages_), std::begin(d.stages));
  for (int i = 0; i < kMaxSamplers; ++i) d.textures[i] = textures_[i].get();
  std::copy(std::begin(samplers_), std::end(samplers_), std::begin(d.samplers));
  d.target = target_.get();
  d.world = transforms_[int(TransformKind::World)];
  d.view = transforms_[int(TransformKind::View)];
  d.projection = transforms_[int(TransformKind::Projection)];
  draws_.push_back(d);
}

void NullDevice::DrawPrimitive(Primitive type, int, int count) {
  // Draws without a usable stream or with no primitives are dropped unrecorded.
  if (!stream_ || stream_->IsLost() || count <= 0) return;
  Record(type, count, false, false);
}

void NullDevice::DrawIndexedPrimitive(Primitive type, int, int, int count) {
  if (!stream_ || stream_->IsLost() || !indices_ || indices_->IsLost() || count <= 0) return;
  Record(type, count, true, false);
}

// Drawing from memory needs no bound stream, only vertices and a positive stride and count.
void NullDevice::DrawPrimitiveUP(Primitive type, int count, const void* vertices, int stride) {
  if (!vertices || stride <= 0 || count <= 0) return;
  Record(type, count, false, true);
}

bool NullDevice::Reset() {
  // Listeners are copied first so a callback may add or remove listeners.
  for (DeviceListener* l : std::vector<DeviceListener*>(listeners_)) l->OnLostDevice();
  // Raised after OnLostDevice, before OnResetDevice: every non-static resource is lost from here
  // on, and listeners recreate theirs in the second pass.
  ++counts_->generation;
  RestoreDefaultStates();
  for (Matrix& m : transforms_) m = Matrix{};
  for (auto& t : textures_) t.reset();
  target_.reset();
  stream_.reset();
  indices_.reset();
  for (DeviceListener* l : std::vector<DeviceListener*>(listeners_)) l->OnResetDevice();
  return true;
}

DeviceStats NullDevice::Stats() const {
  DeviceStats s;
  // Only the draw count is filled in.
  s.draws = draws_.size();
  return s;
}

void NullDevice::ForgetCalls() {
  draws_.clear();
  clears_.clear();
  // Live-resource counts and residentTexels are kept; only the logs are cleared.
  counts_->residency.clear();
}

}  // namespace mirevale::gfx
