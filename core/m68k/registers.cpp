// Reset, exception processing, the status register, the stack and flag
// functions that translated code shares with the interpreter, the watch
// report and the state section.
#include <cstdio>

#include "core/m68k/flags.h"
#include "core/m68k/m68k.h"

namespace kbx2recomp {

namespace {

constexpr uint32_t kStateTag = MakeTag("M68K");

// watch lines left for the whole run, shared by every write
int watch_allowance = 2000;

// Turns a run-time size into the template argument of the flag functions; 2 and everything above
// it run as long.
template <typename Function>
uint32_t BySize(uint32_t size, Function function) {
  if (size == 0) return function.template operator()<0>();
  if (size == 1) return function.template operator()<1>();
  return function.template operator()<2>();
}

}  // namespace

// A soft reset keeps D0-D7, A0-A6 and irq_level; a hard one clears them. A7 and pc come from the
// vectors in both cases.
void M68K::Reset(bool hard) {
  if (hard) {
    irq_level = 0;
    for (int i = 0; i < 8; i++) d[i] = a[i] = 0;
  }
  // the reset vectors are read as instructions see memory
  a[7] = uint32_t(bus->Fetch16(0)) << 16 | bus->Fetch16(2);
  other_sp = 0;
  pc = uint32_t(bus->Fetch16(4)) << 16 | bus->Fetch16(6);
  c = v = z = n = x = 0;
  s = 1;
  t = 0;
  mask = 7;
  stopped = 0;
  depth = 0;
}

void M68K::Exception(uint32_t vector, uint32_t return_pc, int level) {
  // Taken before s, t and mask change, so the word pushed below describes the interrupted state.
  uint16_t sr = StatusRegister(*this);
  // a[7] is the active stack pointer, so entry from user mode swaps it with other_sp before the
  // pushes and the frame lands on the supervisor stack. From supervisor mode there is nothing to
  // swap.
  if (!s) {
    uint32_t user = a[7];
    a[7] = other_sp;
    other_sp = user;
    s = 1;
  }
  t = 0;
  // A negative level leaves the interrupt mask as it was.
  if (level >= 0) mask = uint8_t(level);
  Push32(*this, return_pc);
  // Pushed last so that it lies at the lower address, under the return pc, where a return from
  // exception reads it first.
  Push16(sr);
  // vectors are data reads, unlike the reset vectors
  uint32_t high = bus->Read16((vector * 4) & 0xFFFFFC);
  // Vector 5, for example, has its high word at 0x14 and its low word at 0x16.
  pc = high << 16 | bus->Read16((vector * 4 + 2) & 0xFFFFFE);
  jumped = 1;
}

// The order of the calls is the layout of the section, for saving and loading alike, so moving a
// line changes the format.
void M68K::Serialize(Archive& archive) {
  SerializeTag(archive, kStateTag);
  SerializeField(archive, d);
  SerializeField(archive, a);
  SerializeField(archive, other_sp);
  SerializeField(archive, pc);
  SerializeField(archive, c);
  SerializeField(archive, v);
  SerializeField(archive, z);
  SerializeField(archive, n);
  SerializeField(archive, x);
  SerializeField(archive, s);
  SerializeField(archive, t);
  SerializeField(archive, mask);
  SerializeField(archive, stopped);
  SerializeField(archive, irq_level);
  SerializeField(archive, cycles);
  SerializeField(archive, wait_cycles);
  SerializeField(archive, wait_pc);
  SerializeField(archive, wait_sp);
  SerializeField(archive, wait_flag);
  SerializeField(archive, waiting);
}

void ReportWatchedWrite(M68K& m, uint32_t address, uint32_t bytes, uint32_t value) {
  if (watch_allowance <= 0) return;
  watch_allowance--;
  // The width is two hex digits for each byte written, so a word write of 5 shows as 0005.
  fprintf(stderr, "watch: %06X writes %0*X to %06X (cycle %llu)\n", m.instruction_pc, int(bytes * 2), value,
          address, (unsigned long long)m.cycles);
}

uint16_t StatusRegister(const M68K& m) {
  // Each flag must be 0 or 1, or it spills into its neighbours. Supervisor mode with mask 7 and Z
  // set gives 0x2000 + 0x700 + 4 = 0x2704.
  return uint16_t(m.c | m.v << 1 | m.z << 2 | m.n << 3 | m.x << 4 | (m.mask & 7) << 8 | m.s << 13 | m.t << 15);
}

void SetStatusRegister(M68K& m, uint16_t value) {
  m.c = value & 1;
  m.v = value >> 1 & 1;
  m.z = value >> 2 & 1;
  m.n = value >> 3 & 1;
  m.x = value >> 4 & 1;
  m.mask = value >> 8 & 7;
  m.t = value >> 15 & 1;
  uint8_t supervisor = value >> 13 & 1;
  // The stack pointers trade places only when s really changes; writing the same s again must
  // leave A7 alone.
  if (supervisor != m.s) {
    uint32_t other = m.other_sp;
    m.other_sp = m.a[7];
    m.a[7] = other;
    m.s = supervisor;
  }
}

void Push32(M68K& m, uint32_t value) { Push32<M68KBus>(m, value); }

uint32_t Pop32(M68K& m) { return Pop32<M68KBus>(m); }

uint32_t AddFlags(M68K& m, uint32_t destination, uint32_t source, uint32_t size, bool with_x, bool keep_z) {
  return BySize(size, [&]<int Size>() {
    if (with_x) return keep_z ? m68k::Add<Size, true, true>(m, destination, source)
                              : m68k::Add<Size, true, false>(m, destination, source);
    return keep_z ? m68k::Add<Size, false, true>(m, destination, source) : m68k::Add<Size>(m, destination, source);
  });
}

uint32_t SubtractFlags(M68K& m, uint32_t destination, uint32_t source, uint32_t size, bool with_x, bool keep_z,
                       bool set_x) {
  return BySize(size, [&]<int Size>() {
    uint8_t old_x = m.x;
    uint32_t result = with_x ? (keep_z ? m68k::Subtract<Size, true, true>(m, destination, source)
                                       : m68k::Subtract<Size, true, false>(m, destination, source))
                             : (keep_z ? m68k::Subtract<Size, false, true>(m, destination, source)
                                       : m68k::Subtract<Size>(m, destination, source));
    // Puts back the X from before the subtraction, as compares need: they set the other flags and
    // leave X alone.
    if (!set_x) m.x = old_x;
    return result;
  });
}

uint32_t ShiftFlags(M68K& m, uint32_t kind, bool left, uint32_t value, uint32_t count, uint32_t size) {
  // The count is taken modulo 64, as the 68000 takes a count from a register: 65 shifts by 1.
  return BySize(size, [&]<int Size>() { return m68k::Shift<Size>(m, kind & 3, left, value, count & 63); });
}

bool TestCondition(const M68K& m, uint32_t condition) { return m68k::Condition(m, condition); }

}  // namespace kbx2recomp
