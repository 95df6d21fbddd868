// Textures, buffers and programs of the GL backend.
#include <algorithm>
#include <cstring>
#include <utility>

#include "gfx/gl_internal.h"

namespace mirevale::gfx {
namespace {

// One row of kFormats: the GL internal format, the format and type pair used by glTexImage2D and
// glTexSubImage2D, and the swizzle applied when sampling.
struct GlFormat {
  GLenum internal, format, type;
  GLint swizzle[4];
};

// Indexed by Format. V8U8 and V16U16 read 1 in blue so that the luminance bump op sees no
// luminance channel as full luminance, as Direct3D does for formats without one.
constexpr GlFormat kFormats[] = {
    {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {GL_RG8_SNORM, GL_RG, GL_BYTE, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}},
    {GL_RG16_SNORM, GL_RG, GL_SHORT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}},
    {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}},
    {GL_RG32F, GL_RG, GL_FLOAT, {GL_RED, GL_GREEN, GL_ZERO, GL_ONE}},
    {GL_RGBA32F, GL_RGBA, GL_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
};

// Size of a mip level, never below 1: width 256 is 32 at level 3 and 1 at level 9, not 0.
int LevelSize(int size, int level) { return std::max(1, size >> level); }

}  // namespace

// [SECTION] Freeing

// After the device has gone nothing is deleted: its context took its objects with it.
void GlShared::FreeTexture(GLuint texture, GLuint framebuffer) {
  if (!alive) return;
  // The device's unit binding cache drops the name now, even when the delete itself has to wait.
  if (device) ForgetTexture(device, texture);
  // With another context current, the names are queued for DeleteWaiting.
  if (!context->IsCurrent()) {
    if (framebuffer) framebuffers_.push_back(framebuffer);
    textures_.push_back(texture);
    return;
  }
  // A framebuffer of 0 means none was ever made for this texture.
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &texture);
}

void GlShared::FreeBuffer(GLuint buffer) {
  if (!alive) return;
  if (context->IsCurrent())
    glDeleteBuffers(1, &buffer);
  else
    buffers_.push_back(buffer);
}

void GlShared::FreeProgram(GLuint program) {
  if (!alive) return;
  if (context->IsCurrent())
    glDeleteProgram(program);
  else
    programs_.push_back(program);
}

void GlShared::DeleteWaiting() {
  // Returns without any GL call when nothing is queued.
  if (textures_.empty() && framebuffers_.empty() && buffers_.empty() && programs_.empty()) return;
  glDeleteFramebuffers(GLsizei(framebuffers_.size()), framebuffers_.data());
  glDeleteTextures(GLsizei(textures_.size()), textures_.data());
  glDeleteBuffers(GLsizei(buffers_.size()), buffers_.data());
  // glDeleteProgram takes one name per call, unlike the other three.
  for (GLuint p : programs_) glDeleteProgram(p);
  textures_.clear(), framebuffers_.clear(), buffers_.clear(), programs_.clear();
}

// [SECTION] Textures

GlTexture::GlTexture(std::shared_ptr<GlShared> shared, const TextureDesc& desc)
    : Texture(desc), shared_(std::move(shared)), generation_(shared_->generation) {
  // Colour targets are A8R8G8B8 whatever was asked; float targets hold simulation state.
  const bool floats = desc_.format == Format::G32R32F || desc_.format == Format::A32B32G32R32F;
  if (desc_.usage == Usage::RenderTarget && !floats) desc_.format = Format::A8R8G8B8;
  // Counts levels until the largest side shifts to 0: 256x64 gives full = 9 (256 down to 1).
  int full = 1;
  while ((std::max(desc_.width, desc_.height) >> full) > 0) ++full;
  // A value of 0 or less asks for the full chain; larger counts are clamped, so 12 levels on
  // 256x64 become 9.
  desc_.levels = desc_.levels <= 0 ? full : std::min(desc_.levels, full);
  // A non-resident static texture starts with no GL name until EnsureStorage or TakeStorage gives
  // it one.
  if (desc_.usage == Usage::Static && !desc_.resident) evicted_ = true;
  else MakeStorage();
}

