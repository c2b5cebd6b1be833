// The 68000 interpreter against the public single-step tests: one
// instruction from a given state, then registers, status register, memory
// and cycles compared with the recorded final state.
#include <cinttypes>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "core/m68k/interpreter.h"
#include "core/m68k/m68k.h"
#include "tools/cpu_conformance/conformance.h"
#include "tools/cpu_conformance/json.h"

namespace conformance {

namespace {

using kbx2recomp::M68K;

// Flat 16 MiB memory; the addresses a test sets are cleared after it.
class TestBus final : public kbx2recomp::M68KBus {
 public:
  TestBus() : memory_(new uint8_t[1 << 24]()) {}
  uint8_t Read8(uint32_t address) override { return memory_[address & 0xFFFFFF]; }
  // Bit 0 is dropped, so a word at 0x1001 is read from 0x1000, high byte first. The top even
  // address is 0xFFFFFE, which keeps address + 1 inside the array.
  uint16_t Read16(uint32_t address) override {
    address &= 0xFFFFFE;
    return uint16_t(memory_[address] << 8 | memory_[address + 1]);
  }
  void Write8(uint32_t address, uint8_t value) override { Set(address, value); }
  void Write16(uint32_t address, uint16_t value) override {
    Set(address & 0xFFFFFE, uint8_t(value >> 8));
    Set((address & 0xFFFFFE) + 1, uint8_t(value));
  }
  uint16_t Fetch16(uint32_t address) override { return Read16(address); }
  void InterruptAck(uint32_t level) override {}

  // Test setup and the interpreter's own writes both pass through here, so touched_ names every
  // byte that may be nonzero. An address may be listed twice.
  void Set(uint32_t address, uint8_t value) {
    address &= 0xFFFFFF;
    memory_[address] = value;
    touched_.push_back(address);
  }
  uint8_t Get(uint32_t address) const { return memory_[address & 0xFFFFFF]; }
  // Zeroing only the touched bytes costs a few stores per test instead of 16 MiB.
  void Clear() {
    for (uint32_t address : touched_) memory_[address] = 0;
    touched_.clear();
  }

 private:
  std::unique_ptr<uint8_t[]> memory_;
  std::vector<uint32_t> touched_;
};

// Everything a test compares, as the recorded final state gives it and as
// the system's own rules may mend it.
struct State {
  // A7 is not among the seven address registers: it is compared as usp and ssp, whichever of them
  // is active.
  uint32_t d[8], a[7], usp, ssp, pc;
  uint16_t sr;
  uint64_t cycles;
};

constexpr const char* kData[8] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7"};
constexpr const char* kAddress[7] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6"};

// A key the object lacks gives 0 through the shared null value. Cycles come from outside the
// object: 0 for the initial state, the test's length for the final one.
State ReadState(const Json& json, uint64_t cycles) {
  State state{};
  for (int i = 0; i < 8; i++) state.d[i] = json[kData[i]].U32();
  for (int i = 0; i < 7; i++) state.a[i] = json[kAddress[i]].U32();
  state.usp = json["usp"].U32();
  state.ssp = json["ssp"].U32();
  state.pc = json["pc"].U32();
  state.sr = uint16_t(json["sr"].U32());
  state.cycles = cycles;
  return state;
}

// Addresses are compared on 24 bits, and a byte the test does not list is 0, just as on the
// cleared bus.
uint8_t InitialByte(const Json& test, uint32_t address) {
  for (const Json& pair : test["initial"]["ram"].items)
    if (pair[0].U32() == (address & 0xFFFFFF)) return uint8_t(pair[1].U32());
  return 0;
}

// Big-endian: bytes 00 00 14 00 give 0x1400.
uint32_t InitialLong(const Json& test, uint32_t address) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < 4; i++) value = value << 8 | InitialByte(test, address + i);
  return value;
}

// --- tests the system's 68000 does not model by design: skipped ---
struct SkipRule {
  const char* name;
  const char* why;
  std::function<bool(const Json& test, uint16_t opcode)> applies;
};

