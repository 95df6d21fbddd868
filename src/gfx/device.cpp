// What every device shares, whatever draws: default states, listeners, index checks.
#include "gfx/device.h"

#include <algorithm>
#include <string>

namespace mirevale::gfx {

int FvfStride(uint32_t fvf) {
  int s = (fvf & kFvfXyzRhw) ? 16 : (fvf & kFvfXyz) ? 12 : 0;
  if (fvf & kFvfNormal) s += 12;
  if (fvf & kFvfDiffuse) s += 4;
  if (fvf & kFvfSpecular) s += 4;
  s += 8 * int((fvf & kFvfTexCountMask) >> 8);
  return s;
}

int BytesPerTexel(Format f) {
  switch (f) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::V16U16: return 4;
    case Format::V8U8: return 2;
    case Format::A8: return 1;
    case Format::G32R32F: return 8;
    case Format::A32B32G32R32F: return 16;
    case Format::kCount: break;
  }
  return 4;
}

int VertexCount(Primitive type, int primitiveCount) {
  if (primitiveCount <= 0) return 0;
  return type == Primitive::TriangleList ? primitiveCount * 3 : primitiveCount + 2;
}

Device::Device(Log* log) : log_(log ? log : &ownLog_) { RestoreDefaultStates(); }

// Cheap enough for every build: a wrong index is a fault of ours, but one that
// must not write past the device's arrays.
bool Device::IndexInRange(const char* what, int index, int count) {
  if (index >= 0 && index < count) return true;
  log_->Problem("Device::" + std::string(what) + " " + std::to_string(index) + " is outside 0.." +
                    std::to_string(count - 1),
                LogLevel::Error);
  return false;
}

void Device::RestoreDefaultStates() {
  states_ = RenderStates{};
  for (SamplerState& s : samplers_) s = SamplerState{};
  for (StageState& s : stages_) s = StageState{};
  // Stage 0 modulates texture and diffuse colour, stage i reads coordinate set i.
  stages_[0].colorOp = TextureOp::Modulate;
  stages_[0].alphaOp = TextureOp::SelectArg1;
  for (int i = 0; i < kMaxStages; ++i) stages_[i].texCoordIndex = uint8_t(i);
}

void Device::DrawIndexedInstanced(Primitive type, int baseVertex, int startIndex, int count,
                                  std::span<const InstanceDraw> instances) {
  const Matrix world = GetTransform(TransformKind::World);
  const Cull cull = states_.cull;
  for (const InstanceDraw& i : instances) {
    SetTransform(TransformKind::World, i.world);
    states_.cull = i.cull;
    DrawIndexedPrimitive(type, baseVertex, startIndex, count);
  }
  SetTransform(TransformKind::World, world);
  states_.cull = cull;
}

void Device::RemoveListener(DeviceListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

}  // namespace mirevale::gfx
