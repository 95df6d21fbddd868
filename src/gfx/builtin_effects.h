// The effect programs of resources/effects, compiled into the binary (the built-in pack).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace mirevale::gfx {

// The program named by its file stem ("haze" for haze.fx); empty when there is none.
std::span<const uint8_t> BuiltinEffectSource(std::string_view name);
std::vector<std::string_view> BuiltinEffectNames();

}  // namespace mirevale::gfx
