#include "gfx/mesh.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <string_view>

#include "gfx/device.h"
#include "gfx/math.h"

namespace mirevale::gfx {

namespace {

// [SECTION] Count checks ahead of Assimp

uint64_t CountLimit(size_t size) { return std::max<uint64_t>(size, 65536); }

bool IsIdentChar(uint8_t c) { return std::isalnum(c) || c == '_' || c == '.'; }

// Text: every integer written as "N;" or "N," (where the reader may take a count or an index)
// must be within the limit. A negative one there would be read as a count near 2^32, so it is
// refused too; exporters write coordinates with a decimal point ("-1.000000;"), which passes.
const char* CheckTextCounts(std::span<const uint8_t> b) {
  uint64_t limit = CountLimit(b.size());
  for (size_t i = 16; i < b.size(); ++i) {
    if (!std::isdigit(b[i]) || IsIdentChar(b[i - 1])) continue;
    bool negative = b[i - 1] == '-';
    if (negative && i >= 2 && IsIdentChar(b[i - 2])) negative = false;  // "1e-5", "a-1"
    uint64_t v = 0;
    size_t j = i;
    while (j < b.size() && std::isdigit(b[j])) {
      if (v <= limit) v = v * 10 + (b[j] - '0');
      ++j;
    }
    // The reader skips blanks and comments before the separator.
    size_t k = j;
    for (;;) {
      while (k < b.size() && std::isspace(b[k])) ++k;
      if (k < b.size() && (b[k] == '#' || (b[k] == '/' && k + 1 < b.size() && b[k + 1] == '/'))) {
        while (k < b.size() && b[k] != '\n') ++k;
        continue;
      }
      break;
    }
    if (k < b.size() && (b[k] == ';' || b[k] == ',') && (v > limit || (negative && v > 0)))
      return "a count or index the file cannot hold";
    i = j;
  }
  return nullptr;
}

// Binary: walk the tokens; lists must fit in the file and integers stay within the limit.
const char* CheckBinaryCounts(std::span<const uint8_t> b, size_t floatBytes) {
  uint64_t limit = CountLimit(b.size());
  auto u32 = [&](size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
  };
  size_t pos = 16;
  while (pos + 2 <= b.size()) {
    unsigned tok = b[pos] | b[pos + 1] << 8;
    pos += 2;
    uint64_t left = b.size() - pos;
    switch (tok) {
      case 1:    // name: length, bytes
      case 2: {  // string: length, bytes, terminator
        if (left < 4) return "truncated name";
        uint64_t n = uint64_t(u32(pos)) + 4 + (tok == 2 ? 2 : 0);
        if (n > left) return "truncated name";
        pos += size_t(n);
        break;
      }
      case 3:
        if (left < 4) return "truncated integer";
        if (u32(pos) > limit) return "an integer larger than the file allows";
        pos += 4;
        break;
      case 5:
        if (left < 16) return "truncated GUID";
        pos += 16;
        break;
      case 6:
      case 7: {
        if (left < 4) return "truncated list";
        uint64_t count = u32(pos);
        uint64_t bytes = count * (tok == 6 ? 4 : floatBytes);
        if (bytes > left - 4) return "list longer than the file";
        if (tok == 6)
          for (uint64_t k = 0; k < count; ++k)
            if (u32(pos + 4 + size_t(k) * 4) > limit) return "an integer larger than the file allows";
        pos += 4 + size_t(bytes);
        break;
      }
      default:
        break;  // braces, punctuation and type keywords carry no data
    }
  }
  return nullptr;
}

const char* CheckXFile(std::span<const uint8_t> b) {
  if (b.size() < 16 || std::memcmp(b.data(), "xof ", 4) != 0) return "not a .x file";
  std::string_view format(reinterpret_cast<const char*>(b.data()) + 8, 4);
  std::string_view floats(reinterpret_cast<const char*>(b.data()) + 12, 4);
  if (floats != "0032" && floats != "0064") return "unknown float size";
  if (format == "txt ") return CheckTextCounts(b);
  if (format == "bin ") return CheckBinaryCounts(b, floats == "0032" ? 4 : 8);
  if (format == "tzip" || format == "bzip") return "compressed .x files are not supported";
  return "unknown .x format";
}

// [SECTION] Assimp, in a child process

std::optional<MeshData> Import(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](const std::string& what) -> std::optional<MeshData> {
    if (error) *error = "Invalid mesh: " + what;
    return std::nullopt;
  };
  Assimp::Importer importer;
  // Merge every frame into one mesh in model space, triangles only, identical vertices
  // joined and faces ordered for the vertex cache. The .x reader turns files into Assimp's
  // right-handed space; converting back keeps the file's own coordinates, texture
  // coordinates and winding. Normals are computed below, in that left-handed space.
  const unsigned flags = aiProcess_Triangulate | aiProcess_PreTransformVertices |
                         aiProcess_JoinIdenticalVertices | aiProcess_ImproveCacheLocality |
                         aiProcess_SortByPType | aiProcess_ConvertToLeftHanded;
  // Import and validate first, post-process second: Debian's Assimp keeps its internal
  // assertions, and faces with fewer than three corners abort the triangulation step.
  const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(),
                                                     aiProcess_ValidateDataStructure, "x");
  if (!scene) return fail(importer.GetErrorString());
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      if (face.mNumIndices < 3) return fail("a face with fewer than three corners");
      for (unsigned k = 0; k < face.mNumIndices; ++k)
        if (face.mIndices[k] >= mesh->mNumVertices) return fail("face index out of range");
    }
  }
  scene = importer.ApplyPostProcessing(flags);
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

