// The device on OpenGL 3.3 core.
//
// [SECTION] Tables           Direct3D enums to GL values
// [SECTION] Device           construction, back buffer, resources
// [SECTION] State            render, sampler and texture bindings applied by difference
// [SECTION] Programs         fixed-function variants and their uniforms
// [SECTION] Drawing          vertex input and draw calls
// [SECTION] Life             present, lost and reset
//
// Conventions kept here: framebuffers store rows from the top (as Direct3D surfaces do), so
// textures upload without a flip and render targets sample the right way up; the shaders move
// Direct3D's pixel centres onto GL's (see FfVertexShader).
#include <algorithm>
#include <cstring>
#include <iterator>

#include "gfx/gl_device.h"
#include "gfx/gl_internal.h"
#include "gfx/math.h"

namespace mirevale::gfx {

// [SECTION] Tables
namespace {

constexpr GLenum kBlendFactor[] = {GL_ZERO,      GL_ONE,
                                   GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                   GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                   GL_DST_COLOR};
constexpr GLenum kCompare[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_ALWAYS};
constexpr GLenum kPrimitive[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP};
constexpr GLint kAddress[] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE};
static_assert(std::size(kBlendFactor) == size_t(Blend::kCount));
static_assert(std::size(kCompare) == size_t(Compare::kCount));
static_assert(std::size(kPrimitive) == size_t(Primitive::kCount));
static_assert(std::size(kAddress) == size_t(Address::kCount));

GLint MinFilter(const SamplerState& s) {
  bool lin = s.minFilter == Filter::Linear;
  switch (s.mipFilter) {
    case Filter::None: return lin ? GL_LINEAR : GL_NEAREST;
    case Filter::Point: return lin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case Filter::Linear: return lin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  }
  return GL_NEAREST;
}

void ToFloat4(uint32_t argb, float out[4]) {
  out[0] = float((argb >> 16) & 255) / 255.0f;
  out[1] = float((argb >> 8) & 255) / 255.0f;
  out[2] = float(argb & 255) / 255.0f;
  out[3] = float(argb >> 24) / 255.0f;
}

}  // namespace

// [SECTION] Device

class GlDevice final : public Device {
 public:
  GlDevice(std::unique_ptr<GlContext> ctx, int w, int h, Format backFormat, Log* log)
      : Device(log),
        context_(std::move(ctx)), shared_(std::make_shared<GlShared>(context_.get())), width_(w), height_(h),
        backHasAlpha_(backFormat != Format::X8R8G8B8) {
    shared_->device = this;
  }

  // Frees our objects in our own context and gives back the one that was current: freed
  // in another, our names would delete that context's objects. A context that cannot be
  // made current takes its objects with it when it goes.
  ~GlDevice() override {
    const bool ours = context_ && context_->Borrow();
    if (ours) {
      for (auto& t : textures_) t.reset();
      stream_.reset();
      indices_.reset();
      target_.reset();
      ffPrograms_.clear();
      upBuffer_.reset();
      instanceBuffer_.reset();
      shared_->DeleteWaiting();
      glDeleteFramebuffers(1, &backFbo_);
      glDeleteTextures(1, &backColor_);
      glDeleteRenderbuffers(1, &backDepth_);
      glDeleteTextures(1, &blackTex_);
      glDeleteSamplers(kMaxSamplers, samplerNames_);
      glDeleteVertexArrays(1, &vao_);
    }
    shared_->alive = false;  // what is freed from now on is not touched
    shared_->device = nullptr;
    if (ours) context_->Return();
  }

