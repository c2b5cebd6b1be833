// The floor's rows on hand-built states, worked out by hand from what the
// game's routine does: the rows of a stage, the tables in turn, the wave,
// the stages without floor rows, and the cycles of the game's loops.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/game/rewrite_tables.h"

namespace kbx2recomp::testing {
namespace {

constexpr uint32_t kRowsFrame = 0x1FDFE;
constexpr uint32_t kFirstTable = 0x90E000;
constexpr uint32_t kTablesEnd = 0x910000;
constexpr uint16_t kUntouched = 0xAAAA;
constexpr uint64_t kCharge = 400 + 16;  // the rewrite's, and the rts

class Rows : public RewriteTable {
 protected:
  Rows() { Fresh(); }
  // the rig as a test starts from: the tables untouched, the first next
  void Fresh() {
    RewriteTable::Fresh();
    Word(kGameVariables + 0x1E, 0x90F8);  // the last table written: the next is the first
    Long(kCameraYNow, 0x00500000);
    Word(kGameVariables + 0x13E, 0x10);
    for (uint32_t at = kFirstTable; at < kTablesEnd; at += 2) Word(at, kUntouched);
  }
  // the stage word, and the camera's travel from its base in 16.16
  void Stage(uint16_t word, int32_t travel) {
    Word(0xFF8100, word);
    Long(kCameraBaseX, 0x01000000);
    Long(kCameraXNow, 0x01000000 + uint32_t(travel));
  }
  uint64_t RunCycles() {
    const uint64_t before = m.cycles;
    Run(kRowsFrame);
    return m.cycles - before;
  }
  // how many words of the four tables the rows changed
  int Changed() {
    int changed = 0;
    for (uint32_t at = kFirstTable; at < kTablesEnd; at += 2) changed += Word(at) != kUntouched;
    return changed;
  }
};
// A stage's rows from the camera's travel, on the board and in wide play.
TEST_F(Rows, AStagesRows) {
  {
    // Stage 1 at a travel of 104 pixels: one pixel a row. From the start row
    // on, 18 stepped rows and 22 repeating the last; before it 24 rows stepped
    // back, then 8 steps more and 38 rows of that.
    SCOPED_TRACE("stage 1");
    Stage(0, 104 << 16);
    const Registers before = Now();
    EXPECT_EQ(RunCycles(), 1170u + 19 * (22 + 38) + 62 * (18 + 24) + 34 * 8 + 600 + kCharge);
    const uint32_t start = kFirstTable + 0x7B0;
    for (uint32_t k = 0; k < 18; k++) EXPECT_EQ(Word(start + 2 * k), 192 + k) << k;
    for (uint32_t k = 18; k < 40; k++) EXPECT_EQ(Word(start + 2 * k), 209) << k;
    for (uint32_t k = 1; k <= 24; k++) EXPECT_EQ(Word(start - 2 * k), 192 - k) << k;
    for (uint32_t k = 25; k <= 62; k++) EXPECT_EQ(Word(start - 2 * k), 160) << k;
    EXPECT_EQ(Changed(), 40 + 62);
    // the set-up of the first call, the record and the floor's scroll
    EXPECT_EQ(Long(kRows + 0x00), kFirstTable);
    EXPECT_EQ(Byte(kRows + 0x04), 2);
    EXPECT_EQ(Long(kRows + 0x0C), 0x10000u);
    EXPECT_EQ(Long(kRows + 0x10), 0x01680000u);
    EXPECT_EQ(Long(kRows + 0x14), 0x00500000u);
    EXPECT_EQ(Long(kRows + 0x18), uint32_t(-32 << 16));
    EXPECT_EQ(Long(kRows + 0x1C), 18u << 16);
    EXPECT_EQ(Word(kRows + 0x20), 0x7B0);
    EXPECT_EQ(Byte(kRows + 0x30), 0);
    EXPECT_EQ(Byte(kRows + 0x31), 3);
    EXPECT_EQ(Word(kGameVariables + 0x1E), 0x90E0);
    EXPECT_EQ(Word(kGameVariables + 0x2E), 0x50 - 0x10);
    ExpectRegisters(before, {{"d0", 0x00000040},
                             {"d1", 0x0000FFFF},
                             {"d2", 104},
                             {"d3", 0x10000},
                             {"d4", 0x0068FFFF},
                             {"a1", start - 124},
                             {"a3", kFirstTable},
                             {"a4", kRows}});
  }
  {
    // The tail of stage 9 repeats the row 16 bytes before the start row; a set
    // up record keeps its start row.
    SCOPED_TRACE("stage 9");
    Fresh();
    Stage(16, 96 << 16);
    Byte(kRows + 0x04, 2);
    Word(kRows + 0x20, 0x600);
    EXPECT_EQ(RunCycles(), 1170u + 19 * 192 + 62 * (40 + 24) - 34 + 600 + kCharge);
    const uint32_t start = kFirstTable + 0x600;
    for (uint32_t k = 0; k < 40; k++) EXPECT_EQ(Word(start + 2 * k), 192 + k) << k;
    for (uint32_t k = 1; k <= 24; k++) EXPECT_EQ(Word(start - 2 * k), 192 - k) << k;
    for (uint32_t k = 25; k <= 24 + 192; k++) EXPECT_EQ(Word(start - 2 * k), 184) << k;
    EXPECT_EQ(Changed(), 40 + 24 + 192);
    EXPECT_EQ(m.a[1], start - 2 * (24 + 192));
    EXPECT_EQ(uint16_t(m.d[0]), 0x40);
  }
  {
    // The step: the travel over the stage's divisor truncated towards zero,
    // the game's long division leaving its sign in D4; without a divisor a
    // 128th of the travel, rounded down.
    SCOPED_TRACE("the step");
    Fresh();
    const struct Case {
      const char* name;
      uint16_t stage;
      int32_t travel;
      uint32_t step;
      bool divided;
      uint16_t first_backward;  // the row before the start row
    } cases[] = {
        {"divided, leftwards", 0, -(104 * 65536 + 50), uint32_t(-65536), true, 193},
        {"divided, a fraction", 0, 52 << 16, 0x8000, true, 191},
        {"a 128th", 2, 128 << 16, 0x10000, false, 191},
        {"a 128th, leftwards", 2, -(128 * 65536 + 1), uint32_t(-65537), false, 193},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Stage(c.stage, c.travel);
      const Registers before = Now();
      const uint64_t cycles = RunCycles();
      EXPECT_EQ(Long(kRows + 0x0C), c.step);
      EXPECT_EQ(m.d[3], c.step);
      EXPECT_EQ(m.d[2], c.divided ? 104u : before.d[2]);
      EXPECT_EQ(m.d[4], c.divided ? (uint32_t(c.travel) ^ 104u) | 0xFFFF : before.d[4]);
      const uint64_t loops = c.divided ? 19 * (22 + 38) + 62 * (18 + 24) + 34 * 8 + 600 + 1170
                                       : 19 * (0 + 201) + 62 * (40 + 15) + 600;
      EXPECT_EQ(cycles, loops + kCharge);
      EXPECT_EQ(Word(Long(kRows) + 0x7B0 - 2), c.first_backward);
    }
  }
  {
    // Wide play: the rows before the start row step 1.25 times as far (span
    // 256), the rows from it on and the cycles as on the board.
    SCOPED_TRACE("wide play");
    Fresh();
    Wide(true);
    Stage(0, 104 << 16);
    Word(kCameraRightStop, 512);  // base x 256
    EXPECT_EQ(RunCycles(), 1170u + 19 * (22 + 38) + 62 * (18 + 24) + 34 * 8 + 600 + kCharge);
    const uint32_t start = kFirstTable + 0x7B0;
    for (uint32_t k = 0; k < 18; k++) EXPECT_EQ(Word(start + 2 * k), 192 + k) << k;
    // row k back: 192 + floor(-1.25 k)
    const uint16_t back[8] = {190, 189, 188, 187, 185, 184, 183, 182};
    for (uint32_t k = 1; k <= 8; k++) EXPECT_EQ(Word(start - 2 * k), back[k - 1]) << k;
    EXPECT_EQ(Word(start - 2 * 24), 162);
    // 8 steps more: -40
    for (uint32_t k = 25; k <= 62; k++) EXPECT_EQ(Word(start - 2 * k), 152) << k;
    EXPECT_EQ(Long(kRows + 0x18), uint32_t(-40 << 16));
    EXPECT_EQ(Long(kRows + 0x0C), 0x10000u);
    EXPECT_EQ(m.d[3], 0x10000u);
  }
}

// The stages without floor rows, and the tables in turn.
TEST_F(Rows, WithoutFloorRows) {
  {
    // Stages 11 and 12 have no floor rows, and a stage word past the table
    // (never in a fight) is taken as one of them: nothing is written.
    SCOPED_TRACE("no rows");
    for (uint16_t stage : {20, 22, 23, 24, 0xFFFE}) {
      SCOPED_TRACE(stage);
      Stage(stage, 104 << 16);
      const Registers before = Now();
      EXPECT_EQ(RunCycles(), kCharge);
      EXPECT_EQ(Changed(), 0);
      EXPECT_EQ(Word(kGameVariables + 0x2E), 0x40);
      const uint32_t table = Long(kRows);
      ExpectRegisters(before, {{"d0", (table >> 8 & 0xFFFF0000) | 0x40},
                               {"d1", LowWord(before.d[1], 0x0410)},
                               {"a3", table},
                               {"a4", kRows}});
    }
  }
  {
    SCOPED_TRACE("tables");
    Fresh();
    Stage(20, 0);
    for (uint32_t table : {0x90E000, 0x90E800, 0x90F000, 0x90F800, 0x90E000}) {
      Run(kRowsFrame);
      EXPECT_EQ(Long(kRows), table);
      EXPECT_EQ(m.a[3], table);
      EXPECT_EQ(Word(kGameVariables + 0x1E), table >> 8);
    }
    // any word: its low byte chooses
    Word(kGameVariables + 0x1E, 0x1234);
    Run(kRowsFrame);
    EXPECT_EQ(Long(kRows), 0x90F800u);
  }
}

//
TEST_F(Rows, TheWaveMovesEveryFourthCall) {
  {
    // The wave: 112 lines from the entry after the phase, the high byte of
    // each 4-byte entry taken signed, plus 192; the phase moves every fourth
    // call.
    SCOPED_TRACE("the wave");
    for (uint32_t k = 0; k < 32; k++) {
      Word(0xB7740 + 4 * k, uint16_t(uint8_t(int8_t(3 * k - 40)) << 8 | 0x5A));
      Word(0xB7742 + 4 * k, 0xA5A5);
    }
    Stage(20, 0);
    Byte(kGameVariables + 0x133, 1);
    const uint32_t tables[4] = {0x90E000, 0x90E800, 0x90F000, 0x90F800};
    for (int call = 0; call < 4; call++) {
      SCOPED_TRACE(call);
      const Registers before = Now();
      EXPECT_EQ(RunCycles(), 8288 + kCharge);
      const uint32_t phase = call < 3 ? 0 : 1;  // in entries
      for (uint32_t line = 0; line < 112; line++) {
        const uint32_t entry = (line + 1 + phase) % 32;
        EXPECT_EQ(Word(tables[call] + 0x470 + 2 * line), 3 * entry - 40 + 192) << line;
      }
      EXPECT_EQ(Byte(kRows + 0x31), call < 3 ? 2 - call : 3);
      EXPECT_EQ(Byte(kRows + 0x30), 4 * phase);
      EXPECT_EQ(Word(kGameVariables + 0x2E), 0x100 - 0x10);
      const uint16_t last = uint16_t(3 * ((112 + phase) % 32) - 40 + 192);
      ExpectRegisters(before, {{"d0", (tables[call] >> 8 & 0xFFFF0000) | 0xF0},
                               {"d1", LowWord(before.d[1], last)},
                               {"d2", 0xFFFF},
                               {"a0", 0xB7740},
                               {"a3", tables[call] + 0x550},
                               {"a4", kRows}});
    }
    EXPECT_EQ(Changed(), 4 * 112);
  }
}

}  // namespace
}  // namespace kbx2recomp::testing
