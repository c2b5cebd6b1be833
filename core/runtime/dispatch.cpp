// The lookup tables built from the code tables, the recording of places
// that computed jumps reach, and the fatal entry points of translated code.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/runtime/internal.h"

namespace kbx2recomp {

namespace {

// Recorded targets grow unsorted up to this many, so a jump costs one append.
constexpr size_t kRecordedBeforeSort = 100000;

// Repeats stay in the list until it passes 100000 entries; then sorting puts equal targets side by
// side, which std::unique needs, and erase drops the extras. Whoever reads the list must not
// expect it to be sorted or free of repeats.
template <typename T>
void AppendTarget(std::vector<T>& recorded, T pc) {
  recorded.push_back(pc);
  if (recorded.size() > kRecordedBeforeSort) {
    std::sort(recorded.begin(), recorded.end());
    recorded.erase(std::unique(recorded.begin(), recorded.end()), recorded.end());
  }
}

// Takes two passes over the code tables: the first finds the highest address, so that the arrays
// can be allocated once, and the second fills them.
NativeDispatch BuildNativeTables() {
  NativeDispatch tables{};
  uint32_t size = 0;
  for (uint64_t i = 0; i < kNativeCode.entry_count; i++)
    size = std::max(size, kNativeCode.entries[i].address + 2);
  for (uint64_t i = 0; i < kNativeCode.range_count; i++)
    size = std::max(size, kNativeCode.ranges[i].end);
  tables.size = size;
  // Each slot stands for one even address. A highest entry at 0x200 gives a size of 0x202 and
  // 0x102 slots, so its index 0x100 lies inside the arrays.
  tables.routines.assign(size / 2 + 1, nullptr);
  tables.covered.assign(size / 2 + 1, 0);
  for (uint64_t i = 0; i < kNativeCode.range_count; i++) {
    const NativeRange& range = kNativeCode.ranges[i];
    for (uint32_t address = range.start & ~1u; address < range.end; address += 2)
      tables.covered[address >> 1] = NativeLookup::kInside;
  }
  // Entries come after the ranges, so that kStart overwrites the kInside the ranges left at the
  // same address. In the other order every start within a range would be lost.
  for (uint64_t i = 0; i < kNativeCode.entry_count; i++) {
    tables.routines[kNativeCode.entries[i].address >> 1] = kNativeCode.entries[i].routine;
    tables.covered[kNativeCode.entries[i].address >> 1] = NativeLookup::kStart;
  }
  return tables;
}

}  // namespace

// Lookup() hands out raw pointers into these vectors and M68K::Run keeps a reference, so the
// tables must not be resized once built.
const NativeDispatch& NativeTables() {
  static const NativeDispatch tables = BuildNativeTables();
  return tables;
}

// Indexed by the address itself, not by half of it, because Z80 instructions may start at odd
// addresses. Ranges are again marked before entries.
const Z80Dispatch& Z80Tables() {
  static const Z80Dispatch* tables = [] {
    auto built = new Z80Dispatch{};  // kept until exit
    for (uint64_t i = 0; i < kZ80Code.range_count; i++) {
      const Z80Range& range = kZ80Code.ranges[i];
      for (uint32_t address = range.start; address < range.end; address++)
        built->covered[address] = Z80Dispatch::kInside;
    }
    for (uint64_t i = 0; i < kZ80Code.entry_count; i++) {
      built->routines[kZ80Code.entries[i].address] = kZ80Code.entries[i].routine;
      built->covered[kZ80Code.entries[i].address] = Z80Dispatch::kStart;
    }
    return built;
  }();
  return *tables;
}

bool HasNativeCode() { return kNativeCode.entry_count != 0; }
bool HasZ80Code() { return kZ80Code.entry_count != 0; }

NativeLookup NativeCodeLookup() { return NativeTables().Lookup(); }

namespace native {
void NotHere(M68K& m, uint32_t entry) {
  std::fprintf(stderr, "translated routine %06X entered at %06X, where it has no block\n", entry, m.pc);
  std::abort();
}
}  // namespace native

namespace z80native {
void NotHere(Z80& z, uint16_t entry) {
  std::fprintf(stderr, "translated sound routine %04X entered at %04X, where it has no block\n", entry, z.pc);
  std::abort();
}
}  // namespace z80native

// Keeps a target only if it is even, inside the program and without a routine of its own, so what
// gathers here is the places translation has no entry for.
void M68K::Record(uint32_t pc) {
  if (!recording || (pc & 1) || pc >= program_size || NativeTables().At(pc)) return;
  AppendTarget(recorded, pc);
}

// Odd targets count here, unlike on the 68000; those from 0x8000 up are dropped.
void Z80::Record(uint16_t pc) {
  if (!recording || pc >= 0x8000 || Z80Tables().routines[pc]) return;
  AppendTarget(recorded, pc);
}

namespace {
// M68K::Run calls RunChecked before its loop, so in check mode the process ends here before an
// instruction has run.
[[noreturn]] void CannotCheck() {
  std::fputs("this build cannot check translated code (build the check target)\n", stderr);
  std::exit(1);
}
}  // namespace

void M68K::RunChecked(uint64_t) { CannotCheck(); }
void Z80::RunChecked(uint64_t) { CannotCheck(); }

}  // namespace kbx2recomp
