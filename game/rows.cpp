// The floor's rows: once a frame the game fills the next of its four
// row-scroll tables (one word a picture line) from the camera's travel, the
// lines nearer the viewer moving faster, which gives the floor its depth;
// on a wavy floor it writes a wave into a second stretch of the table. Done
// natively, charging the cycles the game's loops take; in wide play the
// rows before the start row step further apart, so the floor keeps pace
// with the planes over the wider picture.
#include "core/runtime/runtime.h"
#include "game/data_registers.h"
#include "game/planes.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/game_ram.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

// the row record, A5-relative, and its fields
constexpr uint32_t kRows = 0x380;
constexpr uint32_t kTableInUse = 0x00;  // long
constexpr uint32_t kSetUp = 0x04;       // byte: 0 before the first frame
constexpr uint32_t kStep = 0x0C;        // long, 16.16: between two rows
constexpr uint32_t kCameraXCopy = 0x10;  // long: the camera's x now, and the word after it
constexpr uint32_t kCameraYCopy = 0x14;  // long
constexpr uint32_t kBackward = 0x18;    // long, 16.16: the rows before the start row
constexpr uint32_t kForward = 0x1C;     // long, 16.16: from the start row on
constexpr uint32_t kStartRow = 0x20;    // word: byte offset in the table
constexpr uint32_t kWavePhase = 0x30;   // byte
constexpr uint32_t kWaveDelay = 0x31;   // byte: frames until the phase moves

// the game's values, A5-relative
constexpr uint32_t kTableWritten = 0x1E;  // word: address of the table last written / 256
constexpr uint32_t kWavy = 0x133;         // byte: the floor waves when not 0
constexpr uint32_t kFloorScroll = 0x2E;   // word: the floor's vertical scroll

constexpr uint32_t kTables[4] = {0x90E000, 0x90E800, 0x90F000, 0x90F800};
constexpr uint16_t kFirstStartRow = 0x07B0;
constexpr uint8_t kWaveFrames = 3;  // the phase moves every fourth frame
constexpr uint32_t kWaveTable = 0xB7740;  // 32 entries, 4 bytes apart: the high byte, signed
constexpr uint32_t kWaveRows = 0x470;     // the wave's stretch of the table
constexpr int kWaveLines = 112;
constexpr uint16_t kWaveEntries = 0x7C;   // mask of the entry offset
constexpr uint32_t kAfterWave = 0x550;
constexpr uint16_t kWavyScroll = 256;
constexpr uint16_t kScrollWrap = 0x3FF;
constexpr int kRowBias = 192;             // added to every row
constexpr uint16_t kNoRows = 0x0410;      // D1.w on a stage without a floor

// what the game's loops take, which the frame's timing keeps
constexpr uint64_t kDivisionCycles = 1170;
constexpr int kRepeatedOrTailCycles = 19;
constexpr int kSteppedCycles = 62;
constexpr int kExtraCycles = 34;
constexpr int kRowsCycles = 600;
constexpr uint64_t kWaveCycles = 8288;

struct Floor {
  int16_t divisor;  // of the camera's travel; 0: a 128th of it
  uint16_t forward;   // rows from the start row on, one step apart
  uint16_t repeated;  // rows after them, as the last
  uint16_t backward;  // rows before the start row, one stretched step apart
  int16_t extra;      // steps before the tail; -1: the tail repeats the row 16 bytes before the start
  uint16_t tail;      // rows before those, as the last
};

// by stage number - 1; stages 11 and 12 have no floor rows
constexpr Floor kFloors[12] = {
    {104, 18, 22, 24, 8, 38}, {0, 40, 0, 15, 0, 201}, {112, 40, 0, 72, 0, 0},  {80, 40, 0, 48, 0, 122},
    {112, 40, 0, 24, 8, 192}, {192, 40, 0, 1, 0, 215}, {112, 40, 0, 10, 0, 206}, {72, 40, 0, 8, 0, 208},
    {96, 40, 0, 24, -1, 192}, {88, 40, 0, 8, 0, 208},  {0, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0},
};

// The stage's row. The stage word is the game's RAM: a value past stage 12
// (while the game boots, or in a damaged state) takes the row of a stage
// without floor rows instead of reading past the table.
const Floor& FloorOf(uint16_t stage_word) {
  const uint16_t stage = stage_word >> 1;
  return kFloors[stage < 12 ? stage : 11];
}

uint16_t Row(uint32_t accumulator) { return uint16_t((accumulator >> 16) + kRowBias); }

