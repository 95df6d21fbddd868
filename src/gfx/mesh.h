// Meshes from .x file bytes (text and binary) through Assimp, flattened into one list of
// position + normal + texture-coordinate vertices with smooth normals computed afresh, as the
// scene's mesh objects expect.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/math_types.h"
#include "gfx/types.h"

namespace mirevale::gfx {

class Device;
class VertexBuffer;
class IndexBuffer;
struct InstanceDraw;

struct MeshVertex {  // 32 bytes: kMeshFvf
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};
inline constexpr uint32_t kMeshFvf = kFvfXyz | kFvfNormal | kFvfTex1;

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangle list
  Vec3 center;    // the mean of the vertex positions
  float radius = 0;  // the farthest vertex from the centre
};

// Limits applied before Assimp sees the bytes and before its result is copied.
inline constexpr size_t kMaxMeshBytes = 64u << 20;
inline constexpr size_t kMaxMeshVertices = 4u << 20;

// Null with *error when the bytes are not a .x mesh we accept or hold no triangles.
// Assimp sizes its arrays from the counts a file declares before reading the elements, so
// the file's integers are checked first: none may exceed max(file size, 65536), and a text
// file may not write a negative integer without a decimal point where a count can stand
// ("-1;"). Compressed (tzip/bzip) files are refused: their counts cannot be checked before
// inflating.
std::optional<MeshData> ReadMesh(std::span<const uint8_t> bytes, std::string* error);

// The mesh on the device: static buffers, 16-bit indices when they fit. An owner may
// let the buffers go and keep the shape; such a mesh draws nothing.
struct Mesh {
  std::shared_ptr<VertexBuffer> vertices;
  std::shared_ptr<IndexBuffer> indices;
  int vertexCount = 0;
  int faceCount = 0;
  Vec3 center;
  float radius = 0;
  // Sets the vertex format, stream and indices and draws every face.
  void Draw(Device& device) const;
  // The same, once per instance (Device::DrawIndexedInstanced).
  void DrawInstanced(Device& device, std::span<const InstanceDraw> instances) const;
};

std::optional<Mesh> CreateMesh(Device& device, const MeshData& data);

}  // namespace mirevale::gfx
