// CodeRain: the cell simulation of the falling code layer. Feeders drop
// glyphs or blanks down each column, bright cells count down, fading cells
// count up and empty, spinner cells keep changing their glyph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirevale {

struct CodeRainConfig {
  uint32_t cell = 16;      // picture pixels, at least 1
  uint32_t density = 20;   // 1..100
  uint32_t spinners = 10;  // spinner cells plus one
  bool flicker = false;
  int insertMode = 0;  // 0 from the top, 1 part-way down, other: either
  uint32_t glyphCount = 1;
};

class CodeRain {
 public:
  // One word per cell.
  static constexpr uint32_t kGlyphMask = 0xFF;
  static constexpr uint32_t kDirty = 1u << 16;
  static constexpr uint32_t kSpinner = 1u << 17;
  static uint8_t Glyph(uint32_t cell) { return uint8_t(cell & kGlyphMask); }
  // > 0 bright and counting down, < 0 fading and counting up.
  static int8_t Counter(uint32_t cell) { return int8_t((cell >> 8) & 0xFF); }
  static uint32_t WithCounter(uint32_t cell, int counter) { return (cell & ~0xFF00u) | (uint32_t(uint8_t(counter)) << 8); }

  struct Feeder {
    int remaining = 0, pause = 0, row = 0;  // row -1: feed at the top
  };

  // An empty simulation over a picture of width x height pixels, spinners seeded.
  void Make(const CodeRainConfig& config, int width, int height);
  // Places glyph g (0: a blank) in `column`: at the top (row < 0), pushing the
  // column down, or over the cell at `row`.
  void Place(uint32_t column, int row, uint8_t glyph);
  // One frame of feeders, flicker, new feeders and the rare re-seeding of the
  // spinners. `full`: the last frame filled the glyph capacity (feed blanks only).
  void Step(bool full);
  void SeedSpinners();
  // After a cell is drawn: a dirty cell counts its counter on or spins.
  void Advance(uint32_t& cell) const;

  static int ChanceDivisor(uint32_t density);

  uint32_t columns = 1, rows = 1;
  std::vector<uint32_t> cells;  // row by row
  std::vector<Feeder> feeders;
  CodeRainConfig config;
  bool insert = false, random = true;

  uint32_t& At(uint32_t row, uint32_t column) { return cells[size_t(row) * columns + column]; }
  uint32_t At(uint32_t row, uint32_t column) const { return cells[size_t(row) * columns + column]; }
};

}  // namespace mirevale