void GlTexture::MakeStorage() {
  const GlFormat& f = kFormats[int(desc_.format)];
  glGenTextures(1, &name_);
  glActiveTexture(GL_TEXTURE0 + kScratchUnit);
  glBindTexture(GL_TEXTURE_2D, name_);
  // Every level is allocated with null data, so contents are undefined until uploaded.
  for (int l = 0; l < desc_.levels; ++l)
    glTexImage2D(GL_TEXTURE_2D, l, f.internal, LevelSize(desc_.width, l),
                 LevelSize(desc_.height, l), 0, f.format, f.type, nullptr);
  // MAX_LEVEL is set to the last allocated level, so a chain shorter than full is still complete
  // for sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, desc_.levels - 1);
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
  // Leaves the scratch unit with nothing bound.
  glBindTexture(GL_TEXTURE_2D, 0);
}

bool GlTexture::EnsureStorage() {
  // Once the device is gone the storage is not remade; evicted_ stays true and IsLost reports the
  // texture lost.
  if (evicted_ && shared_->alive) {
    evicted_ = false;
    MakeStorage();
  }
  return !IsLost();
}

GlTexture::~GlTexture() { Drop(); }

void GlTexture::Drop() {
  // fbo_ goes along so the framebuffer is freed together with its texture.
  if (name_) shared_->FreeTexture(name_, fbo_);
  name_ = fbo_ = 0;
}

void GlTexture::Evict() {
  // Only resident static textures are evicted, and never while a level is locked, because Unlock
  // still needs its shadow.
  if (desc_.usage != Usage::Static || evicted_ || lockLevel_ >= 0) return;
  Drop();
  // The shadow goes too, so after reloading, a Lock starts the level from zeros.
  shadow_.clear();
  evicted_ = true;
}

bool GlTexture::TakeStorage(Texture& from) {
  auto* other = dynamic_cast<GlTexture*>(&from);
  // Both textures must be static and made by the same device; this one must be evicted and the
  // other resident, and neither may be locked.
  if (!other || other == this || other->shared_ != shared_ || desc_.usage != Usage::Static ||
      other->desc_.usage != Usage::Static || !evicted_ || other->evicted_ || lockLevel_ >= 0 ||
      other->lockLevel_ >= 0 || !shared_->alive)
    return false;
  const TextureDesc& d = other->desc_;
  // The description must match exactly, level count included, because the name carries every
  // allocated level and the format's swizzle.
  if (d.width != desc_.width || d.height != desc_.height || d.format != desc_.format || d.levels != desc_.levels)
    return false;
  // Static textures have no framebuffer; units bind by name, so the name simply changes hands.
  name_ = std::exchange(other->name_, 0);
  evicted_ = false;
  // The donor becomes evicted, not lost: IsLost stays false, and its next write remakes storage
  // through EnsureStorage.
  other->evicted_ = true;
  other->shadow_.clear();
  return true;
}

bool GlTexture::IsLost() const {
  // A texture is lost when the device is gone, when it has no name without being evicted (after
  // Drop), or, for non-static usage, when Reset has bumped the generation since it was created;
  // static textures survive resets.
  return !shared_->alive || (name_ == 0 && !evicted_) ||
         (desc_.usage != Usage::Static && generation_ != shared_->generation);
}

GLuint GlTexture::Framebuffer() {
  // On first use the new framebuffer is left bound to GL_FRAMEBUFFER; a lost or non-target texture
  // gets 0.
  if (desc_.usage != Usage::RenderTarget || IsLost()) return 0;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
  }
  return fbo_;
}

