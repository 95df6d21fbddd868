// Our effect program format, parsed without a GPU so that it can be checked and fuzzed alone.
//
//   # comment
//   sampler Background linear clamp        name, filter (point|linear), address (wrap|mirror|clamp)
//   technique Main
//     pass
//       blend srcalpha invsrcalpha          alpha blending with these factors; "blend off" disables
//       cull none|cw|ccw
//       depth on|off                        depth test
//       zwrite on|off
//       vertex NAME                         optional; without it the fixed-function transform
//       fragment NAME
//   glsl NAME                               code up to a line reading "end"; the block named
//   ...                                     "common" is put before every shader
//   end
//
// Fragment code reads v_diffuse, v_specular, v_texcoord0 and v_texcoord1 and writes o_color;
// vertex code reads a_position, a_normal, a_diffuse (bytes B, G, R, A), a_tex0, a_tex1 and
// writes the same varyings. Parameters are the code's uniforms, set by their names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/types.h"

namespace mirevale::gfx {

struct EffectPassDesc {
  std::optional<bool> alphaBlend;
  Blend srcBlend = Blend::One, destBlend = Blend::Zero;
  std::optional<Cull> cull;
  std::optional<bool> depthTest, depthWrite;
  std::string vertex;  // empty: fixed-function transform
  std::string fragment;
};

struct EffectTechniqueDesc {
  std::string name;
  std::vector<EffectPassDesc> passes;
};

// True when every pass draws with blending off ("blend off"; a pass that leaves
// blending to the device's state is not).
bool Opaque(const EffectTechniqueDesc& technique);

struct EffectSamplerDesc {
  std::string name;
  SamplerState state;
};

struct EffectShaderDesc {
  std::string name;
  std::string code;
};

struct EffectDesc {
  std::vector<EffectTechniqueDesc> techniques;
  std::vector<EffectSamplerDesc> samplers;
  std::vector<EffectShaderDesc> shaders;
  const EffectShaderDesc* FindShader(std::string_view name) const;
};

// Limits that keep a hostile file from asking for unbounded work.
inline constexpr size_t kMaxEffectBytes = 1 << 20;
inline constexpr size_t kMaxEffectTechniques = 64;
inline constexpr size_t kMaxEffectPasses = 16;

// Null result with *error ("line N: ...") when the text is not a valid effect program.
std::optional<EffectDesc> ParseEffect(std::span<const uint8_t> bytes, std::string* error);

}  // namespace mirevale::gfx
