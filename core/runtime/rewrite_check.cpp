// The rewrite check: every call of a rewrite also runs the game's own routine
// from the same state, and the two results are compared. The game's results
// stand; the rewrite's are only looked at.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/runtime/internal.h"

namespace kbx2recomp {

namespace {

constexpr uint32_t kRamSize = 0x10000;
constexpr int kPrintedBytes = 8;    // byte items in one difference line
constexpr uint64_t kPrintedCalls = 5;  // difference lines per rewrite
constexpr uint32_t kStackSlack = 0x200;  // the game's routine leaves its locals below A7

// The before copies rewind memory for the second run; the after copies keep the rewrite's results
// while the game's routine overwrites the live memory.
struct Copies {
  std::vector<uint8_t> ram_before, ram_after, video_before, video_after;
};

// Made once and reused by every checked call.
Copies& TheCopies() {
  // The video copies start empty and get their size from the first check that compares video RAM.
  static Copies copies{std::vector<uint8_t>(kRamSize), std::vector<uint8_t>(kRamSize), {}, {}};
  return copies;
}

struct Registers {
  uint32_t d[8], a[8], other_sp, pc;
  uint8_t c, v, z, n, x, s, t, mask;
  uint64_t cycles;
};

Registers Save(const M68K& m) {
  Registers r;
  std::memcpy(r.d, m.d, sizeof r.d);
  std::memcpy(r.a, m.a, sizeof r.a);
  r.other_sp = m.other_sp;
  r.pc = m.pc;
  r.c = m.c, r.v = m.v, r.z = m.z, r.n = m.n, r.x = m.x;
  r.s = m.s, r.t = m.t, r.mask = m.mask;
  r.cycles = m.cycles;
  return r;
}

void Restore(M68K& m, const Registers& r) {
  // the status bits go through the status register's rules first, so the
  // stack pointers restored after them stand as saved
  uint16_t sr = r.c | r.v << 1 | r.z << 2 | r.n << 3 | r.x << 4 | r.mask << 8 | r.s << 13 | r.t << 15;
  // With c, z and s set and a mask of 3, the value passed is 0x2305.
  SetStatusRegister(m, sr);
  std::memcpy(m.d, r.d, sizeof r.d);
  std::memcpy(m.a, r.a, sizeof r.a);
  m.other_sp = r.other_sp;
  m.pc = r.pc;
  m.cycles = r.cycles;
}

// Covers only the five condition flags, so a difference in the interrupt mask or the supervisor
// bit is not reported. X and C alone give 0x11.
uint32_t PackedFlags(const M68K& m) { return m.x << 4 | m.n << 3 | m.z << 2 | m.v << 1 | m.c; }

void AppendF(std::string& text, const char* format, auto... values) {
  // Room for one item, not the whole line; snprintf would cut a longer one at 95 characters.
  char item[96];
  std::snprintf(item, sizeof item, format, values...);
  text += item;
}

bool Scratch(const HookRegistry& hooks, uint32_t offset) {
  for (auto [start, end] : hooks.scratch)
    if (offset >= start && offset < end) return true;
  return false;
}

// The count goes on past the printed limit, which is how CheckRewrite knows to end the line with
// an ellipsis.
struct ByteItems {
  std::string& text;
  int count = 0;

