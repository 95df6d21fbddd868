// The falling code simulation: grid size, feeders, fading, spinners and the
// density table, for fixed states of the shared generator.
#include <gtest/gtest.h>

#include "layers/code_rain.h"
#include "scene/random.h"

namespace mirevale {
namespace {

CodeRain Rain(int width, int height, uint32_t cell = 16, uint32_t spinners = 1, uint32_t glyphs = 5) {
  CodeRainConfig c;
  c.cell = cell;
  c.spinners = spinners;
  c.glyphCount = glyphs;
  CodeRain r;
  r.Make(c, width, height);
  return r;
}

TEST(CodeRain, GridSize) {
  struct Case {
    int w, h;
    uint32_t cell, columns, rows;
  };
  const Case cases[] = {
      {1920, 1080, 16, 121, 68},  // 8228 cells: one glyph mesh
      {1000, 700, 16, 63, 44},    // sizes that do not divide: a partial cell at the edge
      {1, 1, 16, 1, 1},
      {7680, 4320, 16, 481, 271},  // 130351 cells: eight meshes
      {10, 10, 0, 11, 11},         // cell 0 is used as 1
      {0, 0, 16, 1, 1},            // no picture
  };
  for (const Case& c : cases) {
    CodeRain r = Rain(c.w, c.h, c.cell);
    EXPECT_EQ(r.columns, c.columns) << c.w << "x" << c.h;
    EXPECT_EQ(r.rows, c.rows) << c.w << "x" << c.h;
    EXPECT_EQ(r.cells.size(), size_t(c.columns) * c.rows);
  }
}

TEST(CodeRain, ChanceDivisorOfTheDensity) {
  const std::pair<uint32_t, int> cases[] = {{1, 85},  {9, 85},  {10, 60}, {19, 45}, {20, 25}, {24, 25}, {25, 20},
                                            {34, 15}, {44, 10}, {45, 8},  {50, 7},  {54, 7},  {55, 5},  {64, 5},
                                            {65, 3},  {79, 3},  {80, 2},  {89, 2},  {90, 1},  {100, 1}};
  for (auto [density, divisor] : cases) EXPECT_EQ(CodeRain::ChanceDivisor(density), divisor) << density;
}

int SpinnerCount(const CodeRain& r) {
  int n = 0;
  for (uint32_t c : r.cells) n += (c & CodeRain::kSpinner) != 0;
  return n;
}

TEST(CodeRain, SpinnersAreTheCountLessOne) {
  for (auto [spinners, seeded] : {std::pair{0u, 0}, {1u, 0}, {2u, 1}}) {
    SeedRand(1);
    EXPECT_EQ(SpinnerCount(Rain(64, 64, 16, spinners)), seeded) << spinners;
  }
  // rand() from 1 gives 41 then 18467: column 41 % 5, row 18467 % 5.
  SeedRand(1);
  CodeRain r = Rain(64, 64, 16, 2);
  EXPECT_TRUE(r.At(18467 % 5, 41 % 5) & CodeRain::kSpinner);
}

TEST(CodeRain, FeedingAtTheTopPushesTheColumnDownAndFadesTheTail) {
  CodeRain r = Rain(16, 64);  // one column of 5 rows
  r.Place(0, -1, 3);
  r.Place(0, -1, 4);
  EXPECT_EQ(CodeRain::Glyph(r.At(0, 0)), 4);
  EXPECT_EQ(CodeRain::Glyph(r.At(1, 0)), 3);
  EXPECT_EQ(CodeRain::Counter(r.At(0, 0)), 0);  // fed at the top: normal
  r.Place(0, -1, 0);                             // a blank follows
  EXPECT_EQ(CodeRain::Glyph(r.At(0, 0)), 0);
  EXPECT_EQ(CodeRain::Glyph(r.At(1, 0)), 4);
  EXPECT_EQ(CodeRain::Glyph(r.At(2, 0)), 3);
  r.Place(0, -1, 0);
  // Row 1 held a glyph with a blank above it: it stays and starts fading.
  EXPECT_EQ(CodeRain::Glyph(r.At(1, 0)), 4);
  EXPECT_EQ(CodeRain::Counter(r.At(1, 0)), -1);
  EXPECT_EQ(CodeRain::Glyph(r.At(2, 0)), 4);  // the pushed copy
  EXPECT_TRUE(r.At(3, 0) & CodeRain::kDirty);
  // Drawing it once empties the fading cell.
  r.Advance(r.At(1, 0));
  EXPECT_EQ(CodeRain::Glyph(r.At(1, 0)), 0);
  EXPECT_EQ(CodeRain::Counter(r.At(1, 0)), 0);
}

TEST(CodeRain, InsertingPartWayMakesABrightGlyphThatCountsDown) {
  CodeRain r = Rain(16, 64);
  SeedRand(1);  // 41: counter 1 + 41 % 2 = 2
  r.Place(0, 2, 5);
  EXPECT_EQ(CodeRain::Glyph(r.At(2, 0)), 5);
  EXPECT_EQ(CodeRain::Counter(r.At(2, 0)), 2);
  EXPECT_EQ(CodeRain::Glyph(r.At(1, 0)), 0);  // nothing else moves
  uint32_t& cell = r.At(2, 0);
  r.Advance(cell);
  EXPECT_EQ(CodeRain::Counter(cell), 1);
  r.Advance(cell);
  EXPECT_EQ(CodeRain::Counter(cell), 0);
  r.Advance(cell);  // normal and clean now
  EXPECT_FALSE(cell & CodeRain::kDirty);
  EXPECT_EQ(CodeRain::Glyph(cell), 5);
  r.Place(0, 5, 1);  // below the grid: nothing
  for (uint32_t c : r.cells) EXPECT_NE(CodeRain::Glyph(c), 1);
}

TEST(CodeRain, AColumnFedFromTheTopFallsOneRowPerUnpausedFrame) {
  CodeRain r = Rain(16, 160);  // one column of 11 rows
  r.config.density = 1;
  r.feeders[0] = {20, 0, -1};
  int fed = 0;
  for (int frame = 0; frame < 40; ++frame) {
    int pause = r.feeders[0].pause;
    r.Step(false);
    if (pause == 0) ++fed;
    // The head of the column is `fed` rows deep, with glyphs all the way up.
    int depth = 0;
    while (depth < 11 && CodeRain::Glyph(r.At(uint32_t(depth), 0)) != 0) ++depth;
    ASSERT_EQ(depth, std::min(fed, 11)) << "frame " << frame;
    if (r.feeders[0].remaining == 0) break;
  }
  EXPECT_GT(fed, 5);
}

TEST(CodeRain, ASpinnerCanEmptyItself) {
  CodeRain r = Rain(16, 16, 16, 1, 3);
  uint32_t cell = 2 | CodeRain::kSpinner | CodeRain::kDirty;
  SeedRand(1);  // 41 % 3 = 2: still a glyph; then 18467 % 3 = 2; 6334 % 3 = 1; 26500 % 3 = 1; 19169 % 3 = 2
  bool emptied = false;
  for (int i = 0; i < 50 && !emptied; ++i) {
    r.Advance(cell);
    emptied = CodeRain::Glyph(cell) == 0;
  }
  EXPECT_TRUE(emptied);
  uint32_t after = cell;
  r.Advance(after);  // an empty spinner stays empty
  EXPECT_EQ(CodeRain::Glyph(after), 0);
}

TEST(CodeRain, FortyFramesFromAFixedGeneratorState) {
  // 5 x 5 cells, every rule on: density 100, flicker, three spinners, feeders
  // that pick top or part-way at random, five glyphs. Each frame is a step
  // followed by drawing (every glyph cell advances in row order). The words
  // were worked out by applying the rules by hand from the same generator state.
  CodeRainConfig c;
  c.cell = 16;
  c.density = 100;
  c.spinners = 4;
  c.flicker = true;
  c.insertMode = 2;
  c.glyphCount = 5;
  SeedRand(2024);
  CodeRain r;
  r.Make(c, 64, 64);
  for (int frame = 0; frame < 40; ++frame) {
    r.Step(false);
    for (uint32_t& w : r.cells)
      if (CodeRain::Glyph(w) != 0) r.Advance(w);
  }
  const std::vector<uint32_t> want = {
      0x00002, 0x00002, 0x00001, 0x00004, 0x00002, 0x00004, 0x00001, 0x00004, 0x10000,
      0x30002, 0x00003, 0x00002, 0x30000, 0x30000, 0x00004, 0x00003, 0x00003, 0x00004,
      0x10000, 0x00003, 0x00002, 0x00001, 0x00004, 0x00003, 0x00002};
  EXPECT_EQ(r.cells, want);
  const int feeders[5][3] = {{5, 0, 1}, {2, 0, -1}, {0, 8, 1}, {0, 6, 0}, {0, 5, -1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.feeders[size_t(i)].remaining, feeders[i][0]) << i;
    EXPECT_EQ(r.feeders[size_t(i)].pause, feeders[i][1]) << i;
    EXPECT_EQ(r.feeders[size_t(i)].row, feeders[i][2]) << i;
  }
}

}  // namespace
}  // namespace mirevale
