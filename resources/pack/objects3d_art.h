// Models, pictures and sounds of the 3D objects and the sound objects: the
// clock, the butterfly, the falling leaf, and the demo's wave sounds and music.
#pragma once

#include <string>

namespace pack {

// Writes the meshes (.x text) and pictures into `packDir` and the demo's
// sounds into `demoDir`; false when a file cannot be written.
bool WriteObjects3dArt(const std::string& packDir, const std::string& demoDir);

}  // namespace pack
