// The built-in resource pack: pictures made by our generator at build time,
// compiled into the program, addressed like the resources of "common_res.dll".
// The table of ids lives in resources/pack/pack.txt.
#pragma once

#include <cstdint>
#include <span>

namespace mirevale::resources {

enum class PackType {
  Dds,     // resource type "DDS": pictures, meshes, frame archives
  RcData,  // RT_RCDATA: raw data
};

// The bytes of resource `id` of `type`; empty when the pack has none.
std::span<const uint8_t> BuiltinResource(PackType type, uint32_t id);

}  // namespace mirevale::resources
