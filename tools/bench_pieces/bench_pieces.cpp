// Times each picture-placement, edge and stage-piece rewrite a call beside
// the interpreter running the stand-in game's routine it stands for (goal:
// at least 5 times faster), and one wide frame's share: the pieces' loop
// over 24 slots of the rewritten kinds, 40 objects placed and entered, and
// the edges (goal: under 50 us), on the stand-in game's scene of pieces.
//   bench_pieces STAND_IN_GAME_PROGRAM [calls]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/board/machine.h"
#include "core/runtime/runtime.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/game.h"
#include "recomp/ram_words.h"
#include "tests/game/rig.h"
#include "tools/bench_time.h"

namespace {

using kbx2recomp::M68K;
using kbx2recomp::Machine;

constexpr uint32_t kGame = 0xFF8000, kStack = 0xFFFF00;
constexpr uint32_t kReturn = 0x300000;  // the stand-in's own code: never reached
constexpr uint32_t kPlayer = 0xFF8400, kThrown = 0xFF9400, kSlots = 0xFFC800;
constexpr uint32_t kAnimations = 0x2776B0;

// A6 for a routine: a player, a thing thrown, or the slot of a kind
enum Object : int { kNone = -3, kOnePlayer = -2, kThing = -1 };

struct Routine {
  uint32_t address;
  const char* name;
  int object;  // a piece kind, or one of Object
};

constexpr Routine kRoutines[] = {
    {0x1BBC2, "PlaceOfPlayers", kOnePlayer},
    {0x1BC3A, "PlaceOfPieces", 0},
    {0x1BC88, "PlaceOfPanel", kOnePlayer},
    {0x1559E, "PlaneOf", 0},
    {0x15572, "PlaneAndRow", 1},
    {0x15696, "PieceDrawn", 0},
    {0x15546, "Drawn", 0},
    {0x154FE, "DrawnIfInWide", 0},
    {0x1551A, "DrawnIfInPicture", 0},
    {0x1549A, "ThrownGone", kThing},
    {0x154CC, "PieceByCamera", 0},
    {0x28192, "KeepIn", kOnePlayer},
    {0x2824C, "KeepBothIn", kOnePlayer},
    {0x15030, "Animate", 0},
    {0x15084, "SetAnimation", 0},
    {0x7D372, "SetStageAnimation", 0},
    {0x170A6, "GiveBack", 0},
    {0x7D354, "PiecePlain", 0},
    {0x7D3A2, "PieceFlickering", 1},
    {0x7D3F6, "PieceDancers", 2},
    {0x7D4BA, "PieceLady", 3},
    {0x7D534, "PieceThrower", 4},
    {0x7D240, "AllPieces", kNone},
    {0x7E672, "TakeLeg", 0},
    {0x7E77E, "FlyLeg", 0},
    {0x7FFDE, "Script43", 43},
    {0x7DF1E, "Script10", 10},
    {0x80378, "Script46", 46},
    {0x803E8, "Script47", 47},
    {0x7DE32, "Script8", 8},
    {0x809E4, "Script57", 57},
    {0x80970, "Script56", 56},
};

uint32_t SlotOfKind(int kind) {
  for (uint32_t k = 0; k < 24; k++) {
    const uint32_t slot = kSlots + 0x80 * k;
    if (*kbx2recomp::Ram(slot) && *kbx2recomp::Ram(slot + 2) == kind) return slot;
  }
  return kSlots;
}

uint32_t ObjectOf(int object) {
  return object == kNone ? 0 : object == kOnePlayer ? kPlayer : object == kThing ? kThrown : SlotOfKind(object);
}

// A call as the game makes it: A5 the game's variables, a return address
// on the stack, A0 and D0 what the animation routines take.
void Prepare(M68K& m, uint32_t object) {
  m.a[5] = kGame;
  m.a[6] = object;
  m.a[7] = kStack - 4;
  m.Write(m.a[7], 2, kReturn);
  m.a[0] = kAnimations + 24;
  m.d[0] = 3;
  m.d[2] = 0;
}

void Call(Machine& machine, uint32_t address, uint32_t object, bool rewrite) {
  M68K& m = machine.m68k;
  Prepare(m, object);
  if (rewrite) {
    kbx2recomp::RunHook(m, address);
  } else {
    m.pc = address;
    m.RunToReturn();
  }
}

// What the pieces' loop changes of work RAM, put back before each of its
// calls so that every call starts from the scene's state: the slots, the
// draw lists' pointers and counts, the free-slot stack.
void Restore(Machine& machine, const std::vector<uint8_t>& ram) {
  for (const auto& [from, to] : {std::pair{0xC800u, 0xD400u}, {0xF900u, 0xFA00u}, {0x7000u, 0x7480u}})
    std::copy(ram.begin() + from, ram.begin() + to, machine.work_ram.begin() + from);
}

// Spans of work RAM (from, to) that a call of the routine changes from the
// scene's state, on either side: a call from that state always changes the
// same bytes, so putting back these alone starts every call from it.
using Spans = std::vector<std::pair<uint32_t, uint32_t>>;
Spans Changes(Machine& machine, const Routine& routine, const std::vector<uint8_t>& ram) {
  std::vector<bool> changed(ram.size());
  for (const bool rewrite : {true, false}) {
    for (int call = 0; call < 3; call++) {
      machine.work_ram = ram;
      Call(machine, routine.address, ObjectOf(routine.object), rewrite);
      for (size_t k = 0; k < ram.size(); k++) changed[k] = changed[k] || machine.work_ram[k] != ram[k];
    }
  }
  Spans spans;
  for (uint32_t k = 0; k < ram.size(); k++) {
    if (!changed[k]) continue;
    if (!spans.empty() && k <= spans.back().second + 16) spans.back().second = k + 1;  // close ones as one
    else spans.emplace_back(k, k + 1);
  }
  return spans;
}

void PutBack(Machine& machine, const std::vector<uint8_t>& ram, const Spans& spans) {
  for (const auto& [from, to] : spans) std::copy(ram.begin() + from, ram.begin() + to, machine.work_ram.begin() + from);
}

// Microseconds a call from the scene's state, the rewrite or the stand-in's
// routine run by the interpreter, less the harness's own time (what the
// call changed put back, the call prepared).
double Time(Machine& machine, const Routine& routine, const std::vector<uint8_t>& ram, int calls, bool rewrite) {
  const Spans spans = Changes(machine, routine, ram);
  const uint32_t object = ObjectOf(routine.object);
  machine.work_ram = ram;
  const double harness = bench::BestOfFive(calls, [&](int) {
    PutBack(machine, ram, spans);
    Prepare(machine.m68k, object);
  });
  const double time = bench::BestOfFive(calls, [&](int) {
    PutBack(machine, ram, spans);
    Call(machine, routine.address, object, rewrite);
  });
  return std::max(0.001, time - harness);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: bench_pieces STAND_IN_GAME_PROGRAM [calls]\n", stderr);
    return 2;
  }
  const int calls = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
  std::vector<uint8_t> program = kbx2recomp::testing::ReadBinary(argv[1]);
  if (program.empty()) {
    std::fprintf(stderr, "bench_pieces: cannot read %s\n", argv[1]);
    return 1;
  }
  const auto rig = std::make_unique<kbx2recomp::testing::Rig>(std::move(program));
  Machine& machine = rig->machine;
  kbx2recomp::RegisterGame();
  kbx2recomp::LoadFeatures("", "");
  for (int frame = 0; frame < 200; frame++) machine.RunFrame();
  // every slot in use, of the kinds that have rewrites: the free ones
  // take the scene's pieces' places in turn
  std::vector<uint32_t> built;
  for (uint32_t k = 0; k < 24; k++) {
    const uint32_t slot = kSlots + 0x80 * k;
    const uint8_t kind = *kbx2recomp::Ram(slot + 2);
    if (*kbx2recomp::Ram(slot) && kind != 5 && kind != 7) built.push_back(slot);
  }
  if (built.empty()) {
    std::fputs("bench_pieces: the stand-in game set up no pieces\n", stderr);
    return 1;
  }
  for (uint32_t k = 0, next = 0; k < 24; k++) {
    const uint32_t slot = kSlots + 0x80 * k;
    const uint8_t kind = *kbx2recomp::Ram(slot + 2);
    if (*kbx2recomp::Ram(slot) && kind != 5 && kind != 7) continue;
    std::copy_n(kbx2recomp::Ram(built[next++ % built.size()]), 0x80, kbx2recomp::Ram(slot));
  }
  *kbx2recomp::Ram(kGame + 0x79C1) = 0;
  const std::vector<uint8_t> ram = machine.work_ram;