bool HasAddressError(const Json& test, uint16_t) {
  for (const Json& transaction : test["transactions"].items)
    if (transaction[0].text == "re" || transaction[0].text == "we") return true;
  return false;
}

// The handler's address is read from the initial memory, and the recorded pc runs 4 ahead of it.
// With 0x1400 stored at 0x20, a final pc of 0x1404 counts as vector 8.
bool TookVector(const Json& test, uint32_t vector) {
  return test["final"]["pc"].U32() == InitialLong(test, vector * 4) + 4;
}

// A row's index is its identity: RunTest returns -1 - index and RunM68000 counts by it. The first
// rule that applies takes the test, so one with an address error is counted there even if it also
// meets a later rule.
const SkipRule kSkipRules[] = {
    {"address error",
     "odd word and long addresses use the even address below; the chip's vector 3 is never taken",
     HasAddressError},
    {"privilege violation",
     "supervisor instructions also run in user state, so vector 8 is never taken",
     [](const Json& test, uint16_t) { return !(test["initial"]["sr"].U32() & 0x2000) && TookVector(test, 8); }},
    {"trace",
     "the trace bit is kept in the status register but never acted on (vector 9)",
     [](const Json& test, uint16_t) { return TookVector(test, 9); }},
};

// --- where the system's rules differ from the chip: the recorded final
// state is mended to the system's rule before comparing ---

struct Expected {
  State state;
  std::vector<std::pair<uint32_t, uint8_t>> ram;
};

struct Deviation {
  const char* name;
  const char* why;
  // A row applies when opcode & mask equals match: 0x82C1 & 0xF1C0 is 0x80C0, the DIVU row. The
  // rows are not exclusive; each one that matches mends in turn.
  uint16_t mask, match;  // the opcodes it concerns
  void (*mend)(Expected& expected, const State& initial, uint16_t opcode, const Json& test);
};

constexpr uint16_t kV = 0x02, kZ = 0x04, kN = 0x08, kC = 0x01;

int EaOf(uint16_t opcode) { return kbx2recomp::m68k::EaIndex(opcode); }
bool IsRegisterOrImmediate(uint16_t opcode) {
  int ea = EaOf(opcode);
  return ea == kbx2recomp::m68k::kDn || ea == kbx2recomp::m68k::kAn || ea == kbx2recomp::m68k::kImmediate;
}
uint32_t WordEaCycles(uint16_t opcode) { return kbx2recomp::m68k::kEaCyclesByteWord[EaOf(opcode)]; }
uint32_t Size(uint16_t opcode) { return opcode >> 6 & 3; }
// Puts the named flags back to their value before the instruction, for cases where the system's
// rule leaves them alone.
void KeepFlags(Expected& expected, const State& initial, uint16_t flags) {
  expected.state.sr = uint16_t((expected.state.sr & ~flags) | (initial.sr & flags));
}

// the long ALU forms <ea>,Dn and ADDA.L, SUBA.L with a register or
// immediate source
void LongFromRegister(Expected& expected, const State&, uint16_t opcode, const Json&) {
  // Bits 8-6 all set mean ADDA.L or SUBA.L only in groups 9 and D. In groups 8 and C the same bits
  // are DIVS and MULS, which must not lose 2 cycles here.
  bool address_form = (opcode >> 12 == 0x9 || opcode >> 12 == 0xD) && (opcode & 0x1C0) == 0x1C0;
  bool long_form = (opcode & 0x1C0) == 0x080 || address_form;
  // ADD.L D1,D0 is 0xD081: bits 8-6 are 010 and the source is a register, so a recorded 8 becomes
  // 6. A memory source already costs 6 + EA on the chip.
  if (long_form && IsRegisterOrImmediate(opcode)) expected.state.cycles -= 2;
}

