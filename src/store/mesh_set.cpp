/*
 * Keeps one shared gfx::Mesh per added file, together with its source bytes, the slides that use
 * it, and whether it is always kept. Add reads the file once and builds device buffers only when
 * the entry is wanted. Show moves the current and next slide: it frees the buffers of large meshes
 * neither slide uses and rebuilds, through Make, those they do. Use records another slide for a
 * mesh already handed out, finding its entry through index_.
 */
#include "store/mesh_set.h"

#include <algorithm>
#include <optional>

#include "gfx/device.h"
#include "gfx/mesh.h"

namespace mirevale {

namespace {

bool Has(const std::vector<int>& slides, int slide) {
  // A negative slide never matches, so a current_ or next_ of −1 wants no slide-bound mesh.
  return slide >= 0 && std::find(slides.begin(), slides.end(), slide) != slides.end();
}

}  // namespace

std::shared_ptr<gfx::Mesh> MeshSet::Add(std::span<const uint8_t> bytes, const std::string& what, int slide) {
  std::string error;
  std::optional<gfx::MeshData> data = gfx::ReadMesh(bytes, &error);
  if (!data) {
    device_.GetLog().Problem("mesh " + what + ": " + error);
    return nullptr;
  }
  Entry e;
  e.bytes = bytes;
  e.what = what;
  // Slide −1 in AddSlide also sets always, so a large mesh used outside any slide keeps its
  // buffers.
  e.always = bytes.size() < kSlideMeshBytes;
  AddSlide(e, slide);
  std::optional<gfx::Mesh> mesh;
  if (Wanted(e)) {
    mesh = gfx::CreateMesh(device_, *data);
    if (!mesh) {
      device_.GetLog().Problem("mesh " + what + ": the device cannot hold it");
      return nullptr;
    }
  } else {
    // Its shape only: the buffers come with its slide.
    mesh.emplace();
    // The mesh carries counts, centre and radius with null buffers, so Resident does not count it
    // until Make runs.
    mesh->vertexCount = int(data->vertices.size());
    mesh->faceCount = int(data->indices.size() / 3);
    mesh->center = data->center;
    mesh->radius = data->radius;
  }
  e.mesh = std::make_shared<gfx::Mesh>(std::move(*mesh));
  // The key is the heap object held by the shared_ptr; it stays put while entries_ reallocates.
  index_[e.mesh.get()] = entries_.size();
  entries_.push_back(std::move(e));
  return entries_.back().mesh;
}

void MeshSet::AddSlide(Entry& e, int slide) {
  if (slide < 0) e.always = true;
  else if (!Has(e.slides, slide)) e.slides.push_back(slide);
}

void MeshSet::Use(const gfx::Mesh* mesh, int slide) {
  auto it = index_.find(mesh);
  if (it == index_.end()) return;
  Entry& e = entries_[it->second];
  AddSlide(e, slide);
  if (Wanted(e) && !e.mesh->vertices) Make(e);
}

bool MeshSet::Wanted(const Entry& e) const { return e.always || Has(e.slides, current_) || Has(e.slides, next_); }

void MeshSet::Make(Entry& e) {
  std::optional<gfx::MeshData> data = gfx::ReadMesh(e.bytes, nullptr);
  std::optional<gfx::Mesh> made = data ? gfx::CreateMesh(device_, *data) : std::nullopt;
  // On failure the buffers stay null, so each later Show that wants this mesh tries again.
  if (!made) {
    device_.GetLog().Problem("mesh " + e.what + ": the device cannot hold it");
    return;
  }
  e.mesh->vertices = std::move(made->vertices);
  e.mesh->indices = std::move(made->indices);
}

void MeshSet::Show(int current, int next) {
  current_ = current;
  next_ = next;
  for (Entry& e : entries_) {
    // Always-kept meshes are never released here.
    if (e.always) continue;
    if (!Wanted(e)) {
      e.mesh->vertices.reset();
      e.mesh->indices.reset();
    } else if (!e.mesh->vertices) {
      Make(e);
    }
  }
}

size_t MeshSet::Resident() const {
  return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.mesh->vertices != nullptr; }));
}

}  // namespace mirevale
