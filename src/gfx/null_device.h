// A device that draws nothing and remembers everything: the states each draw
// was issued with, the resources alive, the clears and the targets. Scene tests
// that check what is drawn (rather than pixels) run on it, without OpenGL.
#pragma once

#include <memory>
#include <vector>

#include "gfx/device.h"

namespace mirevale::gfx {

struct NullDraw {
  Primitive type = Primitive::TriangleList;
  int primitives = 0;
  bool indexed = false;
  bool fromMemory = false;  // DrawPrimitiveUP
  bool throughEffect = false;
  uint32_t fvf = 0;
  RenderStates states;
  StageState stages[kMaxStages];
  const Texture* textures[kMaxSamplers] = {};  // what each unit had bound
  SamplerState samplers[kMaxSamplers];         // and how it filtered and wrapped
  const Texture* target = nullptr;             // null: the back buffer
  Matrix world, view, projection;
};

struct NullClear {
  uint8_t flags = 0;
  uint32_t argb = 0;
  const Texture* target = nullptr;
};

// A static texture's texels made (first Update or Lock after creation without
// them or after Evict) or let go (Evict, or the texture destroyed with them).
struct NullResidency {
  const Texture* texture = nullptr;
  bool made = false;
};

class NullDevice final : public Device {
 public:
  // `log`: where it reports (outliving the device); null: its own.
  NullDevice(int width, int height, Log* log = nullptr);
  ~NullDevice() override;

  std::shared_ptr<Texture> CreateTexture(const TextureDesc& desc) override;
  std::shared_ptr<VertexBuffer> CreateVertexBuffer(size_t bytes, Usage usage) override;
  std::shared_ptr<IndexBuffer> CreateIndexBuffer(size_t bytes, IndexFormat format, Usage usage) override;
  // Parses the program as the GL device does (a bad one fails the same way).
  std::shared_ptr<Effect> CreateEffect(std::span<const uint8_t> source, std::string* error) override;

  void SetTexture(int unit, Texture* texture) override;
  void SetTransform(TransformKind kind, const Matrix& m) override;
  const Matrix& GetTransform(TransformKind kind) const override;
  void SetLight(const DirectionalLight& light) override { light_ = light; }
  void LightEnable(bool on) override { lightOn_ = on; }
  void SetMaterial(const Material& material) override { material_ = material; }

  void SetRenderTarget(Texture* target) override;
  Texture* GetRenderTarget() const override { return target_.get(); }
  int BackBufferWidth() const override { return width_; }
  int BackBufferHeight() const override { return height_; }
  void Clear(uint8_t flags, uint32_t argb, float depth) override;
  // Opaque black texels (nothing is ever drawn).
  void ReadPixels(std::vector<uint32_t>* argb) override;

  void SetFvf(uint32_t fvf) override { fvf_ = fvf; }
  void SetStreamSource(VertexBuffer* vb, size_t offset, int stride) override;
  void SetIndices(IndexBuffer* ib) override;
  void DrawPrimitive(Primitive type, int startVertex, int primitiveCount) override;
  void DrawIndexedPrimitive(Primitive type, int baseVertex, int startIndex, int primitiveCount) override;
  void DrawPrimitiveUP(Primitive type, int primitiveCount, const void* vertices, int stride) override;

  bool MakeCurrent() override { return true; }
  void Present() override { ++presents_; }
  bool IsLost() override { return false; }
  // Listeners' OnLostDevice, every render target and dynamic resource lost, states
  // back to their defaults, then listeners' OnResetDevice.
  bool Reset() override;
  DeviceStats Stats() const override;

  // [SECTION] Bookkeeping
  const std::vector<NullDraw>& Draws() const { return draws_; }
  const std::vector<NullClear>& Clears() const { return clears_; }
  void ForgetCalls();
  // Resources made by this device and not yet freed.
  int LiveTextures() const { return counts_->textures; }
  int LiveVertexBuffers() const { return counts_->vertexBuffers; }
  int LiveIndexBuffers() const { return counts_->indexBuffers; }
  int LiveEffects() const { return counts_->effects; }
  int Presents() const { return presents_; }
  // Static textures' texels made and let go, in order, since the last ForgetCalls.
  const std::vector<NullResidency>& Residency() const { return counts_->residency; }
  // Texels of the static textures that hold texels now.
  uint64_t ResidentTexels() const { return counts_->residentTexels; }
  // Called by the effects of this device around each pass.
  void SetEffectPass(bool inPass) { inEffectPass_ = inPass; }

  // Shared with the resources so they can count themselves out after the device is gone.
  struct Counts {
    int textures = 0, vertexBuffers = 0, indexBuffers = 0, effects = 0;
    uint64_t generation = 0;  // bumped by Reset: older render targets and dynamic resources are lost
    std::vector<NullResidency> residency;
    uint64_t residentTexels = 0;
  };

 private:
  void Record(Primitive type, int primitives, bool indexed, bool fromMemory);

  int width_, height_;
  std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
  // Bindings own what they bind, as the GL device's do.
  std::shared_ptr<Texture> textures_[kMaxSamplers];
  std::shared_ptr<Texture> target_;
  std::shared_ptr<VertexBuffer> stream_;
  std::shared_ptr<IndexBuffer> indices_;
  Matrix transforms_[int(TransformKind::kCount)];
  DirectionalLight light_;
  Material material_;
  bool lightOn_ = false;
  uint32_t fvf_ = 0;
  bool inEffectPass_ = false;
  int presents_ = 0;
  std::vector<NullDraw> draws_;
  std::vector<NullClear> clears_;
};

}  // namespace mirevale::gfx