// Fills the table from the camera's travel; returns the rows' last address.
void FillRows(M68K& m, const Floor& floor, uint32_t rows, uint32_t table) {
  const int32_t travel = int32_t(RamLong(rows + kCameraXCopy) - RamLong(kCameraBaseX));
  int32_t step;
  if (floor.divisor != 0) {
    // the game's long division leaves the quotient's sign in D4, its loop
    // counter run out in the low word
    m.d[2] = uint32_t(int32_t(floor.divisor));
    m.d[4] = (uint32_t(travel) ^ uint32_t(int32_t(floor.divisor))) | 0xFFFF;
    m.cycles += kDivisionCycles;
    step = travel / floor.divisor;
  } else {
    step = travel >> 7;
  }
  m.d[3] = uint32_t(step);
  PutRamLong(rows + kStep, uint32_t(step));
  PutRamLong(rows + kBackward, 0);
  PutRamLong(rows + kForward, 0);

  const uint32_t start = table + uint32_t(int32_t(int16_t(RamWord(rows + kStartRow))));
  uint32_t at = start;
  uint16_t row = 0;
  for (int k = 0; k < floor.forward; k++, at += 2) {
    row = Row(RamLong(rows + kForward));
    m.Write(at, 1, row);
    PutRamLong(rows + kForward, RamLong(rows + kForward) + uint32_t(step));
  }
  for (int k = 0; k < floor.repeated; k++, at += 2) m.Write(at, 1, row);

  const uint32_t stretched = uint32_t(WideLag(step));
  m.d[3] = stretched;
  at = start;
  for (int k = 0; k < floor.backward; k++) {
    PutRamLong(rows + kBackward, RamLong(rows + kBackward) - stretched);
    at -= 2;
    row = Row(RamLong(rows + kBackward));
    m.Write(at, 1, row);
  }
  if (floor.extra == -1) {
    row = uint16_t(m.Read(start - 16, 1));
  } else if (floor.extra != 0) {
    PutRamLong(rows + kBackward, RamLong(rows + kBackward) - uint32_t(floor.extra) * stretched);
    row = Row(RamLong(rows + kBackward));
  }
  for (int k = 0; k < floor.tail; k++) {
    at -= 2;
    m.Write(at, 1, row);
  }
  m.d[3] = uint32_t(step);
  SetLowWord(m.d[0], row);
  m.d[1] = 0xFFFF;
  m.a[1] = at;
  m.cycles += uint64_t(kRepeatedOrTailCycles * (floor.repeated + floor.tail) +
                       kSteppedCycles * (floor.forward + floor.backward) + kExtraCycles * floor.extra + kRowsCycles);
}

// 112 lines of the wave, from the entry after the phase on.
void FillWave(M68K& m, uint32_t rows, uint32_t table) {
  m.a[0] = kWaveTable;
  m.d[2] = kWaveLines - 1;
  SetLowByte(m.d[0], *Ram(rows + kWavePhase));
  const uint8_t delay = uint8_t(*Ram(rows + kWaveDelay) - 1);
  *Ram(rows + kWaveDelay) = delay;
  if (int8_t(delay) < 0) {
    *Ram(rows + kWaveDelay) = kWaveFrames;
    SetLowWord(m.d[0], uint16_t((m.d[0] + 4) & kWaveEntries));
    *Ram(rows + kWavePhase) = uint8_t(m.d[0]);
  }
  for (int line = 0; line < kWaveLines; line++) {
    SetLowWord(m.d[0], uint16_t((m.d[0] + 4) & kWaveEntries));
    const int8_t offset = int8_t(m.Read(kWaveTable + (m.d[0] & 0xFFFF), 0));
    SetLowWord(m.d[1], uint16_t(offset + kRowBias));
    m.Write(table + kWaveRows + 2 * uint32_t(line), 1, uint16_t(m.d[1]));
  }
  m.d[2] |= 0xFFFF;
  m.a[3] = table + kAfterWave;
  m.cycles += kWaveCycles;
}

void RowsFrame(M68K& m) {
  const uint32_t rows = m.a[5] + kRows;
  m.a[4] = rows;
  const uint32_t next = (((*Ram(m.a[5] + kTableWritten + 1) + 8u) >> 1) & 0xC) / 4;
  const uint32_t table = kTables[next];
  m.a[3] = table;
  PutRamLong(rows + kTableInUse, table);
  if (*Ram(rows + kSetUp) == 0) {
    *Ram(rows + kSetUp) = 2;
    *Ram(rows + kWavePhase) = 0;
    *Ram(rows + kWaveDelay) = kWaveFrames;
    PutRamWord(rows + kStartRow, kFirstStartRow);
  }
  PutRamLong(rows + kCameraXCopy, RamLong(kCameraXNow));
  PutRamLong(rows + kCameraYCopy, RamLong(kCameraYNow));

  const Floor& floor = FloorOf(RamWord(kStageWord));
  if (floor.forward == 0) {
    SetLowWord(m.d[1], kNoRows);
  } else {
    FillRows(m, floor, rows, table);
  }
  const bool wavy = *Ram(m.a[5] + kWavy) != 0;
  if (wavy) FillWave(m, rows, RamLong(rows + kTableInUse));

  const uint32_t in_use = RamLong(rows + kTableInUse);
  PutRamWord(m.a[5] + kTableWritten, uint16_t(in_use >> 8));
  m.d[0] = in_use >> 8;
  const uint16_t scroll = wavy ? kWavyScroll : RamWord(rows + kCameraYCopy);
  SetLowWord(m.d[0], uint16_t((scroll - RamWord(m.a[5] + kVerticalShift)) & kScrollWrap));
  PutRamWord(m.a[5] + kFloorScroll, uint16_t(m.d[0]));
}

}  // namespace

void RegisterRows() { AddRewrite(0x1FDFE, "RowsFrame", RowsFrame, kMaskFlags | kMaskVideo, 400); }

}  // namespace kbx2recomp
