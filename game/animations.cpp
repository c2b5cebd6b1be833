// The game's animation data as the model viewer walks it: three lists of
// animations per character, each a row of offsets to chains of frame
// records; which animations a character has, the names and the steps from
// one to the next; and the line scan, which plays a character's animations
// on a spare machine to find the one that shows each of its colour lines
// most.
#include <array>
#include <string>

#include "game/model_viewer.h"
#include "game/model_viewer_state.h"
#include "recomp/game_ram.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

// a long per character id: its list of 16-bit offsets
constexpr uint32_t kListTables[kLists] = {0xBCEFA, 0xBCF7A, 0xBCE7A};  // A, B, C
// the frame record: byte 0 frames shown, byte 1 what follows, +4 a pointer
// the record must hold, +0x18 the next record (or the one after)
constexpr uint32_t kRecordData = 4;
constexpr uint32_t kRecordNext = 0x18;
constexpr uint8_t kJumps = 0x80;    // the next record's address at +0x18
constexpr uint8_t kRestarts = 0x40;  // 0x40 to 0x7F: from the first record again
constexpr int32_t kScanTurnFrames = 8;       // after the spare's own frame
constexpr int32_t kScanAnimationFrames = 48;  // looked at in each animation
constexpr uint32_t kOneLineCharacters = 0xEF92EF96;
constexpr int32_t kLines = 4;
constexpr size_t kObjectBankBytes = 0x2000;
constexpr int kObjects = 1024;

// per character id, animations in lists A, B, C; -1 not worked out yet
std::array<std::array<int32_t, kLists>, kAnimatedCharacters> counts = [] {
  std::array<std::array<int32_t, kLists>, kAnimatedCharacters> unknown;
  for (auto& lists : unknown) lists.fill(-1);
  return unknown;
}();

LineScan scan;

void CountAnimations(Machine& machine, int32_t id) {
  for (int32_t list = 0; list < kLists; list++) {
    int32_t n = 0;
    while (n < kListLength && AnimationAddress(machine, id, list, n) != 0) n++;
    counts[size_t(id)][size_t(list)] = n;
  }
}

void ClearScan() {
  scan = LineScan{};
}

// The objects of the list the video shows, by palette from player 1's
// first line on.
void CountLines(Machine& machine, int32_t (&count)[kLines]) {
  const uint8_t* entry = machine.object_ram.data() + kObjectBankBytes * (machine.object_bank & 1);
  const int32_t first = *Ram(kPlayer1Palette);
  for (int k = 0; k < kObjects; k++, entry += 8) {
    if ((entry[2] & 0x80) || entry[6] == 0xFF) break;
    const int32_t d = (entry[7] & 0x1F) - first;
    if (d >= 0 && d < kLines) count[d]++;
  }
}

// The spare's player 1 is shown the scan's frame record.
void ShowScanFrame(Machine& machine) {
  PutRamLong(kFramePointer, scan.frame);
  for (uint32_t k = 0; k < 4; k++) *Ram(kFrameBytes + k) = machine.Read8(scan.frame + k);
  *Ram(kFrameBytes) = kFrameHeld;
  machine.players[0] = machine.players[1] = 0;
}

// Starts the scan on an animation; false, finished, when there is none.
bool BeginAnimation(Machine& machine, int32_t number) {
  scan.animation = number;
  scan.start = scan.frame =
      number == 0 ? 0 : AnimationAddress(machine, ModelCharacter(), (number - 1) / kListLength, (number - 1) % kListLength);
  scan.frames = 0;
  if (scan.frame == 0) scan.finished = true;
  return !scan.finished;
}

// One of a turn's steps after a frame of the spare; false once finished.
bool ScanStep(Machine& machine) {
  if (scan.finished) return false;
  const int32_t id = ModelCharacter();
  if (scan.animation != 0) {
    int32_t count[kLines] = {};
    CountLines(machine, count);
    for (int32_t line = 0; line < kLines; line++) {
      if (count[line] > scan.best_count[line]) {  // a tie keeps the earlier
        scan.best_count[line] = count[line];
        scan.best_animation[line] = scan.animation;
      }
    }
    const uint32_t next = NextFrameRecord(machine, scan.frame, 0);
    if (next > scan.frame && ValidFrameRecord(machine, next) && scan.frames <= kScanAnimationFrames - 2) {
      scan.frames++;
      scan.frame = next;
    } else {
      const int32_t found = FindAnimation(machine, id, scan.animation, 1);
      if (found <= scan.animation) {  // round past the last, or none
        scan.finished = true;
        return false;
      }
      if (!BeginAnimation(machine, found)) return false;
    }
  } else if (!BeginAnimation(machine, FindAnimation(machine, id, 0, 1))) {
    return false;
  }
  ShowScanFrame(machine);
  machine.RunFrame();
  return true;
}

}  // namespace