  bool Init(std::string* error) {
    if (!context_ || !context_->MakeCurrent()) {
      if (error) *error = "GL device: the context cannot be made current";
      return false;
    }
    if (epoxy_gl_version() < 33) {
      if (error) *error = "GL device: OpenGL 3.3 core is required";
      return false;
    }
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenSamplers(kMaxSamplers, samplerNames_);
    glGenFramebuffers(1, &backFbo_);
    clipControl_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    if (!CreateBackBuffer()) {
      if (error) *error = "GL device: the back buffer framebuffer is incomplete";
      return false;
    }
    // Direct3D reads a stage without a texture as opaque black.
    glGenTextures(1, &blackTex_);
    glBindTexture(GL_TEXTURE_2D, blackTex_);
    const uint32_t black = 0xFF000000;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &black);
    RestoreAllState();
    return true;
  }

  std::shared_ptr<Texture> CreateTexture(const TextureDesc& d) override {
    if (d.width <= 0 || d.height <= 0 || d.width > 16384 || d.height > 16384) return nullptr;
    return std::make_shared<GlTexture>(shared_, d);
  }
  std::shared_ptr<VertexBuffer> CreateVertexBuffer(size_t bytes, Usage u) override {
    if (bytes == 0) return nullptr;
    return std::make_shared<GlVertexBuffer>(shared_, bytes, u);
  }
  std::shared_ptr<IndexBuffer> CreateIndexBuffer(size_t bytes, IndexFormat f, Usage u) override {
    if (bytes == 0) return nullptr;
    return std::make_shared<GlIndexBuffer>(shared_, bytes, f, u);
  }
  std::shared_ptr<Effect> CreateEffect(std::span<const uint8_t> src, std::string* err) override {
    auto e = CreateGlEffect(this, src, err);
    boundProgram_ = ~0u;  // linking leaves its program in use
    return e;
  }

  // [SECTION] State

  // A binding's share of a resource (null for one not made by a device).
  template <class T>
  static std::shared_ptr<T> Keep(T* resource) {
    return resource ? resource->weak_from_this().lock() : nullptr;
  }

  void SetTexture(int unit, Texture* t) override {
    if (IndexInRange("SetTexture: texture unit", unit, kMaxSamplers)) textures_[unit] = Keep(t);
  }
  void SetTransform(TransformKind k, const Matrix& m) override {
    transforms_[int(k)] = m;
    ++uniformSerial_;
  }
  const Matrix& GetTransform(TransformKind k) const override { return transforms_[int(k)]; }
  void SetLight(const DirectionalLight& l) override {
    light_ = l;
    ++uniformSerial_;
  }
  void LightEnable(bool on) override { lightOn_ = on; }
  void SetMaterial(const Material& m) override {
    material_ = m;
    ++uniformSerial_;
  }

  void ApplyRenderStates(bool force) {
    const RenderStates& s = states_;
    RenderStates& a = appliedRs_;
    auto changed = [&](auto& applied, const auto& want) {
      if (!force && applied == want) return false;
      applied = want;
      ++stats_.stateCalls;
      return true;
    };
    if (changed(a.alphaBlend, s.alphaBlend)) s.alphaBlend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    if (force || a.srcBlend != s.srcBlend || a.destBlend != s.destBlend) {
      a.srcBlend = s.srcBlend;
      a.destBlend = s.destBlend;
      ++stats_.stateCalls;
      glBlendFunc(kBlendFactor[int(s.srcBlend)], kBlendFactor[int(s.destBlend)]);
    }
    if (changed(a.cull, s.cull)) {
      // Rows run from the top, so Direct3D's clockwise (on screen, y down) is GL's
      // counter-clockwise front face.
      if (s.cull == Cull::None) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == Cull::CounterClockwise ? GL_BACK : GL_FRONT);
      }
    }
    if (changed(a.depthTest, s.depthTest))
      s.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    if (changed(a.depthWrite, s.depthWrite)) glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (changed(a.depthFunc, s.depthFunc)) glDepthFunc(kCompare[int(s.depthFunc)]);
    // An X8R8G8B8 back buffer has no alpha to protect: a full mask there spares
    // the rasteriser a read-modify-write of every pixel.
    uint8_t mask = (target_ || backHasAlpha_) ? s.colorWrite : uint8_t(s.colorWrite | kWriteAlpha);
    if (changed(a.colorWrite, mask))
      glColorMask(mask & kWriteRed, mask & kWriteGreen, mask & kWriteBlue, mask & kWriteAlpha);
  }

  void ApplySampler(int unit, const SamplerState& s, bool force) {
    SamplerState& a = appliedSampler_[unit];
    if (!force && a == s) return;
    GLuint n = samplerNames_[unit];
    if (force || a.minFilter != s.minFilter || a.mipFilter != s.mipFilter)
      glSamplerParameteri(n, GL_TEXTURE_MIN_FILTER, MinFilter(s));
    if (force || a.magFilter != s.magFilter)
      glSamplerParameteri(n, GL_TEXTURE_MAG_FILTER,
                          s.magFilter == Filter::Linear ? GL_LINEAR : GL_NEAREST);
    if (force || a.addressU != s.addressU)
      glSamplerParameteri(n, GL_TEXTURE_WRAP_S, kAddress[int(s.addressU)]);
    if (force || a.addressV != s.addressV)
      glSamplerParameteri(n, GL_TEXTURE_WRAP_T, kAddress[int(s.addressV)]);
    a = s;
    ++stats_.stateCalls;
  }

  void BindUnit(int unit, Texture* t) {
    GLuint name = t ? static_cast<GlTexture*>(t)->Name() : 0;
    if (!name) name = blackTex_;
    if (boundTex_[unit] == name) return;
    boundTex_[unit] = name;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, name);
    glActiveTexture(GL_TEXTURE0 + kScratchUnit);
    ++stats_.stateCalls;
  }

  // A deleted name may come back for another texture: a unit that had it must bind again.
  void ForgetTexture(GLuint name) {
    for (GLuint& b : boundTex_)
      if (b == name) b = ~0u;
  }

  void BindEffectTexture(int unit, Texture* t, const SamplerState* sampler) {
    // A program with more samplers than the device has units.
    if (!IndexInRange("effect sampler: unit", unit, kMaxSamplers)) return;
    BindUnit(unit, t);
    ApplySampler(unit, sampler ? *sampler : samplers_[unit], false);
  }

  // [SECTION] Targets

  void SetRenderTarget(Texture* t) override {
    std::shared_ptr<GlTexture> gt = std::static_pointer_cast<GlTexture>(Keep(t));
    GLuint fbo = BackFramebuffer();
    if (gt) {
      fbo = gt->Framebuffer();
      if (!fbo) return;  // not a render target, or lost
    }
    target_ = std::move(gt);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    SetUpperLeftOrigin(direct_ && !target_);
    glViewport(0, 0, TargetWidth(), TargetHeight());
  }
  Texture* GetRenderTarget() const override { return target_.get(); }
  int BackBufferWidth() const override { return width_; }
  int BackBufferHeight() const override { return height_; }
  int TargetWidth() const { return target_ ? target_->Width() : width_; }
  int TargetHeight() const { return target_ ? target_->Height() : height_; }

  void Clear(uint8_t flags, uint32_t argb, float depth) override {
    if (target_ && target_->IsLost()) return;
    GLbitfield bits = 0;
    if (flags & kClearTarget) {
      // A clear writes every channel whatever the colour-write mask says.
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      appliedRs_.colorWrite = kWriteRed | kWriteGreen | kWriteBlue | kWriteAlpha;
      float c[4];
      ToFloat4(argb, c);
      glClearColor(c[0], c[1], c[2], c[3]);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & kClearDepth) && !target_) {
      glDepthMask(GL_TRUE);
      appliedRs_.depthWrite = true;
      glClearDepth(depth);
      bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
  }

  void ReadPixels(std::vector<uint32_t>* out) override {
    out->assign(size_t(TargetWidth()) * TargetHeight(), 0);
    if (target_ && target_->IsLost()) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, TargetWidth(), TargetHeight(), GL_BGRA, GL_UNSIGNED_BYTE, out->data());
    if (direct_ && !target_) {  // the window's rows run from the bottom
      const size_t w = size_t(width_);
      for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(out->begin() + y * w, out->begin() + (y + 1) * w, out->end() - (y + 1) * w);
    }
  }

  // [SECTION] Programs

  GlProgram* FixedFunctionProgram() {
    FfKey key = MakeFfKey(fvf_, states_, lightOn_, stages_);
    key.instanced = instancing_;
    if (lastFf_ && key == lastKey_) return lastFf_;
    auto it = ffPrograms_.find(key);
    if (it == ffPrograms_.end()) {
      std::string error;
      auto p = LinkProgram(shared_, FfVertexShader(key), FfFragmentShader(key), &error);
      boundProgram_ = p ? p->name : 0;
      ++stats_.programsBuilt;
      // A failure here is a bug in the generator; keep a null entry so it is not retried.
      if (!p) GetLog().Problem("fixed-function program " + std::to_string(FfKeyHash{}(key)) + " does not link: " + error);
      it = ffPrograms_.emplace(key, std::move(p)).first;
    }
    lastKey_ = key;
    lastFf_ = it->second.get();
    return lastFf_;
  }

  void UploadUniforms(GlProgram* p) {
    // Values edited through the plain state structs: notice changes by comparison.
    UniformInputs in;
    in.targetW = TargetWidth();
    in.targetH = TargetHeight();
    in.tfactor = states_.textureFactor;
    in.ambient = states_.ambient;
    std::memcpy(in.bump, stages_[0].bumpMat, sizeof in.bump);
    in.lum[0] = stages_[0].luminanceScale;
    in.lum[1] = stages_[0].luminanceOffset;
    if (std::memcmp(&in, &lastInputs_, sizeof in) != 0) {
      lastInputs_ = in;
      ++uniformSerial_;
    }
    if (p->uniformSerial == uniformSerial_) return;
    p->uniformSerial = uniformSerial_;
    const Matrix& view = transforms_[int(TransformKind::View)];
    Matrix wv = transforms_[int(TransformKind::World)] * view;
    auto mat = [](GLint loc, const Matrix& m) {
      if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m.m[0][0]);
    };
    auto color = [](GLint loc, const ColorF& c) {
      if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
    };
    mat(p->worldView, wv);
    mat(p->proj, transforms_[int(TransformKind::Projection)]);
    mat(p->texMat[0], transforms_[int(TransformKind::Texture0)]);
    mat(p->texMat[1], transforms_[int(TransformKind::Texture1)]);
    if (p->target >= 0) glUniform2f(p->target, float(in.targetW), float(in.targetH));
    float c[4];
    if (p->ambient >= 0) ToFloat4(in.ambient, c), glUniform4fv(p->ambient, 1, c);
    if (p->tfactor >= 0) ToFloat4(in.tfactor, c), glUniform4fv(p->tfactor, 1, c);
    if (p->bump0 >= 0) glUniform4fv(p->bump0, 1, in.bump);
    if (p->lum0 >= 0) glUniform2fv(p->lum0, 1, in.lum);
    if (p->lightDir >= 0) {
      Vec3 d = light_.direction;
      Vec4 v = Transform(Vec4{d.x, d.y, d.z, 0}, view);
      Vec3 toLight = Normalize(Vec3{-v.x, -v.y, -v.z});
      glUniform3f(p->lightDir, toLight.x, toLight.y, toLight.z);
    }
    color(p->lightDiffuse, light_.diffuse);
    color(p->lightSpecular, light_.specular);
    color(p->lightAmbient, light_.ambient);
    color(p->matDiffuse, material_.diffuse);
    color(p->matAmbient, material_.ambient);
    color(p->matSpecular, material_.specular);
    color(p->matEmissive, material_.emissive);
    if (p->matPower >= 0) glUniform1f(p->matPower, material_.power);
  }

  // [SECTION] Drawing

  void SetFvf(uint32_t fvf) override { fvf_ = fvf; }
  void SetStreamSource(VertexBuffer* vb, size_t offset, int stride) override {
    stream_ = std::static_pointer_cast<GlVertexBuffer>(Keep(vb));
    streamOffset_ = offset;
    stride_ = stride;
  }
  void SetIndices(IndexBuffer* ib) override { indices_ = std::static_pointer_cast<GlIndexBuffer>(Keep(ib)); }

  bool BindVertexInput(GLuint vb, size_t offset, int stride) {
    if (!vb) return false;
    if (input_.vb == vb && input_.offset == offset && input_.stride == stride &&
        input_.fvf == fvf_)
      return true;
    input_ = {vb, offset, stride, fvf_};
    glBindBuffer(GL_ARRAY_BUFFER, vb);
    size_t at = offset;
    auto attrib = [&](int loc, bool on, int n, GLenum type, bool norm, int bytes) {
      if (!on) {
        glDisableVertexAttribArray(loc);
        return;
      }
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, n, type, norm, stride, reinterpret_cast<void*>(at));
      at += bytes;
    };
    bool rhw = fvf_ & kFvfXyzRhw;
    attrib(kAttribPosition, true, rhw ? 4 : 3, GL_FLOAT, false, rhw ? 16 : 12);
    attrib(kAttribNormal, fvf_ & kFvfNormal, 3, GL_FLOAT, false, 12);
    attrib(kAttribDiffuse, fvf_ & kFvfDiffuse, 4, GL_UNSIGNED_BYTE, true, 4);
    attrib(kAttribSpecular, fvf_ & kFvfSpecular, 4, GL_UNSIGNED_BYTE, true, 4);
    int sets = int((fvf_ & kFvfTexCountMask) >> 8);
    attrib(kAttribTex0, sets >= 1, 2, GL_FLOAT, false, 8);
    attrib(kAttribTex1, sets >= 2, 2, GL_FLOAT, false, 8);
    return true;
  }

  bool PrepareDraw(GLuint vb, size_t offset, int stride) {
    if (target_ && target_->IsLost()) return false;
    GlProgram* p = nullptr;
    if (activePass_) {
      p = activePass_->ProgramFor(fvf_ & kFvfXyzRhw);
    } else {
      for (int i = 0; i < kMaxStages; ++i) {
        BindUnit(i, textures_[i].get());
        ApplySampler(i, samplers_[i], false);
      }
      p = FixedFunctionProgram();
    }
    if (!p || !BindVertexInput(vb, offset, stride)) return false;
    ApplyRenderStates(false);
    if (boundProgram_ != p->name) {
      glUseProgram(p->name);
      boundProgram_ = p->name;
      ++stats_.programSwitches;
    }
    UploadUniforms(p);
    if (activePass_) activePass_->Prepare(p);
    ++stats_.draws;
    return true;
  }

  void DrawPrimitive(Primitive type, int start, int count) override {
    if (!stream_ || stream_->IsLost() || count <= 0) return;
    if (!PrepareDraw(stream_->buf.Name(), streamOffset_, stride_)) return;
    glDrawArrays(kPrimitive[int(type)], start, VertexCount(type, count));
  }

  void DrawIndexedPrimitive(Primitive type, int baseVertex, int startIndex, int count) override {
    if (!stream_ || stream_->IsLost() || !indices_ || indices_->IsLost() || count <= 0) return;
    if (!PrepareDraw(stream_->buf.Name(), streamOffset_, stride_)) return;
    GLuint ib = indices_->buf.Name();
    if (boundIb_ != ib) {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib);
      boundIb_ = ib;
    }
    bool u16 = indices_->format == IndexFormat::U16;
    size_t at = size_t(startIndex) * (u16 ? 2 : 4);
    glDrawElementsBaseVertex(kPrimitive[int(type)], VertexCount(type, count),
                             u16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             reinterpret_cast<void*>(at), baseVertex);
  }

  void DrawIndexedInstanced(Primitive type, int baseVertex, int startIndex, int count,
                            std::span<const InstanceDraw> instances) override {
    // Effect passes bring their own programs, which read the world from a uniform.
    if (activePass_ || (fvf_ & kFvfXyzRhw) || instances.size() < 2)
      return Device::DrawIndexedInstanced(type, baseVertex, startIndex, count, instances);
    if (!stream_ || stream_->IsLost() || !indices_ || indices_->IsLost() || count <= 0) return;
    // Per instance: world × view as the uniform path computes it (the same floats, so the
    // same pixels), then the culling as 0 none, 1 back faces, 2 front faces.
    constexpr size_t kFloats = 17;
    const size_t bytes = instances.size() * kFloats * sizeof(float);
    if (!instanceBuffer_ || instanceBuffer_->IsLost() || instanceBuffer_->Size() < bytes) {
      input_.vb = 0;
      instanceBuffer_ = std::make_unique<GlVertexBuffer>(shared_, std::max<size_t>(bytes, 64 << 10), Usage::Dynamic);
    }
    auto* out = static_cast<float*>(instanceBuffer_->Lock(0, bytes, true));
    if (!out) return;
    const Matrix& view = transforms_[int(TransformKind::View)];
    for (const InstanceDraw& i : instances) {
      Matrix wv = i.world * view;
      std::memcpy(out, &wv.m[0][0], 16 * sizeof(float));
      out[16] = i.cull == Cull::CounterClockwise ? 1.0f : i.cull == Cull::Clockwise ? 2.0f : 0.0f;
      out += kFloats;
    }
    instanceBuffer_->Unlock();
    // The culling happens in the fragment shader, in instance order.
    const Cull cull = states_.cull;
    states_.cull = Cull::None;
    instancing_ = true;
    bool ready = PrepareDraw(stream_->buf.Name(), streamOffset_, stride_);
    instancing_ = false;
    states_.cull = cull;
    if (!ready) return;
    GLuint ib = indices_->buf.Name();
    if (boundIb_ != ib) {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib);
      boundIb_ = ib;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_->buf.Name());
    input_.vb = 0;  // the array binding changed under the cached vertex input
    const GLsizei stride = GLsizei(kFloats * sizeof(float));
    for (int row = 0; row < 5; ++row) {
      GLuint loc = GLuint(kAttribInstanceWorldView + row);
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, row < 4 ? 4 : 1, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(size_t(row) * 4 * sizeof(float)));
      glVertexAttribDivisor(loc, 1);
    }
    bool u16 = indices_->format == IndexFormat::U16;
    glDrawElementsInstancedBaseVertex(kPrimitive[int(type)], VertexCount(type, count),
                                      u16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                      reinterpret_cast<void*>(size_t(startIndex) * (u16 ? 2 : 4)),
                                      GLsizei(instances.size()), baseVertex);
    for (int row = 0; row < 5; ++row) glDisableVertexAttribArray(GLuint(kAttribInstanceWorldView + row));
  }

  void DrawPrimitiveUP(Primitive type, int count, const void* vertices, int stride) override {
    size_t bytes = size_t(VertexCount(type, count)) * size_t(stride);
    if (bytes == 0 || !vertices) return;
    if (!upBuffer_ || upBuffer_->IsLost() || upBuffer_->Size() < bytes) {
      input_.vb = 0;
      upBuffer_ = std::make_unique<GlVertexBuffer>(shared_, std::max<size_t>(bytes, 64 << 10),
                                                   Usage::Dynamic);
    }
    void* p = upBuffer_->Lock(0, bytes, true);
    if (!p) return;
    std::memcpy(p, vertices, bytes);
    upBuffer_->Unlock();
    if (!PrepareDraw(upBuffer_->buf.Name(), 0, stride)) return;
    glDrawArrays(kPrimitive[int(type)], 0, VertexCount(type, count));
  }

  // [SECTION] Life

  bool MakeCurrent() override {
    if (!context_->MakeCurrent()) return false;
    shared_->DeleteWaiting();
    return true;
  }

  void Present() override {
    if (context_->IsCurrent()) shared_->DeleteWaiting();
    int fb = context_->PresentFramebuffer();
    if (fb < 0) {
      glFlush();
      return;
    }
    if (!direct_) {
      // Flip: the back buffer's rows run from the top, a window's from the bottom.
      // At the same size every pixel lands on a pixel: a plain copy, no filtering.
      const int sw = context_->SurfaceWidth(), sh = context_->SurfaceHeight();
      const bool scaled = sw != width_ || sh != height_;
      glBindFramebuffer(GL_READ_FRAMEBUFFER, backFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(fb));
      glBlitFramebuffer(0, 0, width_, height_, 0, sh, sw, 0, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    }
    context_->SwapBuffers();
    ChooseBackBuffer();
    std::shared_ptr<GlTexture> t = std::move(target_);
    SetRenderTarget(t.get());
  }

  bool IsLost() override {
    if (epoxy_has_gl_extension("GL_ARB_robustness"))
      return glGetGraphicsResetStatusARB() != GL_NO_ERROR;
    return false;
  }

  bool Reset() override {
    for (DeviceListener* l : std::vector<DeviceListener*>(listeners_)) l->OnLostDevice();
    // Render targets and dynamic resources of the old generation are lost from here on.
    ++shared_->generation;
    upBuffer_.reset();
    instanceBuffer_.reset();
    if (!MakeCurrent()) return false;
    // A reset returns every state to its default, as Direct3D's does.
    RestoreDefaultStates();
    for (Matrix& m : transforms_) m = Matrix{};
    for (auto& t : textures_) t.reset();
    stream_ = nullptr;
    indices_ = nullptr;
    RestoreAllState();
    for (DeviceListener* l : std::vector<DeviceListener*>(listeners_)) l->OnResetDevice();
    return true;
  }

  bool Resize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (width == width_ && height == height_) return true;
    if (!MakeCurrent()) return false;
    if (!direct_) DropBackBuffer();
    width_ = width;
    height_ = height;
    if (!direct_ && !CreateBackBuffer()) return false;
    return Reset();
  }

  DeviceStats Stats() const override { return stats_; }

  void SetActivePass(GlPassBinding* p) { activePass_ = p; }
  std::shared_ptr<GlShared> Shared() const { return shared_; }

 private:
  // The back buffer: our own framebuffer, or the window's when frames go straight into it.
  GLuint BackFramebuffer() const { return direct_ ? GLuint(context_->PresentFramebuffer()) : backFbo_; }

  bool CreateBackBuffer() {
    glGenTextures(1, &backColor_);
    glActiveTexture(GL_TEXTURE0 + kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, backColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, backHasAlpha_ ? GL_RGBA8 : GL_RGB8, width_, height_, 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &backDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, backDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, backFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              backDepth_);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }

  void DropBackBuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, backFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glDeleteTextures(1, &backColor_);
    glDeleteRenderbuffers(1, &backDepth_);
    backColor_ = backDepth_ = 0;
  }

  // After each present, for the next frame: straight into the window when it has the back
  // buffer's size and allows it (the back buffer is freed), else into our own back buffer.
  void ChooseBackBuffer() {
    const bool direct = clipControl_ && context_->DrawsIntoFramebuffer() && context_->PresentFramebuffer() >= 0 &&
                        context_->SurfaceWidth() == width_ && context_->SurfaceHeight() == height_;
    if (direct == direct_) return;
    if (direct) DropBackBuffer();
    else CreateBackBuffer();  // the size and format it had at start: complete
    direct_ = direct;
  }

  // A window's rows run from the bottom: drawing into it flips clip space, so the frame
  // lands the right way up without a copy (GL keeps the facing of triangles as it was).
  void SetUpperLeftOrigin(bool upperLeft) {
    if (!clipControl_ || upperLeft == upperLeft_) return;
    upperLeft_ = upperLeft;
    glClipControl(upperLeft ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  }

  // Puts the GL context in a known state and forgets every cached binding.
  void RestoreAllState() {
    glBindVertexArray(vao_);
    glVertexAttrib4f(kAttribNormal, 0, 0, 0, 0);
    glVertexAttrib4f(kAttribDiffuse, 1, 1, 1, 1);  // white when a vertex has no colour
    glVertexAttrib4f(kAttribSpecular, 0, 0, 0, 0);
    glVertexAttrib4f(kAttribTex0, 0, 0, 0, 1);
    glVertexAttrib4f(kAttribTex1, 0, 0, 0, 1);
    glFrontFace(GL_CCW);
    target_ = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, BackFramebuffer());
    upperLeft_ = !direct_;  // forces the call below
    SetUpperLeftOrigin(direct_);
    glViewport(0, 0, width_, height_);
    ApplyRenderStates(true);
    for (int i = 0; i < kMaxSamplers; ++i) {
      ApplySampler(i, samplers_[i], true);
      glBindSampler(i, samplerNames_[i]);
      boundTex_[i] = ~0u;
    }
    glActiveTexture(GL_TEXTURE0 + kScratchUnit);
    input_ = {};
    boundIb_ = ~0u;
    boundProgram_ = ~0u;
    lastFf_ = nullptr;
    ++uniformSerial_;
  }

  struct UniformInputs {
    int targetW = 0, targetH = 0;
    uint32_t tfactor = 0, ambient = 0;
    float bump[4] = {};
    float lum[2] = {};
  };
  struct VertexInput {
    GLuint vb = 0;
    size_t offset = 0;
    int stride = 0;
    uint32_t fvf = 0;
  };

  std::unique_ptr<GlContext> context_;
  std::shared_ptr<GlShared> shared_;
  int width_, height_;
  bool backHasAlpha_ = true;
  bool clipControl_ = false;  // glClipControl is there
  bool direct_ = false;       // frames go straight into the context's framebuffer
  bool upperLeft_ = false;
  GLuint backFbo_ = 0, backColor_ = 0, backDepth_ = 0, vao_ = 0, blackTex_ = 0;
  GLuint samplerNames_[kMaxSamplers] = {};
  std::unique_ptr<GlVertexBuffer> upBuffer_;
  std::unique_ptr<GlVertexBuffer> instanceBuffer_;
  bool instancing_ = false;  // the next program is the instanced variant
  std::shared_ptr<GlTexture> target_;

  Matrix transforms_[int(TransformKind::kCount)];
  DirectionalLight light_;
  bool lightOn_ = false;
  Material material_;
  // Bindings own what they bind, as Direct3D's do: releasing a bound resource
  // elsewhere never leaves the device drawing from freed memory.
  std::shared_ptr<Texture> textures_[kMaxSamplers];
  uint32_t fvf_ = 0;
  std::shared_ptr<GlVertexBuffer> stream_;
  size_t streamOffset_ = 0;
  int stride_ = 0;
  std::shared_ptr<GlIndexBuffer> indices_;

  RenderStates appliedRs_;
  SamplerState appliedSampler_[kMaxSamplers];
  GLuint boundTex_[kMaxSamplers] = {};
  GLuint boundProgram_ = ~0u, boundIb_ = ~0u;
  VertexInput input_;

  std::unordered_map<FfKey, std::unique_ptr<GlProgram>, FfKeyHash> ffPrograms_;
  FfKey lastKey_;
  GlProgram* lastFf_ = nullptr;
  uint64_t uniformSerial_ = 0;
  UniformInputs lastInputs_;
  GlPassBinding* activePass_ = nullptr;
  DeviceStats stats_;
};

