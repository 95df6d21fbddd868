// Reading a picture back at another size: drawn onto a render target of that
// size and read out, since picture textures keep no texels on the CPU side.
#pragma once

#include <cstdint>
#include <vector>

namespace mirevale {

namespace gfx {
class Device;
class Texture;
}  // namespace gfx

// The texels of `source` scaled to width x height (ARGB, rows from the top),
// filtered linearly; empty without a source or when the target cannot be made.
// The device's target and states are left as they were.
std::vector<uint32_t> ResampleTexture(gfx::Device& device, gfx::Texture* source, int width, int height);

// Fills every level of `texture` from `texels` (ARGB, level 0's size): each
// smaller level is the 2 x 2 average of the one above. False when an upload fails.
bool UploadWithMipChain(gfx::Texture& texture, std::vector<uint32_t> texels);

}  // namespace mirevale
