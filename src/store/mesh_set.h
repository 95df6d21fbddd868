// The meshes of a scene on the device. Each is read once for its shape (centre,
// radius, counts: objects size and place themselves by it) and handed out with
// shared ownership; whoever holds it keeps the same object for the scene. A
// mesh read from a large file has its device buffers only while a slide that
// uses it is shown or next, and lets them go after, as pictures do; small
// meshes, and those used outside any slide, keep theirs.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace mirevale {

namespace gfx {
class Device;
struct Mesh;
}  // namespace gfx

// Mesh files from this size on follow the slides that use them.
inline constexpr size_t kSlideMeshBytes = size_t(1) << 20;

class MeshSet {
 public:
  explicit MeshSet(gfx::Device& device) : device_(device) {}

  // The mesh of file bytes, asked for by slide `slide` (-1: outside any slide).
  // Bytes of a large mesh must stay as they are for the set's life: it is read
  // again from them when its slide comes back. Null, said in the device's log,
  // when they are not a mesh or the device cannot hold it.
  std::shared_ptr<gfx::Mesh> Add(std::span<const uint8_t> bytes, const std::string& what, int slide);
  // A mesh handed out before is asked for again by `slide`.
  void Use(const gfx::Mesh* mesh, int slide);
  // Slide `current` is shown and `next` follows: the large meshes neither uses
  // let their buffers go, theirs are made.
  void Show(int current, int next);

  // Meshes with device buffers now.
  size_t Resident() const;

 private:
  struct Entry {
    std::shared_ptr<gfx::Mesh> mesh;
    std::span<const uint8_t> bytes;
    std::string what;
    std::vector<int> slides;  // that use it, each once
    bool always = false;      // small, or used outside any slide
  };
  bool Wanted(const Entry& e) const;
  void AddSlide(Entry& e, int slide);
  // Reads the file again for the buffers; a file that read once reads again.
  void Make(Entry& e);

  gfx::Device& device_;
  int current_ = -1, next_ = -1;
  std::vector<Entry> entries_;
  std::map<const gfx::Mesh*, size_t> index_;
};

}  // namespace mirevale
