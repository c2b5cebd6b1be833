// The Z80 interpreter against the single-step tests: one instruction per
// test from the test's initial state, then registers, flags, memory, port
// writes and T-states compared with the final state.
#include <cstring>
#include <string>
#include <vector>

#include "core/z80/z80.h"
#include "tools/cpu_conformance/conformance.h"
#include "tools/cpu_conformance/json.h"

namespace conformance {

namespace {

using kbx2recomp::Z80;

// Flat memory; IN answers from the test's port list in order.
struct TestBus final : kbx2recomp::Z80Bus {
  // Every uint16_t address lies inside the array, so no masking is needed.
  uint8_t memory[0x10000] = {};
  std::vector<uint16_t> written;                         // addresses
  std::vector<std::pair<uint16_t, uint8_t>> port_reads;  // from the test
  size_t next_read = 0;
  std::vector<uint16_t> read_ports;                      // what we asked
  std::vector<std::pair<uint16_t, uint8_t>> port_writes;

  uint8_t Read(uint16_t address) override { return memory[address]; }
  void Write(uint16_t address, uint8_t value) override {
    memory[address] = value;
    written.push_back(address);
  }
  // Answers by position, whatever the port: RunTest compares the ports asked for afterwards. Once
  // the list is used up the answer is 0xFF, and the count of reads no longer agrees.
  uint8_t PortIn(uint16_t port) override {
    read_ports.push_back(port);
    return next_read < port_reads.size() ? port_reads[next_read++].second : 0xFF;
  }
  void PortOut(uint16_t port, uint8_t value) override { port_writes.push_back({port, value}); }
  bool IsBankRegister(uint16_t) override { return false; }
  uint8_t Bank() override { return 0; }
  void SetBank(uint8_t) override {}
};

// Where the system deliberately differs from the chip. Each row names the
// instructions (by the file's opcode bytes), the flag bits it leaves open
// and what it compares by the system's own rule instead of the chip's.
enum class Rule {
  kNone,
  kFlagsFromA,     // flag bits 5 and 3 are A's
  kBlockIo,        // N set, C kept
  kWhenRepeating,  // the mask applies only when the instruction runs again
  kExtraRefresh,   // r counts one more
  kEightBitRefresh,  // r carries into bit 7; LD A,R reads all eight bits
};

struct Deviation {
  std::vector<std::string> files;  // opcode bytes as in the file names
  // Bits set here are left out of the comparison of f; under kWhenRepeating only for tests in
  // which the instruction repeats.
  uint8_t open_flags;
  Rule rule;
  const char* reason;
};

// Rows add up when a file is named in several: "ed b2" takes both kBlockIo and kWhenRepeating, so
// up to four flag bits are open.
const std::vector<Deviation>& Deviations() {
  static const std::vector<Deviation> table = {
      {{""}, 0, Rule::kEightBitRefresh,
       "r: all eight bits count, so the chip's count of opcode fetches is added with a carry into bit 7"},
      {{"37", "3f", "dd 37", "dd 3f", "fd 37", "fd 3f"}, 0, Rule::kFlagsFromA,
       "scf/ccf: no Q latch is kept, so flag bits 5 and 3 come from A alone"},
      {{"cb 46", "cb 4e", "cb 56", "cb 5e", "cb 66", "cb 6e", "cb 76", "cb 7e"}, Z80::kFlagY | Z80::kFlagX,
       Rule::kNone, "bit n,(hl): no hidden address latch (MEMPTR), so flag bits 5 and 3 are left open"},
      {{"ed a2", "ed a3", "ed aa", "ed ab", "ed b2", "ed b3", "ed ba", "ed bb"}, Z80::kFlagH | Z80::kFlagP,
       Rule::kBlockIo, "ini/outi/ind/outd and repeats: simplified flags, N set and C kept, H and P/V left open"},
      {{"ed b0", "ed b1", "ed b2", "ed b3", "ed b8", "ed b9", "ed ba", "ed bb"},
       Z80::kFlagY | Z80::kFlagX, Rule::kWhenRepeating,
       "repeating block instructions: bits 5 and 3 follow the single step's rule, not the program counter"},
      {{"dd cb __", "fd cb __"}, 0, Rule::kExtraRefresh,
       "dd cb d op / fd cb d op: the byte after cb counts in r like an opcode fetch (three in all)"},
  };
  return table;
}

// A prefix test from the first character: "dd cb __" matches "dd cb __ 06", while "cb 46" does not
// match "dd cb __ 46". Case counts: the table's file stems are in lower case, the test names
// RunTest looks for in upper case.
bool Matches(const std::string& stem, const std::string& file) { return stem.compare(0, file.size(), file) == 0; }

// The rows for one file folded together, worked out once and used for each of its tests.
struct Expectation {
  uint8_t open_flags = 0;
  bool flags_from_a = false, block_io = false, extra_refresh = false, eight_bit_refresh = false;
  uint8_t open_when_repeating = 0;
};

Expectation ExpectationFor(const std::string& stem) {
  Expectation e;
  for (const Deviation& row : Deviations()) {
    bool hit = false;
    for (const std::string& file : row.files) hit |= Matches(stem, file);
    if (!hit) continue;
    switch (row.rule) {
      // continue goes on to the next row and skips the merge below, since these bits may be opened
      // only once a test's final pc is known.
      case Rule::kWhenRepeating: e.open_when_repeating |= row.open_flags; continue;
      case Rule::kFlagsFromA: e.flags_from_a = true; break;
      case Rule::kBlockIo: e.block_io = true; break;
      case Rule::kExtraRefresh: e.extra_refresh = true; break;
      case Rule::kEightBitRefresh: e.eight_bit_refresh = true; break;
      case Rule::kNone: break;
    }
    e.open_flags |= row.open_flags;
  }
  return e;
}

// Element n of an array entry such as [address, byte]; a short entry of a
// damaged file reads as 0 instead of past its end.
const Json& Item(const Json& entry, size_t n) {
  static const Json missing;
  return n < entry.items.size() ? entry.items[n] : missing;
}

void Load(Z80& z, TestBus& bus, const Json& s) {
  // The index is the register code; code 6 names no register and is passed over.
  const char* names[8] = {"b", "c", "d", "e", "h", "l", nullptr, "a"};
  for (int code = 0; code < 8; code++)
    if (names[code]) z.regs[code] = uint8_t(s[names[code]].U32());
  z.f = uint8_t(s["f"].U32());
  const char* pairs[3] = {"bc_", "de_", "hl_"};
  for (int pair = 0; pair < 3; pair++) {
    // High byte first: bc_ = 0x1234 gives alt[0] = 0x12 and alt[1] = 0x34.
    z.alt[pair * 2] = uint8_t(s[pairs[pair]].U32() >> 8);
    z.alt[pair * 2 + 1] = uint8_t(s[pairs[pair]].U32());
  }
  z.alt[Z80::kRegA] = uint8_t(s["af_"].U32() >> 8);
  z.alt_f = uint8_t(s["af_"].U32());
  z.ix = uint16_t(s["ix"].U32());
  z.iy = uint16_t(s["iy"].U32());
  z.sp = uint16_t(s["sp"].U32());
  z.pc = uint16_t(s["pc"].U32());
  z.i = uint8_t(s["i"].U32());
  z.r = uint8_t(s["r"].U32());
  z.im = uint8_t(s["im"].U32());
  z.iff1 = uint8_t(s["iff1"].U32());
  z.iff2 = uint8_t(s["iff2"].U32());
  // Stored directly and not through Write, so the list of written addresses holds the
  // instruction's writes alone.
  for (const Json& cell : s["ram"].items) bus.memory[Item(cell, 0).U32() & 0xFFFF] = uint8_t(Item(cell, 1).U32());
}

// Gathers every mismatch of a test in one line; an empty report means it passed.
struct Checker {
  std::string report;
  void Check(const char* what, uint32_t ours, uint32_t expected) {
    if (ours == expected) return;
    char line[96];
    snprintf(line, sizeof line, " %s=%X (expected %X)", what, ours, expected);
    report += line;
  }
};

// Runs one test; returns an empty text when it passes.
std::string RunTest(const Json& test, const Expectation& e) {
  // The bus outlives the test, so whatever it holds must be reset below; a new member of TestBus
  // needs a line here too.
  static TestBus bus;
  std::memset(bus.memory, 0, sizeof bus.memory);
  bus.written.clear();
  bus.port_reads.clear();
  bus.next_read = 0;
  bus.read_ports.clear();
  bus.port_writes.clear();
  std::vector<std::pair<uint16_t, uint8_t>> expected_writes;
  // One recorded list holds both directions. Entries marked "r" feed PortIn, the others are
  // compared with the writes; each list keeps its order.
  for (const Json& port : test["ports"].items) {
    std::pair<uint16_t, uint8_t> entry{uint16_t(Item(port, 0).U32()), uint8_t(Item(port, 1).U32())};
    (Item(port, 2).text == "r" ? bus.port_reads : expected_writes).push_back(entry);
  }

  Z80 z{};
  z.bus = &bus;
  const Json& initial = test["initial"];
  const Json& final = test["final"];
  Load(z, bus, initial);
  uint32_t cycles = z.Step();

  Checker c;
  // The recorded cycles array has one entry per T-state, so its length is the time.
  c.Check("cycles", cycles, uint32_t(test["cycles"].size()));

  // the chip keeps bit 7 of r and counts in the seven bits below it
  uint32_t fetches = (final["r"].U32() - initial["r"].U32()) & 0x7F;
  // The mask carries the count over the wrap: r going from 0x7F to 0x00 gives (0x00 - 0x7F) & 0x7F
  // = 1.
  if (e.extra_refresh) fetches++;
  uint32_t expected_r = final["r"].U32();
  // From 0x7F one fetch leads to 0x80 here, where the chip records 0x00. After LD R,A the recorded
  // value stands, because r was loaded and not counted up.
  if (e.eight_bit_refresh && !Matches(test["name"].text, "ED 4F"))  // LD R,A sets all eight bits
    expected_r = (initial["r"].U32() + fetches) & 0xFF;
  c.Check("r", z.r, expected_r);

  uint32_t expected_a = final["a"].U32();
  uint32_t expected_f = final["f"].U32();
  if (e.eight_bit_refresh && Matches(test["name"].text, "ED 5F")) {  // LD A,R
    // A receives the eight-bit r, so the flags that depend on its value are worked out again; P
    // and C stay as recorded.
    expected_a = expected_r;
    expected_f = (expected_f & (Z80::kFlagP | Z80::kFlagC)) | kbx2recomp::Z80SignZero(uint8_t(expected_r));
  }
  const char* names[8] = {"b", "c", "d", "e", "h", "l", nullptr, nullptr};
  // Codes 0 to 5 are compared here; a is checked apart because its expected value may have been
  // replaced above.
  for (int code = 0; code < 6; code++) c.Check(names[code], z.regs[code], final[names[code]].U32());
  c.Check("a", z.regs[Z80::kRegA], expected_a);
  c.Check("af'", uint32_t(z.alt[Z80::kRegA] << 8 | z.alt_f), final["af_"].U32());
  c.Check("bc'", uint32_t(z.alt[0] << 8 | z.alt[1]), final["bc_"].U32());
  c.Check("de'", uint32_t(z.alt[2] << 8 | z.alt[3]), final["de_"].U32());
  c.Check("hl'", uint32_t(z.alt[4] << 8 | z.alt[5]), final["hl_"].U32());
  c.Check("ix", z.ix, final["ix"].U32());
  c.Check("iy", z.iy, final["iy"].U32());
  c.Check("sp", z.sp, final["sp"].U32());
  c.Check("pc", z.pc, final["pc"].U32());
  c.Check("i", z.i, final["i"].U32());
  c.Check("im", z.im, final["im"].U32());
  c.Check("iff1", z.iff1, final["iff1"].U32());
  c.Check("iff2", z.iff2, final["iff2"].U32());
  c.Check("ei", z.ei_delay, final["ei"].U32());

  uint8_t open = e.open_flags;
  // 0x28 is bits 5 and 3: with a = 0x20, bit 5 is expected set and bit 3 clear.
  if (e.flags_from_a) expected_f = (expected_f & ~0x28u) | (expected_a & 0x28);
  // C comes from the flags before the instruction and N is forced on; H and P are left open
  // through open_flags.
  if (e.block_io)
    expected_f = (expected_f & ~uint32_t(Z80::kFlagN | Z80::kFlagC)) | Z80::kFlagN |
                 (initial["f"].U32() & Z80::kFlagC);
  // An unchanged pc means the instruction goes round again; on its last pass these bits are
  // compared.
  if (final["pc"].U32() == initial["pc"].U32()) open |= e.open_when_repeating;
  // Open bits are masked off on both sides, so they cannot cause a mismatch.
  c.Check("f", z.f & ~open, expected_f & ~open);

  for (const Json& cell : final["ram"].items) {
    uint16_t address = uint16_t(Item(cell, 0).U32());
    std::string what = "ram[" + std::to_string(address) + "]";
    c.Check(what.c_str(), bus.memory[address], Item(cell, 1).U32());
  }
  // Each address the instruction wrote must be in the final list. 0x10000 is no 16-bit address, so
  // this Check always adds to the report.
  for (uint16_t address : bus.written) {
    bool listed = false;
    for (const Json& cell : final["ram"].items) listed |= Item(cell, 0).U32() == address;
    if (!listed) c.Check("unlisted write at", address, 0x10000);
  }
  // The counts are compared first; the loop then stops at the shorter list, so a surplus on either
  // side shows up as a count.
  c.Check("port writes", uint32_t(bus.port_writes.size()), uint32_t(expected_writes.size()));
  for (size_t n = 0; n < bus.port_writes.size() && n < expected_writes.size(); n++) {
    c.Check("out port", bus.port_writes[n].first, expected_writes[n].first);
    c.Check("out value", bus.port_writes[n].second, expected_writes[n].second);
  }
  c.Check("port reads", uint32_t(bus.read_ports.size()), uint32_t(bus.port_reads.size()));
  for (size_t n = 0; n < bus.read_ports.size() && n < bus.port_reads.size(); n++)
    c.Check("in port", bus.read_ports[n], bus.port_reads[n].first);
  return c.report;
}

// "dd cb __ 06" from ".../dd cb __ 06.json.gz"
std::string Stem(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Cuts the eight characters of ".json.gz", which ListTestFiles guarantees; a shorter name would
  // make the length wrap.
  return name.substr(0, name.size() - 8);
}

}  // namespace

int RunZ80(const std::string& directory) {
  std::vector<std::string> files = ListTestFiles(directory);
  if (files.empty()) {
    fprintf(stderr, "cpu_conformance: no *.json.gz files in %s\n", directory.c_str());
    return 1;
  }
  printf("deliberate differences from the chip:\n");
  for (const Deviation& row : Deviations()) printf("  %s\n", row.reason);
  Tally total;
  for (const std::string& path : files) {
    std::string text, error;
    Json tests;
    Tally tally;
    std::string stem = Stem(path);
    if (!ReadMaybeGzip(path, text, error) || !ParseJson(text, tests, error)) {
      printf("%s: %s\n", stem.c_str(), error.c_str());
      // An unreadable file counts as one failure and the run goes on, ending with status 1.
      tally.failed++;
      total.Add(tally);
      continue;
    }
    Expectation expectation = ExpectationFor(stem);
    int shown = 0;
    for (const Json& test : tests.items) {
      std::string failure = RunTest(test, expectation);
      if (failure.empty()) {
        tally.passed++;
        continue;
      }
      tally.failed++;
      if (shown++ < kFailuresShownPerFile) printf("  FAIL %s:%s\n", test["name"].text.c_str(), failure.c_str());
    }
    tally.Print((stem + ": ").c_str());
    total.Add(tally);
  }
  total.Print("total: ");
  return total.failed == 0 ? 0 : 1;
}

}  // namespace conformance
