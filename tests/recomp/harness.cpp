/*
 * Builds small 68000 and Z80 machines around a program image and compares two of them after they
 * have run in different modes. Each bus serves memory itself and writes each access to its device
 * range to a log with the cycle it happened on; device reads mostly return the cycle counter, so a
 * timing slip also reaches the registers. A test constructs two machines from one image, runs both
 * to the same targets, directly or through RunSlice, and asks Differences for the first mismatch,
 * where an empty string means none. File helpers load images and write sorted address lists.
 */
#include "tests/recomp/harness.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kbx2recomp::recomptest {

namespace {

bool IsDevice(uint32_t address) { return (address & 0xFFFF00) == 0x800000; }

}  // namespace

// ---- 68000

uint8_t M68KTestBus::Read8(uint32_t address) {
  // A byte read goes through the word read, so on a device it logs the even address and the whole
  // word: reading 0x800011 logs 0x800010 and returns the low byte of rounds.
  uint16_t word = Read16(address & 0xFFFFFE);
  return uint8_t(address & 1 ? word : word >> 8);
}

uint16_t M68KTestBus::Read16(uint32_t address) {
  if (address >= 0xFF0000) return uint16_t(ram[address & 0xFFFF] << 8 | ram[(address & 0xFFFF) + 1]);
  // The whole word must lie inside the image; past its end, addresses outside the device range
  // read as 0xFFFF.
  if (address + 2 <= program.size()) return uint16_t(program[address] << 8 | program[address + 1]);
  if (!IsDevice(address)) return 0xFFFF;
  // Apart from the fixed rounds register, the value is the low 16 bits of the clock, so two runs
  // must reach this read on the same cycle to go on alike.
  uint16_t value = address == 0x800010 ? rounds : uint16_t(cpu->cycles);
  log.push_back({cpu->cycles, address, value, 'r'});
  return value;
}

void M68KTestBus::Write8(uint32_t address, uint8_t value) {
  // Writes to the program image or to unmapped addresses are dropped without a log entry.
  if (address >= 0xFF0000) ram[address & 0xFFFF] = value;
  else if (IsDevice(address)) log.push_back({cpu->cycles, address, value, 'w'});
}

void M68KTestBus::Write16(uint32_t address, uint16_t value) {
  if (address >= 0xFF0000) {
    ram[address & 0xFFFF] = uint8_t(value >> 8);
    ram[(address & 0xFFFF) + 1] = uint8_t(value);
  } else if (IsDevice(address)) {
    log.push_back({cpu->cycles, address, value, 'w'});
  }
}

// Unlike Read16, a fetch from the device range leaves no log entry and gives 0xFFFF.
uint16_t M68KTestBus::Fetch16(uint32_t address) {
  if (address >= 0xFF0000) return uint16_t(ram[address & 0xFFFF] << 8 | ram[(address & 0xFFFF) + 1]);
  if (address + 2 <= program.size()) return uint16_t(program[address] << 8 | program[address + 1]);
  return 0xFFFF;
}

void M68KTestBus::InterruptAck(uint32_t level) {
  // Dropping the level here makes each request count once; the log keeps the cycle of the
  // acknowledge.
  cpu->irq_level = 0;
  log.push_back({cpu->cycles, 0, level, 'i'});
}

M68KMachine::M68KMachine(const std::vector<uint8_t>& image, uint16_t rounds) {
  bus.program = image;
  bus.cpu = &cpu;
  bus.rounds = rounds;
  cpu.bus = &bus;
  cpu.ram = bus.ram;
  // These pointers lead into the bus's own copy of the image, so it must be filled first and not
  // resized afterwards.
  cpu.program = cpu.instructions = bus.program.data();
  cpu.program_size = uint32_t(bus.program.size());
  cpu.Reset(true);
}

// A period of 0 turns interrupts off. The clock is checked only between slices, and the next
// request counts from the actual cycle: with period 1000 and a slice starting at 1200, the request
// is raised at 1200 and the next is due from 2200.
void RunSlice(M68KMachine& machine, uint64_t target, M68K::Mode mode, uint64_t period) {
  if (period != 0 && machine.next_interrupt == 0) machine.next_interrupt = period;  // after the start-up
  if (period != 0 && machine.cpu.cycles >= machine.next_interrupt) {
    machine.cpu.irq_level = 2;
    machine.next_interrupt = machine.cpu.cycles + period;
  }
  machine.cpu.Run(target, mode);
}

// Returns at the first mismatch, so registers are reported ahead of the clock and the log. Without
// memory, only the log's length is compared, which spares the full comparison of log and RAM.
std::string Differences(const M68KMachine& a, const M68KMachine& b, bool memory) {
  const M68K &x = a.cpu, &y = b.cpu;
  char text[160];
  for (int i = 0; i < 8; i++) {
    if (x.d[i] != y.d[i]) return std::snprintf(text, sizeof text, "d%d %08X %08X", i, x.d[i], y.d[i]), text;
    if (x.a[i] != y.a[i]) return std::snprintf(text, sizeof text, "a%d %08X %08X", i, x.a[i], y.a[i]), text;
  }
  if (x.pc != y.pc) return std::snprintf(text, sizeof text, "pc %06X %06X", x.pc, y.pc), text;
  if (x.cycles != y.cycles)
    return std::snprintf(text, sizeof text, "cycles %llu %llu", (unsigned long long)x.cycles, (unsigned long long)y.cycles), text;
  if (StatusRegister(x) != StatusRegister(y))
    return std::snprintf(text, sizeof text, "sr %04X %04X", StatusRegister(x), StatusRegister(y)), text;
  if (x.other_sp != y.other_sp || x.stopped != y.stopped || x.irq_level != y.irq_level) return "usp, stopped or irq";
  if (a.bus.log.size() != b.bus.log.size())
    return std::snprintf(text, sizeof text, "device log %zu %zu entries", a.bus.log.size(), b.bus.log.size()), text;
  if (memory) {
    if (a.bus.log != b.bus.log) return "device log";
    if (std::memcmp(a.bus.ram, b.bus.ram, sizeof a.bus.ram) != 0) return "work ram";
  }
  return "";
}