LockedRect GlTexture::Lock(int level, const Rect* rect) {
  // Render targets cannot be locked, and only one level may be locked at a time.
  if (!EnsureStorage() || desc_.usage == Usage::RenderTarget || lockLevel_ >= 0 || level < 0 ||
      level >= desc_.levels)
    return {};
  int w = LevelSize(desc_.width, level), h = LevelSize(desc_.height, level);
  // A null rect means the whole level; right and bottom are exclusive, and empty or out-of-level
  // rects fail.
  Rect r = rect ? *rect : Rect{0, 0, w, h};
  if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h || r.left >= r.right ||
      r.top >= r.bottom)
    return {};
  if (shadow_.size() < size_t(desc_.levels)) shadow_.resize(desc_.levels);
  int bpp = BytesPerTexel(desc_.format);
  auto& mem = shadow_[level];
  // Zero-filled on first lock and kept afterwards, so a partial lock sees what earlier locks
  // wrote, not what the GPU holds.
  if (mem.empty()) mem.assign(size_t(w) * h * bpp, 0);
  lockLevel_ = level;
  lockRect_ = r;
  int pitch = w * bpp;
  // Example: level 1 of 256x64 at 4 bytes per texel has w 128 and pitch 512, so a rect at left 2,
  // top 3 starts at byte 3*512 + 2*4 = 1544.
  return {mem.data() + size_t(r.top) * pitch + size_t(r.left) * bpp, pitch};
}

void GlTexture::Unlock() {
  if (lockLevel_ < 0) return;
  int level = lockLevel_;
  // Cleared before uploading, so the lock ends even if Upload fails.
  lockLevel_ = -1;
  int bpp = BytesPerTexel(desc_.format), pitch = LevelSize(desc_.width, level) * bpp;
  const uint8_t* base = shadow_[level].data() + size_t(lockRect_.top) * pitch +
                        size_t(lockRect_.left) * bpp;
  // Only the locked rect is sent, but with the whole level's row pitch, so Upload steps over full
  // shadow rows.
  Upload(level, lockRect_, base, pitch);
}

bool GlTexture::Update(int level, const Rect& r, const void* texels, int pitch) {
  // Writes straight from the caller's memory and leaves the shadow alone, so a later Lock of this
  // level does not show these texels.
  if (!EnsureStorage() || level < 0 || level >= desc_.levels) return false;
  int w = LevelSize(desc_.width, level), h = LevelSize(desc_.height, level);
  if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h || r.left >= r.right ||
      r.top >= r.bottom)
    return false;
  return Upload(level, r, static_cast<const uint8_t*>(texels), pitch);
}

bool GlTexture::Upload(int level, const Rect& r, const uint8_t* texels, int pitch) {
  if (IsLost()) return false;
  int bpp = BytesPerTexel(desc_.format);
  // GL_UNPACK_ROW_LENGTH counts texels, so the pitch must be whole texels: a pitch of 512 at 4
  // bytes gives a row length of 128.
  if (pitch % bpp != 0) return false;
  const GlFormat& f = kFormats[int(desc_.format)];
  glActiveTexture(GL_TEXTURE0 + kScratchUnit);
  glBindTexture(GL_TEXTURE_2D, name_);
  // An alignment of 1 means rows need no padding beyond pitch.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / bpp);
  glTexSubImage2D(GL_TEXTURE_2D, level, r.left, r.top, r.right - r.left, r.bottom - r.top,
                  f.format, f.type, texels);
  // Reset to 0 so later uploads read tightly packed rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

// [SECTION] Buffers

GlBuffer::GlBuffer(std::shared_ptr<GlShared> shared, size_t bytes, Usage usage)
    : shared_(std::move(shared)), usage_(usage), generation_(shared_->generation),
      shadow_(bytes) {
  // Uses GL_COPY_WRITE_BUFFER so the array and element-array bindings are left as they were; the
  // shadow starts zero-filled, but the GL storage stays uninitialised until the first Unlock.
  glGenBuffers(1, &name_);
  glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
  glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(bytes), nullptr,
               usage == Usage::Static ? GL_STATIC_DRAW : GL_STREAM_DRAW);
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

GlBuffer::~GlBuffer() {
  if (name_) shared_->FreeBuffer(name_);
}

bool GlBuffer::IsLost() const {
  // Buffers have no evicted state; static ones survive resets, and others are lost once the
  // generation changes.
  return !shared_->alive || (usage_ != Usage::Static && generation_ != shared_->generation);
}

void* GlBuffer::Lock(size_t offset, size_t size, bool discard) {
  if (IsLost() || locked_) return nullptr;
  // A size of 0 means up to the end: a 100-byte buffer gets 60 bytes from Lock(40, 0), while
  // Lock(100, 0) gets size 0 and fails.
  if (size == 0) size = shadow_.size() - std::min(offset, shadow_.size());
  // Compares against size minus offset, so a huge size cannot overflow offset + size.
  if (offset > shadow_.size() || size > shadow_.size() - offset || size == 0) return nullptr;
  locked_ = true;
  discard_ = discard;
  lockOffset_ = offset;
  lockSize_ = size;
  // Writes land in the shadow; GL sees them only at Unlock.
  return shadow_.data() + offset;
}

void GlBuffer::Unlock() {
  if (!locked_) return;
  locked_ = false;
  // A buffer lost while locked only ends the lock; the shadow keeps the writes.
  if (IsLost()) return;
  glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
  if (discard_)  // orphan the old storage so the driver need not wait for draws that read it
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(shadow_.size()), nullptr, GL_STREAM_DRAW);
  // Orphaned storage is undefined, so a partial discard lock sends the whole shadow; otherwise
  // only the locked range is sent.
  if (discard_ && (lockOffset_ != 0 || lockSize_ != shadow_.size()))
    glBufferSubData(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(shadow_.size()), shadow_.data());
  else
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(lockOffset_), GLsizeiptr(lockSize_),
                    shadow_.data() + lockOffset_);
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