#if defined(__SANITIZE_ADDRESS__)
#define MIREVALE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIREVALE_ASAN 1
#endif
#endif

// Room the import may take beyond what the process had: Assimp needs some
// tens of times a mesh file's size, never gigabytes for a small file.
uint64_t ImportMemory(size_t fileBytes) { return std::max<uint64_t>(uint64_t(256) << 20, uint64_t(fileBytes) * 64); }
constexpr int kImportCpuSeconds = 30;
constexpr int kImportWaitMs = 60000;

bool WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

// The child's side: import, then the mesh (or the error) down the pipe.
[[noreturn]] void ImportInChild(std::span<const uint8_t> bytes, int fd) {
  uint64_t vsize = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    unsigned long pages = 0;
    if (std::fscanf(f, "%lu", &pages) == 1) vsize = uint64_t(pages) * uint64_t(::sysconf(_SC_PAGESIZE));
    std::fclose(f);
  }
#ifndef MIREVALE_ASAN  // its shadow memory does not live under an address-space limit
  if (vsize) {
    rlimit mem{rlim_t(vsize + ImportMemory(bytes.size())), rlim_t(vsize + ImportMemory(bytes.size()))};
    ::setrlimit(RLIMIT_AS, &mem);
  }
#endif
  rlimit cpu{kImportCpuSeconds, kImportCpuSeconds};
  ::setrlimit(RLIMIT_CPU, &cpu);
  std::string error;
  std::optional<MeshData> mesh;
  try {
    mesh = Import(bytes, &error);
  } catch (const std::exception& e) {
    error = std::string("Invalid mesh: ") + e.what();
  }
  if (error.find("bad_alloc") != std::string::npos)
    error = "Invalid mesh: its counts claim far more elements than the file holds";
  uint8_t ok = mesh ? 1 : 0;
  bool sent = WriteAll(fd, &ok, 1);
  if (mesh) {
    uint64_t counts[2] = {mesh->vertices.size(), mesh->indices.size()};
    sent = sent && WriteAll(fd, counts, sizeof counts) && WriteAll(fd, &mesh->center, sizeof mesh->center) &&
           WriteAll(fd, &mesh->radius, sizeof mesh->radius) &&
           WriteAll(fd, mesh->vertices.data(), mesh->vertices.size() * sizeof(MeshVertex)) &&
           WriteAll(fd, mesh->indices.data(), mesh->indices.size() * sizeof(uint32_t));
  } else {
    sent = sent && WriteAll(fd, error.data(), std::min<size_t>(error.size(), 1024));
  }
  ::_exit(sent ? 0 : 1);  // no exit handlers: they belong to the parent
}

