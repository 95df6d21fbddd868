#include "gfx/mesh.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/device.h"
#include "gfx/math.h"

namespace mirevale::gfx {

std::optional<MeshData> ReadMesh(std::span<const uint8_t> bytes, std::string* error,
                                 const char* hint) {
  auto fail = [&](const std::string& what) -> std::optional<MeshData> {
    if (error) *error = "Invalid mesh: " + what;
    return std::nullopt;
  };
  if (bytes.empty()) return fail("no data");
  if (bytes.size() > kMaxMeshBytes) return fail("larger than 64 MiB");
  Assimp::Importer importer;
  // Merge every frame into one mesh in model space, triangles only, identical vertices
  // joined and faces ordered for the vertex cache. The .x reader turns files into Assimp's
  // right-handed space; converting back keeps the file's own coordinates, texture
  // coordinates and winding. Normals are computed below, in that left-handed space.
  const unsigned flags = aiProcess_Triangulate | aiProcess_PreTransformVertices |
                         aiProcess_JoinIdenticalVertices | aiProcess_ImproveCacheLocality |
                         aiProcess_SortByPType | aiProcess_ConvertToLeftHanded;
  const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), flags, hint);
  if (!scene) return fail(importer.GetErrorString());
  MeshData out;
  size_t total = 0;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) total += scene->mMeshes[m]->mNumVertices;
  if (total > kMaxMeshVertices) return fail("more than 4 Mi vertices");
  out.vertices.reserve(total);
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
    uint32_t base = uint32_t(out.vertices.size());
    for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
      MeshVertex v;
      const aiVector3D& p = mesh->mVertices[i];
      v.position = {p.x, p.y, p.z};
      if (mesh->mTextureCoords[0])
        v.uv = {mesh->mTextureCoords[0][i].x, mesh->mTextureCoords[0][i].y};
      out.vertices.push_back(v);
    }
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      if (face.mNumIndices != 3) continue;
      for (int k = 0; k < 3; ++k) {
        if (face.mIndices[k] >= mesh->mNumVertices) return fail("face index out of range");
        out.indices.push_back(base + face.mIndices[k]);
      }
    }
  }
  if (out.indices.empty()) return fail("no triangles");
  // Smooth normals: each vertex sums the normals of its faces, weighted by their area.
  // Clockwise faces are front faces, so the cross product points out of the front.
  for (size_t f = 0; f + 2 < out.indices.size(); f += 3) {
    MeshVertex& a = out.vertices[out.indices[f]];
    MeshVertex& b = out.vertices[out.indices[f + 1]];
    MeshVertex& c = out.vertices[out.indices[f + 2]];
    Vec3 n = Cross(b.position - a.position, c.position - a.position);
    a.normal = a.normal + n;
    b.normal = b.normal + n;
    c.normal = c.normal + n;
  }
  for (MeshVertex& v : out.vertices) v.normal = Normalize(v.normal);
  // Bounding sphere as Direct3D's utility computes it: centre at the mean position.
  double cx = 0, cy = 0, cz = 0;
  for (const MeshVertex& v : out.vertices) cx += v.position.x, cy += v.position.y, cz += v.position.z;
  double n = double(out.vertices.size());
  out.center = {float(cx / n), float(cy / n), float(cz / n)};
  for (const MeshVertex& v : out.vertices)
    out.radius = std::max(out.radius, Length(v.position - out.center));
  return out;
}

std::optional<Mesh> CreateMesh(Device& device, const MeshData& data) {
  if (data.vertices.empty() || data.indices.empty()) return std::nullopt;
  Mesh m;
  m.vertexCount = int(data.vertices.size());
  m.faceCount = int(data.indices.size() / 3);
  m.center = data.center;
  m.radius = data.radius;
  size_t vbytes = data.vertices.size() * sizeof(MeshVertex);
  m.vertices = device.CreateVertexBuffer(vbytes, Usage::Static);
  bool small = data.vertices.size() <= 65536;
  size_t ibytes = data.indices.size() * (small ? 2 : 4);
  m.indices = device.CreateIndexBuffer(ibytes, small ? IndexFormat::U16 : IndexFormat::U32,
                                       Usage::Static);
  if (!m.vertices || !m.indices) return std::nullopt;
  void* v = m.vertices->Lock(0, vbytes, true);
  void* i = m.indices->Lock(0, ibytes, true);
  if (!v || !i) return std::nullopt;
  std::memcpy(v, data.vertices.data(), vbytes);
  if (small) {
    auto* i16 = static_cast<uint16_t*>(i);
    for (size_t k = 0; k < data.indices.size(); ++k) i16[k] = uint16_t(data.indices[k]);
  } else {
    std::memcpy(i, data.indices.data(), ibytes);
  }
  m.vertices->Unlock();
  m.indices->Unlock();
  return m;
}

void Mesh::Draw(Device& device) const {
  device.SetFvf(kMeshFvf);
  device.SetStreamSource(vertices.get(), 0, sizeof(MeshVertex));
  device.SetIndices(indices.get());
  device.DrawIndexedPrimitive(Primitive::TriangleList, 0, 0, faceCount);
}

}  // namespace mirevale::gfx
