// An effect: techniques made of passes, each pass with its own states and GLSL code, and
// parameters set by name. Setting a name the program does not use does nothing (and says so).
#pragma once

#include <span>
#include <string_view>

#include "gfx/math_types.h"

namespace mirevale::gfx {

class Texture;

class Effect {
 public:
  virtual ~Effect() = default;
  virtual bool SetTechnique(std::string_view name) = 0;
  // True when every pass of the current technique draws with blending off.
  virtual bool Opaque() const = 0;
  virtual bool SetFloat(std::string_view name, float value) = 0;
  virtual bool SetFloatArray(std::string_view name, std::span<const float> values) = 0;
  virtual bool SetVector(std::string_view name, const Vec4& value) = 0;
  virtual bool SetMatrix(std::string_view name, const Matrix& value) = 0;
  // The effect keeps the texture alive while it is set (as Device::SetTexture does).
  virtual bool SetTexture(std::string_view name, Texture* texture) = 0;
  // Saves the device's render states and returns the current technique's pass count.
  virtual int Begin() = 0;
  virtual bool BeginPass(int pass) = 0;
  // Parameters changed inside a pass reach the GPU here (they also do at the next BeginPass).
  virtual void CommitChanges() = 0;
  virtual void EndPass() = 0;
  // Restores the render states saved by Begin.
  virtual void End() = 0;
  virtual void OnLostDevice() = 0;
  virtual void OnResetDevice() = 0;
};

}  // namespace mirevale::gfx
