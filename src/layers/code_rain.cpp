/*
 * Runs the falling-code cell grid: Make sizes the grid and its per-column feeders, Step feeds each
 * column and starts new feeders once a frame, and Advance is run on each cell after drawing to
 * tick its counter. Each cell packs its glyph in the low byte, a signed counter in the next byte,
 * and the dirty and spinner bits above them.
 */
#include "layers/code_rain.h"

#include <algorithm>

#include "scene/random.h"

namespace mirevale {

namespace {

// Sum of two Rand() % 5 draws, so middle pause lengths come up more often than the ends.
int Pause() {
  int a = Rand() % 5;
  return a + Rand() % 5;
}

}  // namespace

// Step starts a feeder in an idle column with chance 1 in this value: density 20 gives 25, 64
// gives 5, 90 and up gives 1, so every idle column starts one.
int CodeRain::ChanceDivisor(uint32_t x) {
  if (x < 10) return 85;
  if (x < 15) return 60;
  if (x < 20) return 45;
  if (x < 25) return 25;
  if (x < 30) return 20;
  if (x < 35) return 15;
  if (x < 45) return 10;
  if (x < 50) return 8;
  if (x < 55) return 7;
  if (x <= 64) return 5;
  if (x < 80) return 3;
  if (x < 90) return 2;
  return 1;
}

void CodeRain::Make(const CodeRainConfig& c, int width, int height) {
  config = c;
  // Both values are later used as divisors or moduli, so they must not be zero.
  config.cell = std::max(config.cell, 1u);
  config.glyphCount = std::max(config.glyphCount, 1u);
  // Adds one to cover a partial column, e.g. width 100 with cell 16 gives 7 columns.
  columns = uint32_t(std::max(width, 0)) / config.cell + 1;
  rows = uint32_t(std::max(height, 0)) / config.cell + 1;
  cells.assign(size_t(columns) * rows, 0);
  feeders.assign(columns, Feeder{});
  insert = config.insertMode != 0;
  random = config.insertMode != 1;
  SeedSpinners();
}

void CodeRain::SeedSpinners() {
  for (uint32_t& c : cells) c &= ~kSpinner;
  // Starts at 1, so it marks spinners - 1 cells, and fewer if the same cell is drawn twice.
  for (uint32_t i = 1; i < config.spinners; ++i) {
    uint32_t column = uint32_t(Rand()) % columns;
    uint32_t row = uint32_t(Rand()) % rows;
    At(row, column) |= kSpinner;
  }
}

void CodeRain::Place(uint32_t column, int row, uint8_t glyph) {
  if (row >= int(rows)) return;
  uint32_t* target;
  if (row < 0) {
    // Push the column down one cell; a glyph with a blank above it starts fading.
    for (uint32_t k = rows - 1; k >= 1; --k) {
      uint32_t& cell = At(k, column);
      uint32_t above = At(k - 1, column);
      if (Glyph(cell) != 0 && Glyph(above) == 0) {
        cell = WithCounter(cell, -1);
      } else {
        cell = (cell & ~(kGlyphMask | 0xFF00u)) | (above & (kGlyphMask | 0xFF00u));
      }
      cell |= kDirty;
    }
    target = &At(0, column);
  } else {
    target = &At(uint32_t(row), column);
  }
  *target = (*target & ~kGlyphMask) | glyph | kDirty;
  // A new glyph at the top starts at counter 0, one placed in a given row starts bright at 1 or 2.
  if (glyph != 0) *target = WithCounter(*target, row < 0 ? 0 : 1 + Rand() % 2);
}

void CodeRain::Step(bool full) {
  for (uint32_t c = 0; c < columns; ++c) {
    Feeder& f = feeders[c];
    if (f.pause > 0) {
      --f.pause;
      continue;
    }
    if (f.remaining <= 0) {
      Place(c, f.row, 0);
    } else {
      uint8_t g = full ? 0 : uint8_t(1 + uint32_t(Rand()) % config.glyphCount);
      Place(c, f.row, g);
      --f.remaining;
    }
    // A part-way feeder moves down one row per frame until Place ignores rows past the bottom; a
    // top feeder stays at -1 and keeps pushing.
    if (f.row >= 0) ++f.row;
    if (Rand() % 10 == 0) f.pause = Pause();
  }
  if (config.flicker && columns >= 2) {
    // Roughly zero to columns / 2 - 1, and the loop from 1 relights one cell fewer; only cells
    // with a glyph and counter 0 are relit.
    int n = (Rand() % int((columns / 2) * 10)) / 10;
    for (int i = 1; i < n; ++i) {
      uint32_t column = uint32_t(Rand()) % columns;
      uint32_t row = uint32_t(Rand()) % rows;
      uint32_t& cell = At(row, column);
      if (Glyph(cell) != 0 && Counter(cell) == 0) cell = WithCounter(cell, Rand() % 20) | kDirty;
    }
  }
  const int divisor = ChanceDivisor(config.density);
  for (uint32_t c = 0; c < columns; ++c) {
    Feeder& f = feeders[c];
    if (f.remaining > 0 || Rand() % divisor != 0) continue;
    f.remaining = int(uint32_t(Rand()) % rows) + 3;
    f.pause = Pause();
    // Three feeders in four feed only blanks.
    if (Rand() % 4 != 0) f.remaining = 0;  // a blank feeder
    bool partWay = random ? (Rand() & 1) != 0 : insert;
    f.row = partWay && rows >= 2 ? int(uint32_t(Rand()) % (rows / 2)) : -1;
  }
  if (Rand() % 500 == 0) SeedSpinners();
}

void CodeRain::Advance(uint32_t& cell) const {
  if (!(cell & kDirty)) return;
  cell &= ~kDirty;
  int counter = Counter(cell);
  if (counter > 0) {
    cell = WithCounter(cell, counter - 1) | kDirty;
  } else if (counter < 0) {
    cell = WithCounter(cell, counter + 1) | kDirty;
    // The last fading step erases the glyph.
    if (counter == -1) cell &= ~kGlyphMask;
  }
  if ((cell & kSpinner) && Glyph(cell) != 0)
    cell = (cell & ~kGlyphMask) | uint32_t(uint32_t(Rand()) % config.glyphCount) | kDirty;
}

}  // namespace mirevale
