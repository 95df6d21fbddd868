// Pictures of the glow, discharge, explosion and lightning systems: bolt
// strips, glow shapes, a fire gradient and a tiling noise.
#pragma once

#include <string>

namespace pack {

// Writes every picture of this family into the pack folder; false on a write failure.
bool WriteFxgenArt(const std::string& packDir);

}  // namespace pack
