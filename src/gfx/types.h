// Direct3D-9-style device state as plain values. The device keeps one copy of each struct that
// callers edit freely; a draw applies only what differs from what the GPU already has.
#pragma once

#include <cstdint>

#include "gfx/math_types.h"

namespace mirevale::gfx {

// [SECTION] Resources
enum class Format : uint8_t {
  A8R8G8B8,  // 32-bit, bytes B, G, R, A in memory (a D3DCOLOR per texel)
  X8R8G8B8,  // as above, alpha reads as 1
  V8U8,      // two signed 8-bit components (du, dv), for bump-environment maps
  V16U16,    // two signed 16-bit components (du, dv)
  A8,        // alpha only; colour reads as 0
  G32R32F,   // two 32-bit floats (red, green; blue 0, alpha 1); may be a render target
  A32B32G32R32F,  // four 32-bit floats (red, green, blue, alpha); may be a render target
  kCount,         // not a format: how many there are (tables indexed by Format check it)
};
int BytesPerTexel(Format f);

enum class Usage : uint8_t {
  Static,        // filled once (managed pool)
  Dynamic,       // rewritten often; lost with the device (default pool)
  RenderTarget,  // drawn into; lost with the device (default pool)
};

struct TextureDesc {
  int width = 0, height = 0;
  int levels = 1;  // 0: the full mip chain down to 1 x 1
  Format format = Format::A8R8G8B8;
  Usage usage = Usage::Static;
  // Static only. False: made without texels, as if evicted, until the first Update or Lock.
  bool resident = true;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct LockedRect {
  void* bits = nullptr;  // null when the lock failed
  int pitch = 0;         // bytes from one row to the next
};

enum class IndexFormat : uint8_t { U16, U32 };

// Flexible vertex format bits, with Direct3D's values so stored formats read as they are.
// Fields are laid out in this order: position (xyz or xyzrhw), normal, diffuse, specular,
// texture coordinate sets (2 floats each).
enum Fvf : uint32_t {
  kFvfXyz = 0x002,
  kFvfXyzRhw = 0x004,  // pre-transformed: screen pixels, z in [0, 1], 1/w
  kFvfNormal = 0x010,
  kFvfDiffuse = 0x040,
  kFvfSpecular = 0x080,
  kFvfTex1 = 0x100,
  kFvfTex2 = 0x200,
  kFvfTexCountMask = 0xF00,
};
int FvfStride(uint32_t fvf);

// kCount in an enum: not a value but how many there are, so that a table indexed
// by the enum can check its size against it.
enum class Primitive : uint8_t { TriangleList, TriangleStrip, kCount };

// [SECTION] Render states
enum class Blend : uint8_t { Zero, One, SrcAlpha, InvSrcAlpha, SrcColor, InvSrcColor, DestColor, kCount };
enum class Cull : uint8_t { None, Clockwise, CounterClockwise };
enum class Compare : uint8_t { Never, Less, Equal, LessEqual, Greater, Always, kCount };

enum ColorWrite : uint8_t { kWriteRed = 1, kWriteGreen = 2, kWriteBlue = 4, kWriteAlpha = 8 };

// Defaults are Direct3D's.
struct RenderStates {
  bool alphaBlend = false;
  Blend srcBlend = Blend::One;
  Blend destBlend = Blend::Zero;
  Cull cull = Cull::CounterClockwise;
  bool depthTest = true;
  bool depthWrite = true;
  Compare depthFunc = Compare::LessEqual;
  bool lighting = true;
  bool specular = false;         // add the lit specular colour after the texture stages
  uint32_t ambient = 0;          // ARGB, global ambient light
  uint32_t textureFactor = 0xFFFFFFFF;  // ARGB, the texture-factor argument
  uint8_t colorWrite = kWriteRed | kWriteGreen | kWriteBlue | kWriteAlpha;
  bool operator==(const RenderStates&) const = default;
};

// [SECTION] Samplers
enum class Filter : uint8_t { None, Point, Linear };
enum class Address : uint8_t { Wrap, Mirror, Clamp, kCount };

struct SamplerState {
  Filter minFilter = Filter::Point;
  Filter magFilter = Filter::Point;
  Filter mipFilter = Filter::None;
  Address addressU = Address::Wrap;
  Address addressV = Address::Wrap;
  bool operator==(const SamplerState&) const = default;
};

// [SECTION] Texture stages
enum class TextureOp : uint8_t {
  Disable,
  SelectArg1,
  SelectArg2,
  Modulate,
  BumpEnvMap,           // this stage's (du, dv) offsets the next stage's coordinates
  BumpEnvMapLuminance,  // as above, and the luminance term scales the next stage's texel
};
enum class TextureArg : uint8_t { Diffuse, Current, Texture, TFactor };
enum class TexCoordSource : uint8_t { PassThru, CameraSpacePosition };

struct StageState {
  TextureOp colorOp = TextureOp::Disable;
  TextureArg colorArg1 = TextureArg::Texture;
  TextureArg colorArg2 = TextureArg::Current;
  TextureOp alphaOp = TextureOp::Disable;
  TextureArg alphaArg1 = TextureArg::Texture;
  TextureArg alphaArg2 = TextureArg::Current;
  uint8_t texCoordIndex = 0;  // which vertex texture-coordinate set feeds this stage
  TexCoordSource texCoordSource = TexCoordSource::PassThru;
  uint8_t transformCount = 0;  // 0: no texture transform; else output coordinates used (1..4)
  bool transformProjected = false;  // divide by the last output coordinate
  float bumpMat[2][2] = {{0, 0}, {0, 0}};  // [0][0]=00 [0][1]=01 [1][0]=10 [1][1]=11
  float luminanceScale = 0;
  float luminanceOffset = 0;
  bool operator==(const StageState&) const = default;
};

inline constexpr int kMaxStages = 2;    // fixed-function texture stages
inline constexpr int kMaxSamplers = 8;  // texture units (effects may use more than 2)

// [SECTION] Transforms, light and material
enum class TransformKind : uint8_t { World, View, Projection, Texture0, Texture1, kCount };

struct ColorF {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const ColorF&) const = default;
};

struct DirectionalLight {
  ColorF diffuse{1, 1, 1, 1};
  ColorF specular{0, 0, 0, 0};
  ColorF ambient{0, 0, 0, 0};
  Vec3 direction{0, 0, 1};  // the way the light travels, in world space
  bool operator==(const DirectionalLight&) const = default;
};

struct Material {
  ColorF diffuse{1, 1, 1, 1};
  ColorF ambient{0, 0, 0, 0};
  ColorF specular{0, 0, 0, 0};
  ColorF emissive{0, 0, 0, 0};
  float power = 0;
  bool operator==(const Material&) const = default;
};

enum ClearFlags : uint8_t { kClearTarget = 1, kClearDepth = 2 };

}  // namespace mirevale::gfx
