// Each form from each starting state in three run modes. The machines are
// built once per mode and put back into the starting state before each run.
#include <cstdio>
#include <cstring>

#include "core/runtime/runtime.h"
#include "tests/recomp/harness.h"
#include "tools/recomp_forms/forms.h"

namespace kbx2recomp::recompforms {

namespace {

using recomptest::Differences;
using recomptest::M68KMachine;
using recomptest::Z80Machine;

// long enough for every form that ends (LDIR over 16 bytes, a shift by 63);
// a form that loops runs into it
constexpr uint64_t kBudget = 20000;

constexpr uint32_t kData[8] = {3, 0x80000000, 0xFFFF, 0x12345678, 0xFFFFFFFF, 0, 0x7FFF, 0x10001};
constexpr uint32_t kSupervisorStack = 0xFFFE00, kUserStack = 0xFFFD00;

// the 68000's starting states: supervisor with every flag clear, user with
// x, n, z and c set (every condition is true in one of them, false in the
// other), each stack pointer in work RAM
struct M68KState {
  uint8_t s, mask, ccr;
};
constexpr M68KState kM68KStates[2] = {{1, 7, 0x00}, {0, 0, 0x1D}};

void Start(M68KMachine& machine, const M68K& built, const uint8_t* ram, uint32_t pc, const M68KState& state) {
  machine.cpu = built;  // as the machine was built, pointers included
  machine.bus.log.clear();
  std::memcpy(machine.bus.ram, ram, sizeof machine.bus.ram);
  M68K& m = machine.cpu;
  for (int i = 0; i < 8; i++) m.d[i] = kData[i];
  m.a[0] = 0x800000;  // the device: every access through A0 is logged
  for (int i = 1; i < 7; i++) m.a[i] = 0xFF8000 + 0x100 * uint32_t(i);
  m.s = state.s;
  m.mask = state.mask;
  m.a[7] = state.s ? kSupervisorStack : kUserStack;
  m.other_sp = state.s ? kUserStack : kSupervisorStack;
  m.x = state.ccr >> 4 & 1, m.n = state.ccr >> 3 & 1, m.z = state.ccr >> 2 & 1, m.v = state.ccr >> 1 & 1, m.c = state.ccr & 1;
  m.pc = pc;
}

// The Z80's starting states: F clear, F all set, and half carry, zero and
// parity without the others.
constexpr uint8_t kZ80Flags[3] = {0x00, 0xFF, 0x54};
constexpr uint16_t kHL = 0x9000, kIX = 0x9200, kIY = 0xEFF0, kStack = 0xFD00;

void Start(Z80Machine& machine, const Z80& built, const uint8_t* memory, const Form& form, uint8_t flags) {
  machine.cpu = built;  // as the machine was built, the bus included
  machine.bus.log.clear();
  std::memcpy(machine.bus.memory, memory, sizeof machine.bus.memory);
  Z80& z = machine.cpu;
  const uint8_t registers[8] = {0x00, 0x10, 0x91, 0x00, uint8_t(kHL >> 8), uint8_t(kHL), 0, 0xD5};  // b c d e h l (hl) a
  std::memcpy(z.regs, registers, sizeof registers);
  z.f = flags;
  z.ix = kIX, z.iy = kIY, z.sp = kStack;
  for (int i = 0; i < 8; i++) z.alt[i] = uint8_t(0x11 * (i + 1));
  z.alt_f = uint8_t(~flags);
  z.im = 1;
  // a return lands on the taken landing
  machine.bus.memory[kStack] = uint8_t(form.taken);
  machine.bus.memory[kStack + 1] = uint8_t(form.taken >> 8);
  z.pc = uint16_t(form.address);
}

template <class Machine, class Mode, class StartFunction>
void CompareRun(Machine (&machines)[3], const Mode (&modes)[3], const std::string& name, Report& report, StartFunction start) {
  // interp, blocks, native
  for (int i = 0; i < 3; i++) {
    start(i);
    machines[i].cpu.Run(kBudget, modes[i]);
  }
  report.runs++;
  std::string difference = Differences(machines[1], machines[2], true);
  if (difference.empty() && machines[0].Ended() != machines[2].Ended()) difference = "ends in one mode only";
  if (difference.empty() && machines[0].Ended()) difference = Differences(machines[0], machines[2], true);
  else if (!machines[0].Ended()) report.unfinished++;
  if (!difference.empty()) report.differences.push_back(name + ": " + difference);
}

}  // namespace

Report CompareM68K(const FormProgram& program) {
  struct Machine : M68KMachine {
    using M68KMachine::M68KMachine;
    bool Ended() const { return cpu.stopped != 0; }
  };
  Machine machines[3] = {Machine(program.image, 1), Machine(program.image, 1), Machine(program.image, 1)};
  const M68K built[3] = {machines[0].cpu, machines[1].cpu, machines[2].cpu};
  static uint8_t ram[0x10000];
  for (size_t i = 0; i < sizeof ram; i += 2) ram[i] = 0x4E, ram[i + 1] = 0x4F;  // trap #15
  const M68K::Mode modes[3] = {M68K::Mode::Interp, M68K::Mode::Blocks, M68K::Mode::Native};
  Report report;
  for (const Form& form : program.forms) {
    report.forms++;
    for (const M68KState& state : kM68KStates) {
      char name[64];
      std::snprintf(name, sizeof name, "%06X %s sr %04X", form.address, form.text.c_str(),
                    unsigned(state.s << 13 | state.mask << 8 | state.ccr));
      CompareRun(machines, modes, name, report, [&](int i) { Start(machines[i], built[i], ram, form.address, state); });
    }
  }
  return report;
}

Report CompareZ80(const FormProgram& program) {
  struct Machine : Z80Machine {
    using Z80Machine::Z80Machine;
    bool Ended() const { return cpu.halted != 0; }
  };
  Machine machines[3] = {Machine(program.image, 1), Machine(program.image, 1), Machine(program.image, 1)};
  const Z80 built[3] = {machines[0].cpu, machines[1].cpu, machines[2].cpu};
  // the data: varied bytes, and a landing where HL, IX and IY point
  static uint8_t memory[0x10000];
  std::memcpy(memory, program.image.data(), program.image.size());
  for (uint32_t at = 0x8000; at < 0xF000; at++) memory[at] = uint8_t(at * 7 + (at >> 8));
  for (uint16_t at : {kHL, kIX, kIY}) memory[at] = 0xD3, memory[at + 1] = 0x40, memory[at + 2] = 0x76;
  const Z80::Mode modes[3] = {Z80::kInterp, Z80::kBlocks, Z80::kNative};
  Report report;
  for (const Form& form : program.forms) {
    report.forms++;
    for (uint8_t flags : kZ80Flags) {
      char name[64];
      std::snprintf(name, sizeof name, "%04X %s f %02X", form.address, form.text.c_str(), flags);
      CompareRun(machines, modes, name, report, [&](int i) { Start(machines[i], built[i], memory, form, flags); });
    }
  }
  return report;
}

}  // namespace kbx2recomp::recompforms