// BCHG, BCLR, BSET on a data register: the table's maximum
void BitOnRegister(Expected& expected, const State&, uint16_t opcode, const Json&) {
  constexpr uint32_t kCycles[4] = {6, 8, 10, 8};
  // 0 is BTST, whose recorded time stands. Bit 8 is set when the bit number is in a register; the
  // immediate form costs 4 more, so BCLR #n,Dn is 10 + 4 = 14.
  uint32_t operation = opcode >> 6 & 3;
  if (operation != 0) expected.state.cycles = kCycles[operation] + (opcode & 0x100 ? 0 : 4);
}

// ABCD and SBCD by the system's rule: a 6 corrects the low digit when it
// overflowed, 0x60 the high digit on a decimal carry or borrow
void MendDecimal(Expected& expected, const State& initial, uint16_t opcode, const Json& test, bool add) {
  // The operands are rebuilt from the initial state, since the recorded result follows the chip's
  // rule for digits above 9.
  uint32_t x = initial.sr >> 4 & 1;
  uint32_t source, destination, destination_address = 0;
  uint32_t ry = opcode & 7, rx = opcode >> 9 & 7;
  bool memory = opcode & 8;
  if (!memory) {
    source = initial.d[ry] & 0xFF;
    destination = initial.d[rx] & 0xFF;
  } else {
    uint32_t a[8];
    for (int r = 0; r < 7; r++) a[r] = initial.a[r];
    a[7] = initial.sr & 0x2000 ? initial.ssp : initial.usp;
    // Source first, then destination: with A2 = 0x1001 as both, the source is read at 0x1000 and
    // the destination at 0x0FFF. A byte step on A7 is 2, which keeps the stack pointer even.
    a[ry] -= ry == 7 ? 2 : 1;
    uint32_t source_address = a[ry];
    a[rx] -= rx == 7 ? 2 : 1;
    destination_address = a[rx] & 0xFFFFFF;
    source = InitialByte(test, source_address);
    destination = InitialByte(test, destination_address);
  }
  int32_t value;
  bool carry;
  if (add) {
    // 0x19 + 0x28 is 0x41; the low digits make 17, so 6 is added for 0x47. 0x75 + 0x50 is 0xC5,
    // above 0x99, so 0x60 is added and the low byte 0x25 goes out with a carry.
    value = int32_t(destination + source + x);
    if ((destination & 15) + (source & 15) + x >= 10) value += 6;
    carry = value > 0x99;
    if (carry) value += 0x60;
  } else {
    // 0x20 - 0x01 is 0x1F; the low digit borrowed, so 6 comes off for 0x19. 0x10 - 0x20 is
    // negative, so 0x60 comes off and the low byte is 0x90 with a borrow.
    value = int32_t(destination) - int32_t(source) - int32_t(x);
    if ((source & 15) + x > (destination & 15)) value -= 6;
    carry = value < 0;
    if (carry) value -= 0x60;
  }
  uint8_t result = uint8_t(value);
  uint16_t sr = uint16_t(expected.state.sr & ~(kC | 0x10 | kN | kV));
  sr |= initial.sr & kV;
  if (carry) sr |= kC | 0x10;
  if (result & 0x80) sr |= kN;
  // A zero result keeps the z from before, so over a chain of bytes one nonzero result leaves z
  // clear to the end.
  if (result) sr &= ~kZ;
  else sr = uint16_t((sr & ~kZ) | (initial.sr & kZ));
  expected.state.sr = sr;
  if (!memory) {
    expected.state.d[rx] = (expected.state.d[rx] & ~0xFFu) | result;
  } else {
    for (auto& pair : expected.ram)
      if (pair.first == destination_address) pair.second = result;
  }
}

