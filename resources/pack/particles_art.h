// Pictures of the sprite systems: fish, birds, rain, fog, flashes, rays,
// sparkles, grass, flowers and clouds.
#pragma once

#include <string>

namespace pack {

// Writes every picture of this family into the pack folder; false on a write failure.
bool WriteParticlesArt(const std::string& packDir);

}  // namespace pack
