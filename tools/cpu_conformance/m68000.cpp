// The 68000 interpreter against the public single-step tests: one
// instruction from a given state, then registers, status register, memory
// and cycles compared with the recorded final state.
#include <cinttypes>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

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

  void Set(uint32_t address, uint8_t value) {
    address &= 0xFFFFFF;
    memory_[address] = value;
    touched_.push_back(address);
  }
  uint8_t Get(uint32_t address) const { return memory_[address & 0xFFFFFF]; }
  void Clear() {
    for (uint32_t address : touched_) memory_[address] = 0;
    touched_.clear();
  }

 private:
  std::unique_ptr<uint8_t[]> memory_;
  std::vector<uint32_t> touched_;
};

// Everything a test compares, as the recorded final state gives it and as
// the Part's rules may mend it.
struct State {
  uint32_t d[8], a[7], usp, ssp, pc;
  uint16_t sr;
  uint64_t cycles;
};

State ReadState(const Json& json, uint64_t cycles) {
  State state{};
  for (int i = 0; i < 8; i++) state.d[i] = json["d" + std::to_string(i)].U32();
  for (int i = 0; i < 7; i++) state.a[i] = json["a" + std::to_string(i)].U32();
  state.usp = json["usp"].U32();
  state.ssp = json["ssp"].U32();
  state.pc = json["pc"].U32();
  state.sr = uint16_t(json["sr"].U32());
  state.cycles = cycles;
  return state;
}

uint32_t InitialLong(const Json& test, uint32_t address) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < 4; i++)
    for (const Json& pair : test["initial"]["ram"].items)
      if (pair[0].U32() == address + i) value |= pair[1].U32() << (8 * (3 - i));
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

bool TookVector(const Json& test, uint32_t vector) {
  return test["final"]["pc"].U32() == InitialLong(test, vector * 4) + 4;
}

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
struct Deviation {
  const char* name;
  const char* why;
  bool (*applies)(uint16_t opcode);
  void (*mend)(State& expected, const State& initial, uint16_t opcode);
};

const std::vector<Deviation> kDeviations = {};

void PrintDifferences(const State& expected, const State& actual) {
  for (int i = 0; i < 8; i++)
    if (expected.d[i] != actual.d[i]) printf("    d%d expected %08X, got %08X\n", i, expected.d[i], actual.d[i]);
  for (int i = 0; i < 7; i++)
    if (expected.a[i] != actual.a[i]) printf("    a%d expected %08X, got %08X\n", i, expected.a[i], actual.a[i]);
  if (expected.usp != actual.usp) printf("    usp expected %08X, got %08X\n", expected.usp, actual.usp);
  if (expected.ssp != actual.ssp) printf("    ssp expected %08X, got %08X\n", expected.ssp, actual.ssp);
  if (expected.sr != actual.sr) printf("    sr expected %04X, got %04X\n", expected.sr, actual.sr);
  if (expected.pc != actual.pc) printf("    pc expected %08X, got %08X\n", expected.pc, actual.pc);
  if (expected.cycles != actual.cycles)
    printf("    cycles expected %" PRIu64 ", got %" PRIu64 "\n", expected.cycles, actual.cycles);
}

bool SameState(const State& a, const State& b) {
  return memcmp(a.d, b.d, sizeof(a.d)) == 0 && memcmp(a.a, b.a, sizeof(a.a)) == 0 && a.usp == b.usp &&
         a.ssp == b.ssp && a.pc == b.pc && a.sr == b.sr && a.cycles == b.cycles;
}

// Runs one test; returns 1 passed, 0 failed, -1 skipped.
int RunTest(const Json& test, TestBus& bus, bool show) {
  const Json& initial = test["initial"];
  uint16_t opcode = uint16_t(initial["prefetch"][0].U32());
  for (const SkipRule& rule : kSkipRules)
    if (rule.applies(test, opcode)) return -1;

  bus.Clear();
  for (const Json& pair : initial["ram"].items) bus.Set(pair[0].U32(), uint8_t(pair[1].U32()));
  State start = ReadState(initial, 0);
  M68K m{};
  m.bus = &bus;
  for (int i = 0; i < 8; i++) m.d[i] = start.d[i];
  for (int i = 0; i < 7; i++) m.a[i] = start.a[i];
  bool supervisor = start.sr & 0x2000;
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
  actual.usp = m.s ? m.other_sp : m.a[7];
  actual.ssp = m.s ? m.a[7] : m.other_sp;
  actual.sr = StatusRegister(m);
  // STOP leaves the recorded pc at the next instruction; everything else
  // records the next instruction + 4
  actual.pc = m.stopped ? m.pc : m.pc + 4;
  actual.cycles = m.instruction_cycles;

  State expected = ReadState(test["final"], uint64_t(test["length"].number));
  for (const Deviation& deviation : kDeviations)
    if (deviation.applies(opcode)) deviation.mend(expected, start, opcode);

  bool same = SameState(expected, actual);
  int wrong_bytes = 0;
  for (const Json& pair : test["final"]["ram"].items)
    if (bus.Get(pair[0].U32()) != pair[1].U32()) wrong_bytes++;
  if (same && wrong_bytes == 0) return 1;
  if (show) {
    printf("  %s\n", test["name"].text.c_str());
    PrintDifferences(expected, actual);
    int shown = 0;
    for (const Json& pair : test["final"]["ram"].items) {
      uint32_t address = pair[0].U32();
      if (bus.Get(address) != pair[1].U32() && shown++ < 4)
        printf("    [%06X] expected %02X, got %02X\n", address, pair[1].U32(), bus.Get(address));
    }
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
  for (const std::string& path : files) {
    std::string text, error;
    Json tests;
    if (!ReadMaybeGzip(path, text, error) || !ParseJson(text, tests, error)) {
      fprintf(stderr, "cpu_conformance: %s\n", error.c_str());
      return 1;
    }
    Tally tally;
    std::string name = path.substr(path.find_last_of('/') + 1);
    printf("%s\n", name.c_str());
    for (const Json& test : tests.items) {
      int result = RunTest(test, bus, tally.failed < uint64_t(kFailuresShownPerFile));
      if (result > 0) tally.passed++;
      else if (result == 0) tally.failed++;
      else tally.skipped++;
    }
    tally.Print("  ");
    total.Add(tally);
  }
  total.Print("total: ");
  return total.failed == 0 ? 0 : 1;
}

}  // namespace conformance