// The parent's side: everything the child sends, within the time allowed.
bool ReadAllFromChild(int fd, std::vector<uint8_t>& out, size_t limit) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kImportWaitMs);
  uint8_t buf[65536];
  for (;;) {
    int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, left) == 0) return false;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (out.size() + size_t(n) > limit) return false;
    out.insert(out.end(), buf, buf + n);
  }
}

// Assimp sizes its arrays from counts the file declares, and a .x file can hide
// one where no screen of ours sees it (binary integers read out of a float
// list). So the import runs in a child process with a ceiling on memory and
// CPU time: a hostile file costs the child, never the player, and an assertion
// inside Assimp ends only the child too.
std::optional<MeshData> ImportIsolated(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](const std::string& what) -> std::optional<MeshData> {
    if (error) *error = what;
    return std::nullopt;
  };
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail("Invalid mesh: cannot start its import");
  pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return fail("Invalid mesh: cannot start its import");
  }
  if (child == 0) {
    ::close(fds[0]);
    ImportInChild(bytes, fds[1]);
  }
  ::close(fds[1]);
  std::vector<uint8_t> reply;
  const size_t limit = 1 + 16 + sizeof(Vec3) + sizeof(float) + kMaxMeshVertices * sizeof(MeshVertex) +
                       size_t(kMaxMeshVertices) * 6 * sizeof(uint32_t);
  bool complete = ReadAllFromChild(fds[0], reply, limit);
  ::close(fds[0]);
  if (!complete) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.empty())
    return fail(WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU
                    ? "Invalid mesh: its import took more than " + std::to_string(kImportCpuSeconds) + " s"
                    : "Invalid mesh: its import failed (the file asks for more than it holds, or is malformed)");
  if (reply[0] != 1) return fail(std::string(reply.begin() + 1, reply.end()));
  MeshData mesh;
  uint64_t counts[2];
  size_t at = 1;
  auto take = [&](void* dst, size_t n) {
    if (reply.size() - at < n) return false;
    std::memcpy(dst, reply.data() + at, n);
    at += n;
    return true;
  };
  if (!take(counts, sizeof counts) || counts[0] > kMaxMeshVertices || counts[1] > reply.size() ||
      !take(&mesh.center, sizeof mesh.center) || !take(&mesh.radius, sizeof mesh.radius))
    return fail("Invalid mesh: its import sent a damaged result");
  mesh.vertices.resize(size_t(counts[0]));
  mesh.indices.resize(size_t(counts[1]));
  if (!take(mesh.vertices.data(), mesh.vertices.size() * sizeof(MeshVertex)) ||
      !take(mesh.indices.data(), mesh.indices.size() * sizeof(uint32_t)) || at != reply.size())
    return fail("Invalid mesh: its import sent a damaged result");
  return mesh;
}

}  // namespace

std::optional<MeshData> ReadMesh(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](const std::string& what) -> std::optional<MeshData> {
    if (error) *error = "Invalid mesh: " + what;
    return std::nullopt;
  };
  if (bytes.empty()) return fail("no data");
  if (bytes.size() > kMaxMeshBytes) return fail("larger than 64 MiB");
  if (const char* problem = CheckXFile(bytes)) return fail(problem);
  return ImportIsolated(bytes, error);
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
  if (!vertices || !indices) return;  // its buffers let go with its slide
  device.SetFvf(kMeshFvf);
  device.SetStreamSource(vertices.get(), 0, sizeof(MeshVertex));
  device.SetIndices(indices.get());
  device.DrawIndexedPrimitive(Primitive::TriangleList, 0, 0, faceCount);
}

void Mesh::DrawInstanced(Device& device, std::span<const InstanceDraw> instances) const {
  if (!vertices || !indices) return;
  device.SetFvf(kMeshFvf);
  device.SetStreamSource(vertices.get(), 0, sizeof(MeshVertex));
  device.SetIndices(indices.get());
  device.DrawIndexedInstanced(Primitive::TriangleList, 0, 0, faceCount, instances);
}

}  // namespace mirevale::gfx