// Rows with a wide mask also catch neighbours in the same opcode group, so their mend functions
// test more opcode bits themselves.
const Deviation kDeviations[] = {
    {"ABCD", "v is left unchanged; digits above 9 follow the system's rule, not the chip's", 0xF1F0, 0xC100,
     [](Expected& e, const State& i, uint16_t opcode, const Json& test) { MendDecimal(e, i, opcode, test, true); }},
    {"SBCD", "v is left unchanged; digits above 9 follow the system's rule, not the chip's", 0xF1F0, 0x8100,
     [](Expected& e, const State& i, uint16_t opcode, const Json& test) { MendDecimal(e, i, opcode, test, false); }},
    {"NBCD", "v is left unchanged", 0xFFC0, 0x4800,
     [](Expected& e, const State& i, uint16_t, const Json&) { KeepFlags(e, i, kV); }},
    {"CHK flags and time",
     "z, v and c are untouched, n only when it traps; a trap takes the table's 40 + EA (the chip 38 or 40)",
     0xF1C0, 0x4180,
     [](Expected& e, const State& i, uint16_t opcode, const Json& test) {
       bool trapped = TookVector(test, 6);
       // On a trap n stays as recorded; without one all four flags are the initial ones.
       KeepFlags(e, i, trapped ? kZ | kV | kC : kN | kZ | kV | kC);
       if (!trapped) return;
       e.state.cycles = 40 + WordEaCycles(opcode);
       // The trap pushed the chip's flags, so the copy in memory has to follow the mended sr. The
       // final ssp points at the high byte of that word and ssp + 1 at the flags.
       for (auto& pair : e.ram)  // the stacked status register's flag byte
         if (pair.first == ((e.state.ssp + 1) & 0xFFFFFF)) pair.second = uint8_t(e.state.sr);
     }},
    {"DIVU time and overflow flags", "a fixed 140 + EA; on overflow n = 1 and z = 0", 0xF1C0, 0x80C0,
     [](Expected& e, const State&, uint16_t opcode, const Json&) {
       e.state.cycles = 140 + WordEaCycles(opcode);
       // A recorded v marks an overflow, the one case where n and z are replaced.
       if (e.state.sr & kV) e.state.sr = uint16_t((e.state.sr | kN) & ~kZ);
     }},
    {"DIVS time and overflow flags", "a fixed 158 + EA; on overflow n = 1 and z = 0", 0xF1C0, 0x81C0,
     [](Expected& e, const State&, uint16_t opcode, const Json&) {
       e.state.cycles = 158 + WordEaCycles(opcode);
       if (e.state.sr & kV) e.state.sr = uint16_t((e.state.sr | kN) & ~kZ);
     }},
    {"TRAP time", "38 (the chip 34)", 0xFFF0, 0x4E40, [](Expected& e, const State&, uint16_t, const Json&) { e.state.cycles = 38; }},
    {"ADDQ to memory", "12 + EA at every size (the chip 8 + EA for byte and word)", 0xF100, 0x5000,
     [](Expected& e, const State&, uint16_t opcode, const Json&) {
       // Size 3 in this group is Scc and DBcc, and ADDQ.L needs no change. The second test leaves
       // out the register forms.
       if (Size(opcode) < 2 && EaOf(opcode) >= 2) e.state.cycles += 4;
     }},
    {"SUBX registers", "byte and word 6 (the chip 4)", 0xF138, 0x9100,
     [](Expected& e, const State&, uint16_t opcode, const Json&) {
       // Size 3 under this mask is SUBA.L, which the row must leave alone.
       if (Size(opcode) < 2) e.state.cycles += 2;
     }},
    {"EOR to a data register", "8 or 12 as to memory (the chip 4 or 8)", 0xF138, 0xB100,
     [](Expected& e, const State&, uint16_t opcode, const Json&) {
       // Size 3 under this mask is CMPA.L, so it is left out.
       if (Size(opcode) < 3) e.state.cycles += 4;
     }},
    {"OR.L <ea>,Dn", "6 + EA also from a register or an immediate (the chip 8 + EA)", 0xF000, 0x8000, LongFromRegister},
    {"SUB.L, SUBA.L <ea>,Dn", "6 + EA also from a register or an immediate (the chip 8 + EA)", 0xF000, 0x9000, LongFromRegister},
    {"AND.L <ea>,Dn", "6 + EA also from a register or an immediate (the chip 8 + EA)", 0xF000, 0xC000, LongFromRegister},
    {"ADD.L, ADDA.L <ea>,Dn", "6 + EA also from a register or an immediate (the chip 8 + EA)", 0xF000, 0xD000, LongFromRegister},
    {"BCHG, BCLR, BSET Dn,Dn", "the table's maximum (the chip 2 less for bits 0-15)", 0xF138, 0x0100, BitOnRegister},
    {"BCHG, BCLR, BSET #,Dn", "the table's maximum + 4 (the chip 2 less for bits 0-15)", 0xFF38, 0x0800, BitOnRegister},
    {"BTST Dn,#", "4 + EA as on memory, 8 (the chip 10)", 0xF1FF, 0x013C,
     [](Expected& e, const State&, uint16_t, const Json&) { e.state.cycles -= 2; }},
    {"MOVE to -(An)", "-(An) as a destination costs as a source, 6 or 10 (the chip 4 or 8)", 0xC1C0, 0x0100,
     [](Expected& e, const State&, uint16_t opcode, const Json&) {
       // Bits 13-12 are a move's size; with both zero the opcode is a bit instruction or MOVEP
       // that happens to match.
       if (opcode & 0x3000) e.state.cycles += 2;
     }},
    {"MOVEM memory to registers", "the table's 16, 20, 22, 24 (the chip 4 less) for all but (An)+", 0xFF80, 0x4C80,
     [](Expected& e, const State&, uint16_t opcode, const Json&) {
       if (EaOf(opcode) != kbx2recomp::m68k::kPostIncrement) e.state.cycles += 4;
     }},
};

