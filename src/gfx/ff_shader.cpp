/*
 * Generates GLSL 3.30 vertex and fragment programs that reproduce Direct3D-9-style fixed-function
 * lighting and texture stages. MakeFfKey reduces the vertex format, render states and stage states
 * to an FfKey that holds only what changes the generated code. FfKeyHash lets these keys be used
 * in hashed lookups. FfVertexShader and FfFragmentShader each build source text from a key alone.
 * The helpers map stage arguments and ops to GLSL expressions over the running colour cur and the
 * per-stage texel variables t<stage>.
 */
#include "gfx/ff_shader.h"

#include <cstring>
#include <string_view>

namespace mirevale::gfx {
namespace {

// Whether an op reads its first or second argument. Bump ops and Disable read neither, which keeps
// unread arguments out of the key.
bool UsesArg(TextureOp op, int which) {  // which: 1 or 2
  switch (op) {
    case TextureOp::SelectArg1: return which == 1;
    case TextureOp::SelectArg2: return which == 2;
    case TextureOp::Modulate: return true;
    case TextureOp::Disable:
    case TextureOp::BumpEnvMap:
    case TextureOp::BumpEnvMapLuminance: return false;
  }
  return false;
}

bool IsBump(TextureOp op) {
  return op == TextureOp::BumpEnvMap || op == TextureOp::BumpEnvMapLuminance;
}

std::string Arg(TextureArg a, int stage) {
  switch (a) {
    case TextureArg::Diffuse: return "v_diffuse";
    case TextureArg::Current: return "cur";
    case TextureArg::Texture: return "t" + std::to_string(stage);
    case TextureArg::TFactor: return "u_tfactor";
  }
  return "cur";
}

std::string Op(TextureOp op, TextureArg a1, TextureArg a2, int stage, const char* swz) {
  std::string x = Arg(a1, stage) + swz, y = Arg(a2, stage) + swz;
  switch (op) {
    case TextureOp::SelectArg1: return x;
    case TextureOp::SelectArg2: return y;
    case TextureOp::Modulate: return x + " * " + y;
    case TextureOp::Disable:
    case TextureOp::BumpEnvMap:
    case TextureOp::BumpEnvMapLuminance: break;
  }
  return std::string("cur") + swz;
}

}  // namespace

size_t FfKeyHash::operator()(const FfKey& k) const {
  // Hash the fields one by one: the struct has padding.
  size_t h = 1469598103934665603ull;
  auto mix = [&](unsigned v) { h = (h ^ v) * 1099511628211ull; };
  mix(k.pretransformed);
  mix(k.lighting);
  mix(k.lightEnabled);
  mix(k.vertexDiffuseMaterial);
  mix(k.addSpecular);
  mix(k.instanced);
  for (const FfStageKey& s : k.stages) {
    // Each stage field gets a 4-bit slot in one word: the colour op and its arguments fill bits
    // 0-11, and the alpha op and its arguments fill bits 12-23.
    mix(unsigned(s.colorOp) | unsigned(s.colorArg1) << 4 | unsigned(s.colorArg2) << 8 |
        unsigned(s.alphaOp) << 12 | unsigned(s.alphaArg1) << 16 | unsigned(s.alphaArg2) << 20);
    // The texture-coordinate fields share a second word: sampled in bit 0, the index from bit 1,
    // the source at bit 5, the transform count from bit 6 and projected at bit 9.
    mix(unsigned(s.sampled) | s.texCoordIndex << 1 | unsigned(s.texCoordSource) << 5 |
        s.transformCount << 6 | unsigned(s.transformProjected) << 9);
  }
  return h;
}

FfKey MakeFfKey(uint32_t fvf, const RenderStates& rs, bool lightEnabled,
                const StageState (&stages)[kMaxStages]) {
  FfKey k;
  k.pretransformed = (fvf & kFvfXyzRhw) != 0;
  // Pretransformed vertices are never lit. Without lighting, specular is added only when the
  // vertex format carries a specular colour.
  k.lighting = rs.lighting && !k.pretransformed;
  if (k.lighting) {
    k.lightEnabled = lightEnabled;
    k.vertexDiffuseMaterial = (fvf & kFvfDiffuse) != 0;
    k.addSpecular = rs.specular;
  } else {
    k.addSpecular = rs.specular && (fvf & kFvfSpecular) != 0;
  }
  for (int i = 0; i < kMaxStages; ++i) {
    const StageState& s = stages[i];
    // Stages after the first disabled colour op keep FfStageKey's defaults, so states left set in
    // them do not split keys.
    if (s.colorOp == TextureOp::Disable) break;
    FfStageKey& o = k.stages[i];
    o.colorOp = s.colorOp;
    if (UsesArg(s.colorOp, 1)) o.colorArg1 = s.colorArg1;
    if (UsesArg(s.colorOp, 2)) o.colorArg2 = s.colorArg2;
    // A bump op on the alpha channel is treated as Disable, which leaves alpha unchanged.
    o.alphaOp = IsBump(s.alphaOp) ? TextureOp::Disable : s.alphaOp;
    if (UsesArg(o.alphaOp, 1)) o.alphaArg1 = s.alphaArg1;
    if (UsesArg(o.alphaOp, 2)) o.alphaArg2 = s.alphaArg2;
    auto reads = [&](TextureOp op, TextureArg a1, TextureArg a2) {
      return (UsesArg(op, 1) && a1 == TextureArg::Texture) ||
             (UsesArg(op, 2) && a2 == TextureArg::Texture);
    };
    // A bump colour op always samples its texture, since its texel drives the next stage's offset.
    o.sampled = IsBump(s.colorOp) || reads(o.colorOp, s.colorArg1, s.colorArg2) ||
                reads(o.alphaOp, s.alphaArg1, s.alphaArg2);
    if (o.sampled) {
      o.texCoordSource = s.texCoordSource;
      // Only a_tex0 and a_tex1 exist, so the index keeps only its low bit: index 3 reads set 1 and
      // index 2 reads set 0. Other sources record index 0.
      o.texCoordIndex = s.texCoordSource == TexCoordSource::PassThru ? (s.texCoordIndex & 1) : 0;
      o.transformCount = k.pretransformed && s.texCoordSource != TexCoordSource::PassThru
                             ? 0
                             : s.transformCount;
      o.transformProjected = o.transformCount > 0 && s.transformProjected;
    }
  }
  return k;
}

// [SECTION] GLSL generation

std::string FfVertexShader(const FfKey& k) {
  std::string s =
      "#version 330 core\n"
      "layout(location = 0) in vec4 a_position;\n"
      "layout(location = 1) in vec3 a_normal;\n"
      "layout(location = 2) in vec4 a_diffuse;\n"
      "layout(location = 3) in vec4 a_specular;\n"
      "layout(location = 4) in vec2 a_tex0;\n"
      "layout(location = 5) in vec2 a_tex1;\n"
      "uniform mat4 u_worldView;\n"
      "uniform mat4 u_proj;\n"
      "uniform mat4 u_texMat0;\n"
      "uniform mat4 u_texMat1;\n"
      "uniform vec2 u_target;\n"
      "uniform vec4 u_ambient;\n"
      "uniform vec3 u_lightDir;\n"  // towards the light, camera space
      "uniform vec4 u_lightDiffuse, u_lightSpecular, u_lightAmbient;\n"
      "uniform vec4 u_matDiffuse, u_matAmbient, u_matSpecular, u_matEmissive;\n"
      "uniform float u_matPower;\n"
      "out vec4 v_diffuse;\n"
      "out vec3 v_specular;\n"
      "out vec4 v_texcoord0;\n"
      "out vec4 v_texcoord1;\n";
  // Instanced keys take the world-view matrix from four per-instance attributes, one column each,
  // and pass the cull mode unchanged to the fragment shader.
  if (k.instanced) {
    s += "layout(location = 6) in vec4 a_worldView0;\n"
         "layout(location = 7) in vec4 a_worldView1;\n"
         "layout(location = 8) in vec4 a_worldView2;\n"
         "layout(location = 9) in vec4 a_worldView3;\n"
         "layout(location = 10) in float a_cull;\n"
         "flat out float v_cull;\n"
         "void main() {\n"
         "  mat4 worldView = mat4(a_worldView0, a_worldView1, a_worldView2, a_worldView3);\n"
         "  v_cull = a_cull;\n";
  } else {
    s += "void main() {\n"
         "  mat4 worldView = u_worldView;\n";
  }
  // Vertex colours arrive as bytes B, G, R, A.
  s += "  vec4 diffuse = a_diffuse.bgra;\n"
       "  vec4 specular = a_specular.bgra;\n";
  // Pretransformed example: on a 640-wide target, x = 0 maps to (0.5 / 640) * 2 - 1 ≈ -0.9984, the
  // leftmost pixel centre, and the final divide by w undoes the scaling. In the other branch,
  // clip.w / width is half a pixel, because a pixel spans 2 / width in normalised coordinates.
  if (k.pretransformed) {
    // Screen pixels with D3D's pixel centres at integer coordinates; the framebuffer rows run
    // from the top, so y needs no flip. w = 1/rhw keeps texture coordinates perspective-correct.
    s += "  float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;\n"
         "  vec2 ndc = (a_position.xy + 0.5) / u_target * 2.0 - 1.0;\n"
         "  gl_Position = vec4(ndc, a_position.z * 2.0 - 1.0, 1.0) * w;\n"
         "  vec4 cameraPos = vec4(a_position.xyz, 1.0);\n";
  } else {
    // Row vectors: the matrices are uploaded as stored, so M * v here is v * M in D3D terms.
    s += "  vec4 cameraPos = worldView * vec4(a_position.xyz, 1.0);\n"
         "  vec4 clip = u_proj * cameraPos;\n"
         // D3D depth 0..1 to GL -1..1; D3D's half-pixel centre offset; rows from the top.
         "  clip.z = clip.z * 2.0 - clip.w;\n"
         "  clip.x += clip.w / u_target.x;\n"
         "  clip.y = -clip.y + clip.w / u_target.y;\n"
         "  gl_Position = clip;\n";
  }
  if (k.lighting) {
    s += "  vec4 matDiffuse = ";
    s += k.vertexDiffuseMaterial ? "diffuse;\n" : "u_matDiffuse;\n";
    // Ambient is the emissive colour plus the material ambient times the global ambient, plus the
    // light's ambient when the light is on.
    s += "  vec3 color = u_matEmissive.rgb + u_matAmbient.rgb * (u_ambient.rgb + ";
    s += k.lightEnabled ? "u_lightAmbient.rgb);\n" : "vec3(0.0));\n";
    s += "  vec3 spec = vec3(0.0);\n";
    if (k.lightEnabled) {
      // Diffuse and specular are added only for normals that face the light (ndl > 0).
      s += "  vec3 n = normalize(mat3(worldView) * a_normal);\n"
           "  float ndl = dot(n, u_lightDir);\n"
           "  if (ndl > 0.0) {\n"
           "    color += matDiffuse.rgb * u_lightDiffuse.rgb * ndl;\n";
      // Blinn-Phong: the half vector uses the direction to the eye, -cameraPos, because the camera
      // sits at the origin of camera space. A power of 0 gives full specular.
      if (k.addSpecular)
        s += "    vec3 h = normalize(u_lightDir + normalize(-cameraPos.xyz));\n"
             "    float ndh = max(dot(n, h), 0.0);\n"
             "    spec = u_matSpecular.rgb * u_lightSpecular.rgb *\n"
             "           (u_matPower > 0.0 ? pow(ndh, u_matPower) : 1.0);\n";
      s += "  }\n";
    }
    s += "  v_diffuse = vec4(clamp(color, 0.0, 1.0), matDiffuse.a);\n"
         "  v_specular = clamp(spec, 0.0, 1.0);\n";
  } else {
    s += "  v_diffuse = diffuse;\n"
         "  v_specular = specular.rgb;\n";
  }
  // Every stage writes its varying, disabled stages included. Camera-space sources read cameraPos;
  // other sources read a_tex0 or a_tex1 as (u, v, 1, 0).
  for (int i = 0; i < kMaxStages; ++i) {
    const FfStageKey& st = k.stages[i];
    std::string out = "v_texcoord" + std::to_string(i);
    std::string src;
    if (st.texCoordSource == TexCoordSource::CameraSpacePosition)
      src = "cameraPos";
    else
      src = std::string("vec4(a_tex") + char('0' + st.texCoordIndex) + ", 1.0, 0.0)";
    if (st.transformCount > 0)
      s += "  " + out + " = u_texMat" + std::to_string(i) + " * " + src + ";\n";
    else
      s += "  " + out + " = " + src + ";\n";
  }
  s += "}\n";
  return s;
}

std::string FfFragmentShader(const FfKey& k) {
  std::string s =
      "#version 330 core\n"
      "in vec4 v_diffuse;\n"
      "in vec3 v_specular;\n"
      "in vec4 v_texcoord0;\n"
      "in vec4 v_texcoord1;\n"
      "uniform sampler2D u_tex0;\n"
      "uniform sampler2D u_tex1;\n"
      "uniform vec4 u_tfactor;\n"
      "uniform vec4 u_bump0;\n"  // (00, 01, 10, 11)
      "uniform vec2 u_lum0;\n"   // (scale, offset)
      "out vec4 o_color;\n";
  if (k.instanced) {
    // Per-instance culling: 1 drops back faces (GL's view of Direct3D's counter-clockwise
    // culling), 2 front faces; the same facing test the rasteriser's culling makes.
    s += "flat in float v_cull;\n"
         "void main() {\n"
         "  if ((v_cull == 1.0 && !gl_FrontFacing) || (v_cull == 2.0 && gl_FrontFacing)) discard;\n";
  } else {
    s += "void main() {\n";
  }
  // cur starts at the interpolated diffuse colour, and the bump values start neutral: no offset
  // and a luminance of 1.
  s += "  vec4 cur = v_diffuse;\n"
      "  vec2 bumpOffset = vec2(0.0);\n"
      "  float bumpLum = 1.0;\n";
  bool previousBump = false, previousLum = false;
  for (int i = 0; i < kMaxStages; ++i) {
    const FfStageKey& st = k.stages[i];
    if (st.colorOp == TextureOp::Disable) break;
    std::string n = std::to_string(i), tc = "v_texcoord" + n;
    if (st.sampled) {
      std::string coord = tc + ".xy";
      if (st.transformProjected) {
        // Projection divides by the last coordinate the transform produced: a count of 3 gives xy
        // / z, and a count of 4 gives xy / w.
        static const char* last[] = {"x", "x", "y", "z", "w"};
        coord += " / " + tc + "." + last[st.transformCount];
      }
      // A bump stage's offset perturbs only the lookup of the stage right after it; the next
      // non-bump stage clears previousBump.
      if (previousBump) coord = "(" + coord + ") + bumpOffset";
      s += "  vec4 t" + n + " = texture(u_tex" + n + ", " + coord + ");\n";
      if (previousLum) s += "  t" + n + ".rgb *= bumpLum;\n";
    }
    if (IsBump(st.colorOp)) {
      // A bump op on the last stage ends the loop, because no stage is left to receive the offset.
      if (i + 1 >= kMaxStages) break;  // nothing to perturb
      // The offset is the stage's 2x2 bump matrix (00, 01, 10, 11) applied to the texel's red and
      // green. The stage then leaves cur unchanged.
      s += "  bumpOffset = vec2(u_bump" + n + ".x * t" + n + ".r + u_bump" + n + ".z * t" + n +
           ".g, u_bump" + n + ".y * t" + n + ".r + u_bump" + n + ".w * t" + n + ".g);\n";
      if (st.colorOp == TextureOp::BumpEnvMapLuminance)
        s += "  bumpLum = clamp(t" + n + ".b * u_lum" + n + ".x + u_lum" + n + ".y, 0.0, 1.0);\n";
      previousBump = true;
      previousLum = st.colorOp == TextureOp::BumpEnvMapLuminance;
      continue;
    }
    previousBump = previousLum = false;
    s += "  cur.rgb = " + Op(st.colorOp, st.colorArg1, st.colorArg2, i, ".rgb") + ";\n";
    // With alpha disabled, cur.a keeps the value from earlier stages or the diffuse alpha.
    if (st.alphaOp != TextureOp::Disable)
      s += "  cur.a = " + Op(st.alphaOp, st.alphaArg1, st.alphaArg2, i, ".a") + ";\n";
  }
  if (k.addSpecular) s += "  cur.rgb = min(cur.rgb + v_specular, vec3(1.0));\n";
  s += "  o_color = cur;\n}\n";
  return s;
}

}  // namespace mirevale::gfx
