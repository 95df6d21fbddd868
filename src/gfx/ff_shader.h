// Fixed-function emulation: the key of the state a draw's shaders depend on, and the GLSL
// generated for it. Everything else (blending, depth, samplers, uniform values) is set without
// touching the program, so a state that does not change the shading never forces a new variant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/types.h"

namespace mirevale::gfx {

struct FfStageKey {
  TextureOp colorOp = TextureOp::Disable;
  TextureArg colorArg1 = TextureArg::Diffuse, colorArg2 = TextureArg::Diffuse;
  TextureOp alphaOp = TextureOp::Disable;
  TextureArg alphaArg1 = TextureArg::Diffuse, alphaArg2 = TextureArg::Diffuse;
  bool sampled = false;  // the stage reads its texture
  uint8_t texCoordIndex = 0;
  TexCoordSource texCoordSource = TexCoordSource::PassThru;
  uint8_t transformCount = 0;
  bool transformProjected = false;
  bool operator==(const FfStageKey&) const = default;
};

struct FfKey {
  bool pretransformed = false;
  bool lighting = false;
  bool lightEnabled = false;
  bool vertexDiffuseMaterial = false;  // lit vertices with their own colour take it as diffuse
  bool addSpecular = false;
  // World × view and the culling come per instance (DrawIndexedInstanced).
  bool instanced = false;
  FfStageKey stages[kMaxStages];
  bool operator==(const FfKey&) const = default;
};

struct FfKeyHash {
  size_t operator()(const FfKey& k) const;
};

// Reduces the device state to what the shaders need; unused arguments and the stages after
// the first disabled one are left at their defaults.
FfKey MakeFfKey(uint32_t fvf, const RenderStates& rs, bool lightEnabled,
                const StageState (&stages)[kMaxStages]);

// The vertex shader for a key. With `forEffect` the program only needs the transforms and the
// varyings an effect's fragment code reads (v_diffuse, v_specular, v_texcoord0, v_texcoord1).
std::string FfVertexShader(const FfKey& key);
std::string FfFragmentShader(const FfKey& key);

// Attribute locations shared by every program.
enum FfAttrib : int {
  kAttribPosition = 0,
  kAttribNormal = 1,
  kAttribDiffuse = 2,
  kAttribSpecular = 3,
  kAttribTex0 = 4,
  kAttribTex1 = 5,
  kAttribInstanceWorldView = 6,  // four rows, locations 6 to 9
  kAttribInstanceCull = 10,
};

}  // namespace mirevale::gfx