GlDevice* AsGlDevice(Device* d) { return static_cast<GlDevice*>(d); }
Device* DeviceOf(GlDevice* d) { return d; }
void SetActivePass(GlDevice* d, GlPassBinding* pass) { d->SetActivePass(pass); }
std::shared_ptr<GlShared> SharedOf(GlDevice* d) { return d->Shared(); }
void ForgetTexture(GlDevice* d, GLuint name) { d->ForgetTexture(name); }
void BindEffectTexture(GlDevice* d, int unit, Texture* t, const SamplerState* s) {
  d->BindEffectTexture(unit, t, s);
}

std::unique_ptr<Device> CreateGlDevice(std::unique_ptr<GlContext> context, int width, int height,
                                       std::string* error, Format backBuffer, Log* log) {
  if (width <= 0 || height <= 0) {
    if (error) *error = "GL device: empty back buffer size";
    return nullptr;
  }
  if (backBuffer != Format::A8R8G8B8 && backBuffer != Format::X8R8G8B8) {
    if (error) *error = "GL device: the back buffer is A8R8G8B8 or X8R8G8B8";
    return nullptr;
  }
  auto d = std::make_unique<GlDevice>(std::move(context), width, height, backBuffer, log);
  if (!d->Init(error)) return nullptr;
  return d;
}

void FailNextLinksForTesting(Device& device, int count) {
  if (auto* gl = dynamic_cast<GlDevice*>(&device)) gl->Shared()->linksToFail = count;
}

bool ResizeGlDevice(Device& device, int width, int height) {
  auto* gl = dynamic_cast<GlDevice*>(&device);
  return gl && gl->Resize(width, height);
}

std::unique_ptr<Device> CreateHeadlessDevice(int width, int height, std::string* error, Format backBuffer,
                                             Log* log) {
  auto ctx = CreateEglHeadlessContext(error);
  if (!ctx) return nullptr;
  return CreateGlDevice(std::move(ctx), width, height, error, backBuffer, log);
}

}  // namespace mirevale::gfx