  void Add(uint32_t address, uint8_t rewrite, uint8_t game, uint8_t was) {
    if (count++ < kPrintedBytes)
      AppendF(text, " [%06X] %02X (the game's: %02X, was %02X)", address, rewrite, game, was);
  }
};

}  // namespace

// Runs the rewrite, keeps its results aside, rewinds, then interprets the game's routine and
// compares. A7 must point at the return address on entry, since both runs return through it. The
// machine is left with the game's registers, memory and cycles.
void CheckRewrite(M68K& m, Hook& entry) {
  HookRegistry& hooks = TheHooks();
  Copies& copies = TheCopies();
  // Without the mask bit, or on a machine without video RAM, video memory is neither rewound nor
  // compared.
  bool video = (entry.mask & kMaskVideo) && m.video_ram && m.video_ram_size;
  if (video && copies.video_before.size() != m.video_ram_size) {
    copies.video_before.resize(m.video_ram_size);
    copies.video_after.resize(m.video_ram_size);
  }

  // the state before, and the rewrite's run with its wait spent at once
  m.pc = entry.address;
  const Registers before = Save(m);
  std::memcpy(copies.ram_before.data(), m.ram, kRamSize);
  if (video) std::memcpy(copies.video_before.data(), m.video_ram, m.video_ram_size);
  // Raised so that rewrites called from this one run plainly instead of starting a check of their
  // own.
  hooks.rewrite++;
  CallRewrite(m, entry);
  // The run loop gets no chance to count the wait down here, so its cycles are added and its flag
  // cleared at once. This must precede the saves below, so that time and RAM are compared as they
  // stand after the wait.
  if (m.wait_cycles != 0) {
    m.cycles += m.wait_cycles;
    if (m.wait_flag != 0) m.ram[m.wait_flag & 0xFFFF] = 0;
    m.wait_cycles = 0;
    m.wait_flag = 0;
    m.waiting = 0;
  }
  hooks.rewrite--;
  const Registers rewrite = Save(m);
  const uint32_t rewrite_flags = PackedFlags(m);
  std::memcpy(copies.ram_after.data(), m.ram, kRamSize);

  // back to the state before, and the game's own routine to its return
  Restore(m, before);
  std::memcpy(m.ram, copies.ram_before.data(), kRamSize);
  if (video) {
    std::memcpy(copies.video_after.data(), m.video_ram, m.video_ram_size);
    std::memcpy(m.video_ram, copies.video_before.data(), m.video_ram_size);
  }
  // While this is raised RunHook declines every address; otherwise the interpreted routine could
  // be replaced by rewrites and the comparison would lose its meaning.
  hooks.game_routine++;
  m.RunToReturn();
  hooks.game_routine--;

  std::string text;
  // Mask bits 0 to 7 excuse d0 to d7 and bits 8 to 14 excuse a0 to a6, so 0x0102 ignores d1 and
  // a0. A7 is compared whatever the mask says, as a wrong stack pointer would break the caller.
  for (int i = 0; i < 8; i++)
    if (rewrite.d[i] != m.d[i] && !(entry.mask >> i & 1))
      AppendF(text, " d%d %08X (the game's: %08X)", i, rewrite.d[i], m.d[i]);
  for (int i = 0; i < 8; i++)
    if (rewrite.a[i] != m.a[i] && (i == 7 || !(entry.mask >> (8 + i) & 1)))
      AppendF(text, " a%d %08X (the game's: %08X)", i, rewrite.a[i], m.a[i]);
  if (rewrite.pc != m.pc) AppendF(text, " pc %06X (the game's: %06X)", rewrite.pc, m.pc);
  if (!(entry.mask & kMaskFlags) && rewrite_flags != PackedFlags(m))
    AppendF(text, " flags %02X (the game's: %02X)", rewrite_flags, PackedFlags(m));
  ByteItems bytes{text};
  // A7 has already moved past the return address, so the bytes just below it are dead stack. With
  // A7 at 0xFFF000, offsets 0xEE00 to 0xEFFF are ignored. Clamping at 0 keeps the subtraction from
  // wrapping.
  const uint32_t stack_top = m.a[7] & 0xFFFF;
  const uint32_t stack_bottom = stack_top > kStackSlack ? stack_top - kStackSlack : 0;
  for (uint32_t offset = 0; offset < kRamSize; offset++) {
    if (copies.ram_after[offset] == m.ram[offset]) continue;
    if ((offset >= stack_bottom && offset < stack_top) || Scratch(hooks, offset)) continue;
    bytes.Add(0xFF0000 + offset, copies.ram_after[offset], m.ram[offset], copies.ram_before[offset]);
  }
  // Neither the stack allowance nor the scratch ranges apply to video RAM: each differing byte
  // counts.
  if (video) {
    for (uint32_t offset = 0; offset < m.video_ram_size; offset++)
      if (copies.video_after[offset] != m.video_ram[offset])
        bytes.Add(0x900000 + offset, copies.video_after[offset], m.video_ram[offset], copies.video_before[offset]);
  }

  entry.calls++;
  // Both runs began at the same cycle count, so the difference of the totals is that of the runs.
  // If the game's took 1000 and the rewrite 900 this is 100; a rewrite charged 1200 gives -200.
  const int64_t short_by = int64_t(m.cycles - rewrite.cycles);
  entry.least = std::min(entry.least, short_by);
  entry.most = std::max(entry.most, short_by);
  entry.total += short_by;
  // Timing alone never makes a call differ; it only feeds the cycle figures of the report.
  if (!text.empty()) {
    entry.differed++;
    if (entry.differed <= kPrintedCalls)
      std::fprintf(stderr, "rewrite %s (%06X), call %" PRIu64 ", differs:%s%s\n", entry.name, entry.address,
                   entry.calls, text.c_str(), bytes.count > kPrintedBytes ? " ..." : "");
  }
}

// True also when there was nothing to check; false as soon as one rewrite has differed in a call.
bool ReportRewrites() {
  const HookRegistry& hooks = TheHooks();
  if (hooks.table.empty() || !hooks.check) return true;
  bool same = true;
  for (const Hook& entry : hooks.table) {
    if (!entry.rewrite) continue;
    std::fprintf(stderr, "rewrite %-24s %10llu calls, %llu differed", entry.name,
                 (unsigned long long)entry.calls, (unsigned long long)entry.differed);
    // A rewrite that was never called still has the extreme starting values in least and most, and
    // its average would divide by zero.
    if (entry.calls != 0)
      std::fprintf(stderr, "; cycles short by %lld to %lld, %lld on average", (long long)entry.least,
                   (long long)entry.most, (long long)(entry.total / int64_t(entry.calls)));
    std::fputc('\n', stderr);
    if (entry.differed) same = false;
  }
  return same;
}

}  // namespace kbx2recomp
