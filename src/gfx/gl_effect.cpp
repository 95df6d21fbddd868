// Effects on the GL device: each pass is linked once per vertex kind (transformed or
// pre-transformed) at creation, so a bad program fails where it is created, not mid-frame,
// and its parameters are known. The programs are then let go and linked again when first
// drawn: most techniques of a program are never drawn, and a software rasteriser keeps
// over half a megabyte for every linked program.
#include <cstring>
#include <map>
#include <string>

#include "gfx/effect.h"
#include "gfx/effect_format.h"
#include "gfx/ff_shader.h"
#include "gfx/gl_internal.h"

namespace mirevale::gfx {
namespace {

constexpr const char* kFragmentPrelude =
    "#version 330 core\n"
    "in vec4 v_diffuse;\n"
    "in vec3 v_specular;\n"
    "in vec4 v_texcoord0;\n"
    "in vec4 v_texcoord1;\n"
    "out vec4 o_color;\n";
constexpr const char* kVertexPrelude =
    "#version 330 core\n"
    "layout(location = 0) in vec4 a_position;\n"
    "layout(location = 1) in vec3 a_normal;\n"
    "layout(location = 2) in vec4 a_diffuse;\n"
    "layout(location = 4) in vec2 a_tex0;\n"
    "layout(location = 5) in vec2 a_tex1;\n"
    "uniform mat4 u_worldView;\n"
    "uniform mat4 u_proj;\n"
    "uniform vec2 u_target;\n"
    "out vec4 v_diffuse;\n"
    "out vec3 v_specular;\n"
    "out vec4 v_texcoord0;\n"
    "out vec4 v_texcoord1;\n";

struct Param {
  GLenum type = 0;  // GL uniform type
  int count = 1;    // array length
  std::vector<float> values;
  std::shared_ptr<Texture> texture;  // kept alive while set, like a device binding
};

struct ProgramParam {
  int param;  // index into params_
  GLint location;
  int unit;  // samplers: the texture unit; -1 otherwise
  const SamplerState* sampler;
};

struct PassProgram {
  std::unique_ptr<GlProgram> program;  // null until first drawn
  std::vector<ProgramParam> params;
  std::string vertex, fragment;  // the sources; empty: no program of this vertex kind
};

int FloatsOf(GLenum type) {
  switch (type) {
    case GL_FLOAT: return 1;
    case GL_FLOAT_VEC2: return 2;
    case GL_FLOAT_VEC3: return 3;
    case GL_FLOAT_VEC4: return 4;
    case GL_FLOAT_MAT4: return 16;
    default: return 0;
  }
}

class GlEffect final : public Effect, public GlPassBinding {
 public:
  // The store may outlive the device, and a scene may drop an effect between its passes:
  // the effect reaches the device only while it lives, and never leaves it a freed pass.
  explicit GlEffect(GlDevice* d) : shared_(SharedOf(d)) {}
  ~GlEffect() override { End(); }

  bool Build(EffectDesc desc, std::string* error) {
    desc_ = std::move(desc);
    const EffectShaderDesc* common = desc_.FindShader("common");
    std::string shared = common ? common->code : std::string();
    for (const EffectTechniqueDesc& t : desc_.techniques) {
      for (const EffectPassDesc& p : t.passes) {
        std::string fs = kFragmentPrelude + shared + desc_.FindShader(p.fragment)->code;
        for (int rhw = 0; rhw < 2; ++rhw) {
          std::string vs;
          if (p.vertex.empty()) {
            FfKey key;  // unlit; v_texcoord0 and v_texcoord1 carry sets 0 and 1
            key.pretransformed = rhw;
            key.stages[1].texCoordIndex = 1;
            vs = FfVertexShader(key);
          } else {
            if (rhw) {  // the pass's own vertex code handles both kinds
              passes_.push_back({});
              continue;
            }
            vs = kVertexPrelude + shared + desc_.FindShader(p.vertex)->code;
          }
          std::string linkError;
          PassProgram pp;
          pp.vertex = std::move(vs);
          pp.fragment = fs;
          if (!Link(&pp, &linkError)) {
            if (error) *error = "effect technique '" + t.name + "': " + linkError;
            return false;
          }
          pp.program.reset();
          pp.params.clear();
          passes_.push_back(std::move(pp));
        }
      }
    }
    technique_ = 0;
    return true;
  }