bool ValidPointer(uint32_t value) {
  const uint32_t high = value >> 16;
  return high >= 0x0010 && high <= 0x003F && (value & 1) == 0;
}

uint32_t ReadLong(Machine& machine, uint32_t address) {
  return uint32_t(machine.Read16(address)) << 16 | machine.Read16(address + 2);
}

bool ValidFrameRecord(Machine& machine, uint32_t address) {
  return ValidPointer(address) && machine.Read8(address) != 0 && ValidPointer(ReadLong(machine, address + kRecordData));
}

uint32_t NextFrameRecord(Machine& machine, uint32_t frame, uint32_t restart) {
  const uint8_t follows = machine.Read8(frame + 1);
  if (follows & kJumps) return ReadLong(machine, frame + kRecordNext);
  if (follows < kRestarts) return frame + kRecordNext;
  return restart;
}

uint32_t AnimationAddress(Machine& machine, int32_t id, int32_t list, int32_t index) {
  if (list < 0 || list >= kLists || index < 0 || index >= kListLength || id < 0 || id >= kAnimatedCharacters)
    return 0;
  const uint32_t offsets = ReadLong(machine, kListTables[list] + 4 * uint32_t(id));
  if (!ValidPointer(offsets)) return 0;
  const uint16_t offset = machine.Read16(offsets + 2 * uint32_t(index));
  if (offset & 1) return 0;
  const uint32_t first = offsets + offset;
  return ValidFrameRecord(machine, first) ? first : 0;
}

bool HasAnimation(Machine& machine, int32_t id, int32_t number) {
  if (number < 1 || number > kAnimations || id < 0 || id >= kAnimatedCharacters) return false;
  if (counts[size_t(id)][0] < 0) CountAnimations(machine, id);
  return (number - 1) % kListLength < counts[size_t(id)][size_t((number - 1) / kListLength)];
}

int32_t FindAnimation(Machine& machine, int32_t id, int32_t from, int32_t step) {
  int32_t t = from;
  for (int32_t tries = 0; tries <= kAnimations; tries++) {
    t = (t - 1 + step + kAnimations) % kAnimations + 1;
    if (HasAnimation(machine, id, t)) return t;
  }
  return 0;
}

void ForgetAnimationsForTesting() {
  for (auto& lists : counts) lists.fill(-1);
  ClearScan();
}

int32_t ModelAnimationStep(Machine& machine, int32_t current, int32_t step) {
  const int32_t found = FindAnimation(machine, ModelCharacter(), current, step);
  if (current == 0) return found;
  if (step > 0) return found > current ? found : 0;
  return found < current ? found : 0;
}

const std::vector<std::string>& ModelAnimationNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = {"Standing (you control it)"};
    for (const char* letter : {"A", "B", "C"})
      for (int index = 0; index < kListLength; index++) all.push_back(letter + std::to_string(index));
    return all;
  }();
  return names;
}

bool OneLine(int32_t id) { return (kOneLineCharacters >> (uint32_t(id) & 31) & 1) != 0; }

LineScan& TheLineScan() { return scan; }

int32_t ModelAnimationForLine(Machine&, int32_t line) {
  if (line < 1) return 0;
  if (scan.character != ModelCharacter() || !scan.finished) return -2;
  if (line >= kLines) return -1;
  return scan.best_animation[line] == 0 ? -1 : scan.best_animation[line];
}

void Scan(Machine& machine) {
  const int32_t id = ModelCharacter();
  if (scan.character != id) {
    ClearScan();
    scan.character = id;
    if (OneLine(id)) {
      scan.finished = true;  // nothing of its effects in palette RAM to look for
    } else {
      Archive archive{&scan.spare.state, 0, 1, 1};
      machine.Serialize(archive);
      scan.spare.ready = true;
    }
  }
  if (scan.finished) return;
  RunSpare(
      machine, scan.spare, [](Machine&) { *Ram(kClock) = 99; }, nullptr,
      [](Machine& spare) {
        for (int32_t k = 0; k < kScanTurnFrames && ScanStep(spare); k++) {
        }
      });
}

}  // namespace kbx2recomp