// ---- Z80

uint8_t Z80TestBus::Read(uint16_t address) {
  // The page 0xF000 to 0xF0FF belongs to the device, so reads there bypass the memory array and
  // writes leave it unchanged.
  if ((address & 0xFF00) != 0xF000) return memory[address];
  uint8_t value = address == 0xF010 ? rounds : uint8_t(cpu->cycles);
  log.push_back({cpu->cycles, address, value, 'r'});
  return value;
}

void Z80TestBus::Write(uint16_t address, uint8_t value) {
  if ((address & 0xFF00) == 0xF000) log.push_back({cpu->cycles, address, value, 'w'});
  else memory[address] = value;
}

uint8_t Z80TestBus::PortIn(uint16_t port) {
  // Halving the clock gives cycles 100 and 101 the same value, 50, but the log entry still tells
  // them apart.
  uint8_t value = uint8_t(cpu->cycles >> 1);
  log.push_back({cpu->cycles, port, value, 'p'});
  return value;
}

void Z80TestBus::PortOut(uint16_t port, uint8_t value) { log.push_back({cpu->cycles, port, value, 'o'}); }

Z80Machine::Z80Machine(const std::vector<uint8_t>& image, uint8_t rounds) {
  // An image larger than the address space is cut off at its end.
  std::memcpy(bus.memory, image.data(), std::min(image.size(), sizeof bus.memory));
  bus.cpu = &cpu;
  bus.rounds = rounds;
  cpu.bus = &bus;
  cpu.Reset();
}

void RunSlice(Z80Machine& machine, uint64_t target, Z80::Mode mode, uint64_t period) {
  if (period != 0 && machine.next_interrupt == 0) machine.next_interrupt = period;  // after the start-up
  if (period != 0 && machine.cpu.cycles >= machine.next_interrupt) {
    machine.cpu.irq = 1;
    machine.next_interrupt = machine.cpu.cycles + period;
  }
  machine.cpu.Run(target, mode);
}

std::string Differences(const Z80Machine& a, const Z80Machine& b, bool memory) {
  const Z80 &x = a.cpu, &y = b.cpu;
  char text[160];
  // Slot 6 has no name because the Z80's register numbering uses 6 for (hl); f is compared
  // separately below.
  static const char* const kNames[8] = {"b", "c", "d", "e", "h", "l", "", "a"};
  for (int i = 0; i < 8; i++) {
    if (x.regs[i] != y.regs[i]) return std::snprintf(text, sizeof text, "%s %02X %02X", kNames[i], x.regs[i], y.regs[i]), text;
    if (x.alt[i] != y.alt[i]) return std::snprintf(text, sizeof text, "%s' %02X %02X", kNames[i], x.alt[i], y.alt[i]), text;
  }
  const struct {
    const char* name;
    unsigned a, b;
  } kFields[] = {{"f", x.f, y.f}, {"f'", x.alt_f, y.alt_f}, {"ix", x.ix, y.ix}, {"iy", x.iy, y.iy}, {"sp", x.sp, y.sp}};
  for (const auto& field : kFields)
    if (field.a != field.b) return std::snprintf(text, sizeof text, "%s %04X %04X (pc %04X %04X)", field.name, field.a, field.b, x.pc, y.pc), text;
  if (x.pc != y.pc) return std::snprintf(text, sizeof text, "pc %04X %04X", x.pc, y.pc), text;
  if (x.cycles != y.cycles)
    return std::snprintf(text, sizeof text, "cycles %llu %llu", (unsigned long long)x.cycles, (unsigned long long)y.cycles), text;
  if (x.r != y.r || x.iff1 != y.iff1 || x.iff2 != y.iff2 || x.im != y.im || x.halted != y.halted || x.irq != y.irq ||
      x.ei_delay != y.ei_delay)
    return std::snprintf(text, sizeof text, "r %02X %02X, or interrupt state", x.r, y.r), text;
  if (a.bus.log.size() != b.bus.log.size())
    return std::snprintf(text, sizeof text, "device log %zu %zu entries", a.bus.log.size(), b.bus.log.size()), text;
  if (memory) {
    if (a.bus.log != b.bus.log) return "device log";
    if (std::memcmp(a.bus.memory, b.bus.memory, sizeof a.bus.memory) != 0) return "memory";
  }
  return "";
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  // A file that cannot be opened gives an empty vector and no error, so callers must check the
  // contents.
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool WriteEntries(const std::string& path, std::vector<uint32_t> addresses, int digits) {
  std::sort(addresses.begin(), addresses.end());
  // unique removes only neighbouring duplicates, hence the sort before it: 20, 10, 20 becomes 10,
  // 20.
  addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, "# Places the game's code was seen to reach in ways the translator cannot follow\n");
  for (uint32_t address : addresses) std::fprintf(file, "%0*X\n", digits, address);
  // Buffered output may fail only when it is flushed, so the result of closing decides success.
  return std::fclose(file) == 0;
}

}  // namespace kbx2recomp::recomptest