// [SECTION] Programs

GlProgram::~GlProgram() {
  // Also runs for a program whose link failed in LinkProgram, freeing its name.
  if (name) shared->FreeProgram(name);
}

namespace {

GLuint Compile(GLenum type, const std::string& src, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    // The log is cut to 2048 bytes, with the final byte left as a terminator.
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                        " shader: " + log;
    // A failed shader is deleted here; callers only ever see 0.
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

std::unique_ptr<GlProgram> LinkProgram(std::shared_ptr<GlShared> shared, const std::string& vs,
                                       const std::string& fs, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return nullptr;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    // The vertex shader is freed when the fragment shader fails.
    glDeleteShader(v);
    return nullptr;
  }
  auto p = std::make_unique<GlProgram>();
  p->shared = std::move(shared);
  p->name = glCreateProgram();
  glAttachShader(p->name, v);
  glAttachShader(p->name, f);
  static const char* kAttribs[] = {"a_position", "a_normal", "a_diffuse",
                                   "a_specular", "a_tex0",   "a_tex1"};
  // Bound before linking, because glBindAttribLocation takes effect only at link; a_position gets
  // 0, and so on up to a_tex1 at 5.
  for (int i = 0; i < 6; ++i) glBindAttribLocation(p->name, i, kAttribs[i]);
  glLinkProgram(p->name);
  // Attached shaders are only flagged for deletion and are freed together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p->name, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p->name, sizeof log, nullptr, log);
    if (error) *error = std::string("link: ") + log;
    // Returning null destroys p, whose destructor frees the program name.
    return nullptr;
  }
  // A uniform the program lacks gives -1, so that field stays at its "absent" value.
  auto loc = [&](const char* n) { return glGetUniformLocation(p->name, n); };
  p->worldView = loc("u_worldView");
  p->proj = loc("u_proj");
  p->texMat[0] = loc("u_texMat0");
  p->texMat[1] = loc("u_texMat1");
  p->target = loc("u_target");
  p->ambient = loc("u_ambient");
  p->lightDir = loc("u_lightDir");
  p->lightDiffuse = loc("u_lightDiffuse");
  p->lightSpecular = loc("u_lightSpecular");
  p->lightAmbient = loc("u_lightAmbient");
  p->matDiffuse = loc("u_matDiffuse");
  p->matAmbient = loc("u_matAmbient");
  p->matSpecular = loc("u_matSpecular");
  p->matEmissive = loc("u_matEmissive");
  p->matPower = loc("u_matPower");
  p->tfactor = loc("u_tfactor");
  p->bump0 = loc("u_bump0");
  p->lum0 = loc("u_lum0");
  // Sampler units are set once here; the caller's program binding cache must be refreshed.
  glUseProgram(p->name);
  // Sampler units belong to the program object, so setting them once here lasts for its lifetime.
  if (GLint t0 = loc("u_tex0"); t0 >= 0) glUniform1i(t0, 0);
  if (GLint t1 = loc("u_tex1"); t1 >= 0) glUniform1i(t1, 1);
  return p;
}

}  // namespace mirevale::gfx
