// Our effect programs and the "common_res.dll" raw-data ids that name them,
// each pair written once, here. The store answers an effect id with its
// program; an object class takes its pair as its default (the id a new object
// names, and the program it falls back on when a document names an effect we
// do not have).
#pragma once

#include <cstdint>
#include <string_view>

namespace mirevale {

struct EffectProgram {
  uint32_t id = 0;  // 0: a program no effect id names (a class's own default)
  std::string_view name;  // the program's file stem in resources/effects
};

inline constexpr EffectProgram kHazeEffect{63, "haze"};
// Glow and discharge, lightning, explosion, static text.
inline constexpr EffectProgram kGlowEffect{97, "glow"};
inline constexpr EffectProgram kLightningEffect{711, "lightning"};
inline constexpr EffectProgram kExplosionEffect{712, "explosion"};
inline constexpr EffectProgram kTextEffect{713, "text"};
// Screen-space effects.
inline constexpr EffectProgram kBackgroundCopyEffect{75, "background_copy"};
inline constexpr EffectProgram kLightEffect{76, "light"};
inline constexpr EffectProgram kWavesEffect{77, "waves"};
inline constexpr EffectProgram kPatternEffect{78, "pattern"};
inline constexpr EffectProgram kUnderwaterEffect{88, "underwater"};
inline constexpr EffectProgram kWaterEffect{90, "water"};
inline constexpr EffectProgram kMoveEffect{91, "move"};
inline constexpr EffectProgram kFireEffect{92, "fire"};
inline constexpr EffectProgram kExpandEffect{102, "expand"};
inline constexpr EffectProgram kRadialWaveEffect{103, "radial_wave"};
// No effect id of the built-in pack is known for these.
inline constexpr EffectProgram kRotationEffect{0, "rotation"};
inline constexpr EffectProgram kBendEffect{0, "bend"};
inline constexpr EffectProgram kWaterfallEffect{0, "waterfall"};

// Every pair an effect id answers to.
inline constexpr EffectProgram kEffectPrograms[] = {
    kHazeEffect,  kGlowEffect,  kLightningEffect,  kExplosionEffect, kTextEffect,   kBackgroundCopyEffect,
    kLightEffect, kWavesEffect, kPatternEffect,    kUnderwaterEffect, kWaterEffect, kMoveEffect,
    kFireEffect,  kExpandEffect, kRadialWaveEffect,
};
static_assert([] {
  for (const EffectProgram& e : kEffectPrograms)
    if (e.id == 0) return false;
  return true;
}(), "an effect id of 0 names no program: such a pair stays out of the table");

}  // namespace mirevale
