// The hook table: hooks and rewrites keyed by the 68000 address of the
// game code they stand for, registered before the first frame and kept.
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "core/runtime/internal.h"

namespace kbx2recomp {

namespace {

// The index keeps a byte per even address.
constexpr size_t kMostEntries = 255;

// "," + KBX2RECOMP_SKIP_REWRITES + ",", made on first use, so a name is
// matched whole by searching for "," + name + ",".
const std::string& SkipList() {
  // The environment is read once, so a later change to the variable has no effect. A value of
  // "draw,sound" becomes ",draw,sound,"; an unset or empty one becomes ",,".
  static const std::string list = [] {
    const char* value = std::getenv("KBX2RECOMP_SKIP_REWRITES");
    std::string text(",");
    if (value) text += value;
    text += ',';
    return text;
  }();
  return list;
}

bool Skipped(const char* name) {
  const std::string& list = SkipList();
  // Two characters are just the added commas, so there is nothing to skip.
  if (list.size() <= 2) return false;
  std::string_view wanted(name);
  // Starting at 1 keeps list[at - 1] in range. In ",draw2,draw," the name "draw" is first found at
  // 1 and rejected for the "2" after it, then found at 7 between two commas and accepted.
  for (size_t at = list.find(wanted, 1); at != std::string::npos; at = list.find(wanted, at + 1)) {
    if (list[at - 1] == ',' && at + wanted.size() < list.size() && list[at + wanted.size()] == ',') return true;
  }
  return false;
}

}  // namespace

HookRegistry& TheHooks() {
  static HookRegistry registry;
  return registry;
}

const std::vector<Hook>& Hooks() { return TheHooks().table; }

// The index holds positions counted from 1 in a byte, with 0 for no hook, hence the limit of 255.
// A second hook at an address takes over its index slot, while the earlier entry stays in the
// table.
void AddHook(uint32_t address, const char* name, bool (*hook)(M68K&)) {
  HookRegistry& hooks = TheHooks();
  if (hooks.table.size() >= kMostEntries) {
    std::fprintf(stderr, "the hook table is full (%zu entries): %s at %06X cannot be added\n", kMostEntries,
                 name, address);
    std::exit(1);
  }
  Hook entry{};
  entry.address = address;
  entry.name = name;
  entry.hook = hook;
  // Starting from the opposite extremes lets the first checked call set both least and most.
  entry.least = std::numeric_limits<int64_t>::max();
  entry.most = std::numeric_limits<int64_t>::min();
  hooks.table.push_back(entry);
  size_t slot = address >> 1;
  if (slot >= hooks.index.size()) hooks.index.resize(slot + 1, 0);
  hooks.index[slot] = uint8_t(hooks.table.size());
}

// AddHook appends, so back() is the entry just made. Its null hook is what sends RunHook on to the
// rewrite.
void AddRewrite(uint32_t address, const char* name, void (*rewrite)(M68K&), uint32_t mask, uint32_t cycles) {
  AddHook(address, name, nullptr);
  Hook& entry = TheHooks().table.back();
  entry.rewrite = rewrite;
  entry.mask = mask;
  entry.charge = cycles;
}

bool HasHook(uint32_t address) {
  const HookRegistry& hooks = TheHooks();
  return (address & 1) == 0 && (address >> 1) < hooks.index.size() && hooks.index[address >> 1] != 0;
}

// Has to come after the AddRewrite for the same address, otherwise the process exits; a plain hook
// there does not count.
void RewriteWhen(uint32_t address, bool (*condition)(M68K&)) {
  for (Hook& entry : TheHooks().table) {
    if (entry.address == address && entry.rewrite) {
      entry.condition = condition;
      return;
    }
  }
  std::fprintf(stderr, "RewriteWhen: there is no rewrite at %06X\n", address);
  std::exit(1);
}

void AddScratchMemory(uint32_t address, uint32_t end) {
  // The end is exclusive, so its last byte is masked instead: 0x1000000 becomes 0x10000, where
  // masking it directly would give 0 and an empty range.
  TheHooks().scratch.emplace_back(address & 0xFFFF, ((end - 1) & 0xFFFF) + 1);
}

void SetRewrites(bool check, bool off) {
  TheHooks().check = check;
  TheHooks().off = off;
}

void ReturnFromRewrite(M68K& m) {
  // the stack lies in work RAM: the return address read there directly
  const uint32_t sp = m.a[7] & 0xFFFFFF;
  // The upper bound leaves room for all four bytes of the address below the end of RAM. An odd or
  // outside stack pointer takes the bus read instead.
  if (m.ram && sp >= 0xFF0000 && sp <= 0xFFFFFC && (sp & 1) == 0) {
    const uint8_t* at = m.ram + (sp & 0xFFFF);
    m.pc = uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
  } else {
    m.pc = m.Read(m.a[7], 2);
  }
  m.a[7] += 4;
  m.cycles += 16;  // rts
}

// The return address is popped after the rewrite has run, so a rewrite must leave A7 as it found
// it. With no charge given, a call costs 100 cycles plus 16 for the return, on top of what the
// rewrite adds itself.
void CallRewrite(M68K& m, const Hook& entry) {
  entry.rewrite(m);
  m.cycles += entry.charge ? entry.charge : 100;
  ReturnFromRewrite(m);
}

// False tells the caller to execute the code at the address itself; true means the call has been
// dealt with. Hooks and rewrites are both passed over while game_routine is raised, so that the
// comparison runs the game's own code.
bool RunHook(M68K& m, uint32_t address) {
  HookRegistry& hooks = TheHooks();
  if ((address & 1) || (address >> 1) >= hooks.index.size()) return false;
  unsigned position = hooks.index[address >> 1];
  if (position == 0 || hooks.game_routine > 0) return false;
  Hook& entry = hooks.table[position - 1];
  if (entry.hook) return entry.hook(m);
  if (!entry.rewrite || hooks.off || Skipped(entry.name) || (entry.condition && !entry.condition(m))) return false;
  // A rewrite reached from within a checked one runs unchecked, because the check's memory copies
  // are shared and a nested check would overwrite them.
  if (hooks.check && hooks.rewrite == 0) {
    CheckRewrite(m, entry);
    return true;
  }
  CallRewrite(m, entry);
  if (m.wait_cycles != 0 && !m.waiting) {
    // idle at the return point; translated code stops at its next block start
    m.wait_pc = m.pc;
    // M68K::Run spends the wait only while both pc and A7 match, so an interrupt handler runs
    // normally and the wait goes on after it returns.
    m.wait_sp = m.a[7];
    m.waiting = 1;
    m.limit = 0;
  }
  return true;
}

// Only notes the wait; RunHook starts the idling once the rewrite has returned. The flag byte is
// set to 1 here and cleared when the cycles are used up; address 0 means no flag.
void Wait(M68K& m, uint64_t cycles, uint32_t flag_address) {
  m.wait_cycles = cycles;
  m.wait_flag = flag_address;
  if (flag_address != 0) m.ram[flag_address & 0xFFFF] = 1;
}

}  // namespace kbx2recomp