  // [SECTION] Parameters

  bool SetTechnique(std::string_view name) override {
    for (size_t i = 0; i < desc_.techniques.size(); ++i)
      if (desc_.techniques[i].name == name) {
        technique_ = int(i);
        return true;
      }
    return false;
  }

  bool Opaque() const override { return !desc_.techniques.empty() && gfx::Opaque(desc_.techniques[size_t(technique_)]); }

  bool SetFloats(std::string_view name, const float* v, size_t n) {
    auto it = params_.find(name);
    if (it == params_.end() || it->second.texture || FloatsOf(it->second.type) == 0) return false;
    Param& p = it->second;
    size_t copy = std::min(n, p.values.size());
    std::memcpy(p.values.data(), v, copy * sizeof(float));
    ++serial_;
    return true;
  }
  bool SetFloat(std::string_view name, float v) override { return SetFloats(name, &v, 1); }
  bool SetFloatArray(std::string_view name, std::span<const float> v) override {
    return SetFloats(name, v.data(), v.size());
  }
  bool SetVector(std::string_view name, const Vec4& v) override {
    const float f[4] = {v.x, v.y, v.z, v.w};
    return SetFloats(name, f, 4);
  }
  bool SetMatrix(std::string_view name, const Matrix& m) override {
    return SetFloats(name, &m.m[0][0], 16);
  }
  bool SetTexture(std::string_view name, Texture* t) override {
    auto it = params_.find(name);
    if (it == params_.end() || it->second.type != GL_SAMPLER_2D) return false;
    it->second.texture = t ? t->weak_from_this().lock() : nullptr;
    return true;
  }

  // [SECTION] Passes

  // Without the device there is nothing to draw on: no passes.
  int Begin() override {
    if (!shared_->device) return 0;
    saved_ = AsDevice()->States();
    inBegin_ = true;
    return int(desc_.techniques[technique_].passes.size());
  }

  bool BeginPass(int pass) override {
    const auto& passes = desc_.techniques[technique_].passes;
    if (!inBegin_ || !shared_->device || pass < 0 || pass >= int(passes.size())) return false;
    const EffectPassDesc& p = passes[pass];
    RenderStates& rs = AsDevice()->States();
    if (p.alphaBlend) {
      rs.alphaBlend = *p.alphaBlend;
      if (*p.alphaBlend) {
        rs.srcBlend = p.srcBlend;
        rs.destBlend = p.destBlend;
      }
    }
    if (p.cull) rs.cull = *p.cull;
    if (p.depthTest) rs.depthTest = *p.depthTest;
    if (p.depthWrite) rs.depthWrite = *p.depthWrite;
    pass_ = FirstProgram(technique_) + pass * 2;
    SetActivePass(shared_->device, this);
    return true;
  }

  void CommitChanges() override {}  // parameters are uploaded before every draw that needs them
  void EndPass() override {
    if (pass_ >= 0 && shared_->device) SetActivePass(shared_->device, nullptr);
    pass_ = -1;
  }
  void End() override {
    if (!inBegin_) return;
    EndPass();
    if (shared_->device) AsDevice()->States() = saved_;
    inBegin_ = false;
  }
  // GL keeps programs across a reset; nothing to drop or rebuild.
  void OnLostDevice() override {}
  void OnResetDevice() override {}

  GlProgram* ProgramFor(bool pretransformed) override {
    if (pass_ < 0) return nullptr;
    PassProgram* p = Linked(pass_ + (pretransformed ? 1 : 0));
    if (!p) p = Linked(pass_);  // a pass with vertex code of its own serves both kinds
    return p ? p->program.get() : nullptr;
  }