void PrintDifferences(const State& expected, const State& actual) {
  auto show = [](const char* name, uint64_t want, uint64_t got, int digits) {
    if (want != got) printf("    %s expected %0*" PRIX64 ", got %0*" PRIX64 "\n", name, digits, want, digits, got);
  };
  for (int i = 0; i < 8; i++) show(kData[i], expected.d[i], actual.d[i], 8);
  for (int i = 0; i < 7; i++) show(kAddress[i], expected.a[i], actual.a[i], 8);
  show("usp", expected.usp, actual.usp, 8);
  show("ssp", expected.ssp, actual.ssp, 8);
  show("sr", expected.sr, actual.sr, 4);
  show("pc", expected.pc, actual.pc, 8);
  if (expected.cycles != actual.cycles)
    printf("    cycles expected %" PRIu64 ", got %" PRIu64 "\n", expected.cycles, actual.cycles);
}

bool SameState(const State& a, const State& b) {
  // Compared field by field, because a memcmp of the whole struct would also take in the padding
  // after sr.
  return memcmp(a.d, b.d, sizeof(a.d)) == 0 && memcmp(a.a, b.a, sizeof(a.a)) == 0 && a.usp == b.usp &&
         a.ssp == b.ssp && a.pc == b.pc && a.sr == b.sr && a.cycles == b.cycles;
}

