// The translated-code runtime: the code tables that list the translated
// routines, the run loops that choose between interrupts, waits, translated
// routines, hooks and the interpreter, the hook table with its rewrite check,
// and calls from native code into the game's routines.
//
// The run loops themselves are members of the processor records
// (M68K::Run, Record, RunChecked, CallGuest, RunToReturn; Z80::Run, Record,
// RunChecked); they are defined in this folder.
#pragma once

#include <cstdint>
#include <vector>

#include "core/m68k/m68k.h"
#include "core/z80/z80.h"

namespace kbx2recomp {

// ---- the tables the translator writes next to its routines

using NativeRoutine = void (*)(M68K&);
using Z80Routine = void (*)(Z80&);

struct NativeBlock {
  uint32_t address;       // the block's 68000 address, even
  NativeRoutine routine;  // the routine whose entry switch has this address
};

struct NativeRange {
  uint32_t start;  // the block's address
  uint32_t end;    // just after its last instruction (exclusive, even)
};

// Entries sorted strictly ascending; ranges[i] belongs to entries[i]; hook
// sites sorted ascending, each an entry's address.
struct NativeCodeTable {
  const NativeBlock* entries;
  uint64_t entry_count;
  const NativeRange* ranges;
  uint64_t range_count;
  const uint32_t* hook_sites;
  uint64_t hook_site_count;
};

struct Z80Block {
  uint16_t address;
  Z80Routine routine;
};

struct Z80Range {
  uint16_t start;
  uint16_t end;  // exclusive
};

struct Z80CodeTable {
  const Z80Block* entries;
  uint64_t entry_count;
  const Z80Range* ranges;
  uint64_t range_count;
};

// Defined once per program: by the generated library for the game, by a
// test's own sources where it brings its own translated code.
extern const NativeCodeTable kNativeCode;
extern const Z80CodeTable kZ80Code;

// ---- dispatch.cpp: whether any translated code exists, where it is, and
// the entry points for translated code entered where it has no block (a
// fault of the translation, never of the game): one line, then abort

bool HasNativeCode();
bool HasZ80Code();

// A lookup in the 68000's tables, indexed by pc / 2 below size. The run
// loop keeps one in registers, so that finding the next routine is one load
// after pc, not a chain of them through the tables.
struct NativeLookup {
  uint32_t size;  // smallest address above all translated code
  const NativeRoutine* routines;  // the routine whose block starts there
  const uint8_t* covered;         // kInside, kStart or 0 (kOutside)

  NativeRoutine At(uint32_t pc) const {
    return (pc & 1) == 0 && pc < size ? routines[pc >> 1] : nullptr;
  }
  bool Covered(uint32_t pc) const { return pc < size && covered[pc >> 1]; }
  // inside a block and not where one starts: the interpreter goes on there
  // without the run loop's tests, as translated code does
  bool Within(uint32_t pc) const { return (pc & 1) == 0 && pc < size && covered[pc >> 1] == kInside; }
  enum : uint8_t { kOutside = 0, kInside = 1, kStart = 2 };
};

// The lookup of the program's tables, built at the first call.
NativeLookup NativeCodeLookup();

// The routine with a block at a 68000 address, none elsewhere: translated
// code calls it where a computed JSR lands, as the run loop would. Inline,
// on a copy of the lookup taken at the first call.
inline NativeRoutine NativeRoutineAt(uint32_t pc) {
  static const NativeLookup lookup = NativeCodeLookup();
  return lookup.At(pc);
}

namespace native {
[[noreturn]] void NotHere(M68K& m, uint32_t entry);
}
namespace z80native {
[[noreturn]] void NotHere(Z80& z, uint16_t entry);
}

// ---- hooks.cpp: the process-wide hook table

struct Hook {
  uint32_t address;             // first instruction of the hooked code
  const char* name;             // a literal, not owned
  bool (*hook)(M68K&);          // a hook; none for a rewrite
  void (*rewrite)(M68K&);       // a rewrite
  bool (*condition)(M68K&);     // the rewrite acts only while this is true
  uint32_t mask;                // check mode: what may differ (see kMask...)
  uint64_t calls;               // checked calls
  uint64_t differed;            // checked calls that differed
  uint32_t charge;              // cycles of one call; 0 stands for 100
  int64_t least;                // cycles short: smallest seen
  int64_t most;                 // largest seen
  int64_t total;                // sum over the checked calls
};

// Check-mode mask bits: 1 << n lets Dn differ, 1 << (8 + n) lets An differ
// (n below 7), and these two.
constexpr uint32_t kMaskFlags = 1u << 16;  // the condition flags may differ
constexpr uint32_t kMaskVideo = 1u << 17;  // compare video RAM too

void AddHook(uint32_t address, const char* name, bool (*hook)(M68K&));
void AddRewrite(uint32_t address, const char* name, void (*rewrite)(M68K&), uint32_t mask,
                uint32_t cycles);
bool HasHook(uint32_t address);
void RewriteWhen(uint32_t address, bool (*condition)(M68K&));
void AddScratchMemory(uint32_t address, uint32_t end);
void SetRewrites(bool check, bool off);

// The table in registration order (statistics included).
const std::vector<Hook>& Hooks();

// Runs what the table holds at the address: true when it replaced the
// game's code there (pc says where to go on), false when the game's own
// instruction at the address must run.
bool RunHook(M68K& m, uint32_t address);

// Inside a rewrite: idle that many cycles at the rewrite's return point,
// with the work-RAM byte at flag_address (0 none) held at 1 meanwhile.
void Wait(M68K& m, uint64_t cycles, uint32_t flag_address);

// ---- rewrite_check.cpp: the end-of-run report of the rewrite check; false
// when a rewrite differed
bool ReportRewrites();

// ---- calls.cpp: a game routine run to its return from native code, with
// translated code, hooks and rewrites but no interrupts and no budget
void Call(M68K& m, uint32_t address);

}  // namespace kbx2recomp