  void Prepare(GlProgram* program) override {
    PassProgram* pp = nullptr;
    for (int i = 0; i < 2 && !pp; ++i)
      if (passes_[pass_ + i].program.get() == program) pp = &passes_[pass_ + i];
    if (!pp) return;
    // An empty sampler reads the device's black stand-in, the same through any filter; a
    // point filter spares a software rasteriser the work of a filtered lookup.
    static const SamplerState kEmpty;
    for (const ProgramParam& q : pp->params)
      if (q.unit >= 0) {
        Texture* t = paramList_[q.param]->texture.get();
        BindEffectTexture(shared_->device, q.unit, t, t ? q.sampler : &kEmpty);
      }
    if (program->effectSerial == serial_) return;
    program->effectSerial = serial_;
    for (const ProgramParam& q : pp->params) {
      const Param& p = *paramList_[q.param];
      const float* v = p.values.data();
      switch (p.type) {
        case GL_FLOAT: glUniform1fv(q.location, p.count, v); break;
        case GL_FLOAT_VEC2: glUniform2fv(q.location, p.count, v); break;
        case GL_FLOAT_VEC3: glUniform3fv(q.location, p.count, v); break;
        case GL_FLOAT_VEC4: glUniform4fv(q.location, p.count, v); break;
        case GL_FLOAT_MAT4: glUniformMatrix4fv(q.location, p.count, GL_FALSE, v); break;
        default: break;
      }
    }
  }

 private:
  Device* AsDevice() { return DeviceOf(shared_->device); }

  // Links `pp` from its sources and learns its parameters (their values stay).
  bool Link(PassProgram* pp, std::string* error) {
    pp->program = LinkProgram(shared_, pp->vertex, pp->fragment, error);
    if (!pp->program) return false;
    pp->params.clear();
    CollectParams(pp);
    return true;
  }

  // The program at `index`, linked now if this is its first draw; null when there is
  // none of that kind, or when linking it again failed (it linked at creation, so only
  // the driver can make it fail now: said once, and the pass then draws nothing).
  PassProgram* Linked(int index) {
    PassProgram& p = passes_[size_t(index)];
    if (!p.program && !p.vertex.empty()) {
      std::string error;
      if (!Link(&p, &error)) {
        p.vertex.clear();  // not tried again
        if (shared_->device)
          AsDevice()->GetLog().Problem("effect technique '" + desc_.techniques[size_t(technique_)].name +
                                           "': cannot link its pass again: " + error,
                                       LogLevel::Error);
      }
    }
    return p.program ? &p : nullptr;
  }

  int FirstProgram(int technique) const {
    int n = 0;
    for (int t = 0; t < technique; ++t) n += int(desc_.techniques[t].passes.size()) * 2;
    return n;
  }

  void CollectParams(PassProgram* pp) {
    GLuint prog = pp->program->name;
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
      char name[256];
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(prog, GLuint(i), sizeof name, nullptr, &size, &type, name);
      std::string n = name;
      if (n.rfind("u_", 0) == 0 || n.rfind("gl_", 0) == 0) continue;  // the device's own
      if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
      if (type != GL_SAMPLER_2D && FloatsOf(type) == 0) continue;
      auto [it, added] = params_.try_emplace(n);
      Param& p = it->second;
      if (added) {
        p.type = type;
        p.count = size;
        p.values.assign(size_t(FloatsOf(type)) * size, 0.0f);
        paramList_.push_back(&p);
        paramIndex_[&p] = int(paramList_.size()) - 1;
      }
      if (p.type != type) continue;  // same name, different type in another pass: first wins
      GLint loc = glGetUniformLocation(prog, name);
      ProgramParam q{paramIndex_[&p], loc, -1, nullptr};
      if (type == GL_SAMPLER_2D) {
        q.unit = unit++;
        glUniform1i(loc, q.unit);
        for (const EffectSamplerDesc& s : desc_.samplers)
          if (s.name == n) q.sampler = &s.state;
      }
      pp->params.push_back(q);
    }
  }

  std::shared_ptr<GlShared> shared_;
  EffectDesc desc_;
  std::vector<PassProgram> passes_;  // two per pass: transformed, pre-transformed
  std::map<std::string, Param, std::less<>> params_;
  std::vector<Param*> paramList_;
  std::map<const Param*, int> paramIndex_;
  int technique_ = 0, pass_ = -1;
  bool inBegin_ = false;
  uint64_t serial_ = 0;
  RenderStates saved_;
};

}  // namespace

std::shared_ptr<Effect> CreateGlEffect(GlDevice* device, std::span<const uint8_t> source,
                                       std::string* error) {
  auto desc = ParseEffect(source, error);
  if (!desc) return nullptr;
  auto e = std::make_shared<GlEffect>(device);
  if (!e->Build(std::move(*desc), error)) return nullptr;
  return e;
}

}  // namespace mirevale::gfx