// Runs one test; returns 1 passed, 0 failed, -1 - n skipped by rule n.
int RunTest(const Json& test, TestBus& bus, bool show) {
  const Json& initial = test["initial"];
  // Used to choose skip rules and deviations; the instruction that runs is fetched from memory at
  // m.pc.
  uint16_t opcode = uint16_t(initial["prefetch"][0].U32());
  for (size_t rule = 0; rule < std::size(kSkipRules); rule++)
    if (kSkipRules[rule].applies(test, opcode)) return -1 - int(rule);

  // Must come before loading, or bytes left by the previous test would remain.
  bus.Clear();
  for (const Json& pair : initial["ram"].items) bus.Set(pair[0].U32(), uint8_t(pair[1].U32()));
  State start = ReadState(initial, 0);
  M68K m{};
  m.bus = &bus;
  for (int i = 0; i < 8; i++) m.d[i] = start.d[i];
  for (int i = 0; i < 7; i++) m.a[i] = start.a[i];
  bool supervisor = start.sr & 0x2000;
  // a[7] holds the stack pointer of the current mode and other_sp the one set aside.
  m.a[7] = supervisor ? start.ssp : start.usp;
  m.other_sp = supervisor ? start.usp : start.ssp;
  m.s = supervisor;
  SetStatusRegister(m, start.sr);
  // the recorded pc runs two words ahead of the instruction (prefetch)
  m.pc = start.pc - 4;

  m.instruction_cycles = 0;
  m.Execute(m.Fetch());

  State actual{};
  for (int i = 0; i < 8; i++) actual.d[i] = m.d[i];
  for (int i = 0; i < 7; i++) actual.a[i] = m.a[i];
  // The instruction may have changed mode, so the two pointers are sorted by the final m.s, not by
  // the initial one.
  actual.usp = m.s ? m.other_sp : m.a[7];
  actual.ssp = m.s ? m.a[7] : m.other_sp;
  actual.sr = StatusRegister(m);
  // STOP leaves the recorded pc at the next instruction; everything else
  // records the next instruction + 4
  actual.pc = m.stopped ? m.pc : m.pc + 4;
  actual.cycles = m.instruction_cycles;

  Expected expected{ReadState(test["final"], uint64_t(test["length"].number)), {}};
  for (const Json& pair : test["final"]["ram"].items)
    expected.ram.emplace_back(pair[0].U32() & 0xFFFFFF, uint8_t(pair[1].U32()));
  for (const Deviation& deviation : kDeviations)
    if ((opcode & deviation.mask) == deviation.match) deviation.mend(expected, start, opcode, test);

  bool same = SameState(expected.state, actual);
  int wrong_bytes = 0;
  for (const auto& [address, byte] : expected.ram)
    if (bus.Get(address) != byte) wrong_bytes++;
  if (same && wrong_bytes == 0) return 1;
  if (show) {
    printf("  failed: %s\n", test["name"].text.c_str());
    PrintDifferences(expected.state, actual);
    int shown = 0;
    for (const auto& [address, byte] : expected.ram)
      if (bus.Get(address) != byte && shown++ < 4)
        printf("    [%06X] expected %02X, got %02X\n", address, byte, bus.Get(address));
  }
  return 0;
}

}  // namespace

int RunM68000(const std::string& directory) {
  std::vector<std::string> files = ListTestFiles(directory);
  if (files.empty()) {
    fprintf(stderr, "cpu_conformance: no *.json.gz files in %s\n", directory.c_str());
    return 1;
  }
  TestBus bus;
  Tally total;
  uint64_t skipped_by_rule[std::size(kSkipRules)] = {};
  for (const std::string& path : files) {
    std::string text, error;
    Json tests;
    // A file that cannot be read or parsed ends the whole run with status 1, before any totals.
    if (!ReadMaybeGzip(path, text, error) || !ParseJson(text, tests, error)) {
      fprintf(stderr, "cpu_conformance: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    Tally tally;
    std::string name = path.substr(path.find_last_of('/') + 1);
    printf("%s\n", name.c_str());
    for (const Json& test : tests.items) {
      // tally.failed is read before this test is counted, so the first three failures are shown in
      // full.
      int result = RunTest(test, bus, tally.failed < uint64_t(kFailuresShownPerFile));
      if (result > 0) {
        tally.passed++;
      } else if (result == 0) {
        tally.failed++;
      } else {
        tally.skipped++;
        // Undoes RunTest's coding: -2 is rule 1, the privilege violation.
        skipped_by_rule[-1 - result]++;
      }
    }
    tally.Print("  ");
    total.Add(tally);
  }
  printf("skipped:");
  for (size_t rule = 0; rule < std::size(kSkipRules); rule++)
    printf("%s %llu %s", rule ? "," : "", (unsigned long long)skipped_by_rule[rule], kSkipRules[rule].name);
  printf("\n");
  total.Print("total: ");
  return total.failed == 0 ? 0 : 1;
}

}  // namespace conformance
