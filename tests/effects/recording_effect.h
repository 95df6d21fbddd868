// An effect that records what it is given, so tests can check the values an
// effect class sends without a GPU.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/effect.h"
#include "scene/layer.h"

namespace mirevale::test {

class RecordingEffect : public gfx::Effect {
 public:
  bool SetTechnique(std::string_view name) override {
    technique = name;
    techniques.emplace_back(name);
    return true;
  }
  bool Opaque() const override { return false; }
  bool SetFloat(std::string_view name, float v) override { return Keep(name, {v}); }
  bool SetFloatArray(std::string_view name, std::span<const float> v) override {
    return Keep(name, std::vector<float>(v.begin(), v.end()));
  }
  bool SetVector(std::string_view name, const Vec4& v) override { return Keep(name, {v.x, v.y, v.z, v.w}); }
  bool SetMatrix(std::string_view name, const Matrix& m) override {
    return Keep(name, std::vector<float>(&m.m[0][0], &m.m[0][0] + 16));
  }
  bool SetTexture(std::string_view name, gfx::Texture* t) override {
    textures[std::string(name)] = t;
    return true;
  }
  int Begin() override {
    ++begins;
    return 1;
  }
  bool BeginPass(int) override { return true; }
  void CommitChanges() override {}
  void EndPass() override {}
  void End() override {}
  void OnLostDevice() override {}
  void OnResetDevice() override {}

  // The last value set under `name`; empty when it was never set.
  std::vector<float> Get(const std::string& name) const {
    auto it = floats.find(name);
    return it == floats.end() ? std::vector<float>() : it->second;
  }
  bool Has(const std::string& name) const { return floats.count(name) || textures.count(name); }

  std::map<std::string, std::vector<float>> floats;
  std::map<std::string, gfx::Texture*> textures;
  std::string technique;
  std::vector<std::string> techniques;
  int begins = 0;

 private:
  bool Keep(std::string_view name, std::vector<float> v) {
    floats[std::string(name)] = std::move(v);
    return true;
  }
};

// A layer of a given picture size with no picture of its own.
class SizedLayer : public DS_2D_Light {
 public:
  SizedLayer(uint32_t w, uint32_t h) {
    pictureWidth_ = w;
    pictureHeight_ = h;
  }
};

// Hands `fx` a recording effect and returns it.
template <class Fx>
std::shared_ptr<RecordingEffect> Record(Fx& fx) {
  auto e = std::make_shared<RecordingEffect>();
  fx.effect = e;
  return e;
}

// Sets the effect time to exactly `t` and runs the frame step without
// advancing it, so the animated values are those of time t.
template <class Fx>
void AtTime(Fx& fx, float t) {
  fx.speed.total = t;
  fx.speed.last = 0;
  fx.FrameMove(0);
}

}  // namespace mirevale::test