  std::printf("%-20s %10s %12s %8s\n", "routine", "rewrite", "interpreter", "ratio");
  double least = 1e30;
  for (const Routine& routine : kRoutines) {
    if (!kbx2recomp::HasHook(routine.address)) {
      std::printf("%-20s no rewrite in this build\n", routine.name);
      continue;
    }
    const double rewrite = Time(machine, routine, ram, calls, true);
    const double interpreter = Time(machine, routine, ram, calls, false);
    least = std::min(least, interpreter / rewrite);
    std::printf("%-20s %7.3f us %9.3f us %7.1fx\n", routine.name, rewrite, interpreter, interpreter / rewrite);
  }

  // a wide frame's share: all the pieces, 40 objects placed and entered,
  // the edges
  kbx2recomp::LoadFeatures("", "widescreen");
  kbx2recomp::WidescreenBeforeFrame(machine);
  machine.work_ram = ram;
  const double frame = bench::BestOfFive(std::max(1, calls / 10), [&](int) {
    Restore(machine, ram);
    Call(machine, 0x7D240, 0, true);
    for (uint32_t k = 0; k < 40; k++) {
      const uint32_t object = k < 24 ? kSlots + 0x80 * k : k < 26 ? kPlayer + 0x400 * (k - 24) : kThrown;
      Call(machine, k < 24 ? 0x1BC3A : 0x1BBC2, object, true);
      Call(machine, 0x154FE, object, true);
    }
    Call(machine, 0x28192, kPlayer, true);
    Call(machine, 0x28192, kPlayer + 0x400, true);
    Call(machine, 0x2824C, kPlayer, true);
  });
  std::printf("a wide frame's pieces (24 slots), 40 objects placed and the edges: %.3f us (goal under 50 us)\n", frame);
  std::printf("the least ratio: %.1fx (goal at least 5x)\n", least);
  return 0;
}
