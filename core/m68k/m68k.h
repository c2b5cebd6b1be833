// The 68000: its state record, the bus it reaches memory through, and the
// interpreter that runs one instruction at a time on that record. The
// translated routines, the run loop, hooks and calls from native code work on
// the same record, so control passes between them at any instruction boundary.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/archive.h"

namespace kbx2recomp {

// The board as the 68000 sees it. Addresses arrive cut to 24 bits; word
// accesses arrive with bit 0 clear. A long is always two word accesses, the
// high word first at the lower address.
class M68KBus {
 public:
  virtual ~M68KBus() = default;
  virtual uint8_t Read8(uint32_t address) = 0;
  virtual uint16_t Read16(uint32_t address) = 0;
  virtual void Write8(uint32_t address, uint8_t value) = 0;
  virtual void Write16(uint32_t address, uint16_t value) = 0;
  // instruction words, their extension words, pc-relative operands and the
  // reset vectors: memory as instructions see it
  virtual uint16_t Fetch16(uint32_t address) = 0;
  // an interrupt of this level has been taken (vector read, pc set)
  virtual void InterruptAck(uint32_t level) = 0;
};

// Operand sizes are passed as an index: 0 byte, 1 word, 2 long.
constexpr uint32_t kSizeBytes[3] = {1, 2, 4};
constexpr uint32_t kSizeMask[3] = {0xFF, 0xFFFF, 0xFFFFFFFF};
constexpr uint32_t kSizeSign[3] = {0x80, 0x8000, 0x80000000};

// The main processor's state. A plain record: the board builds it in place;
// the member initializers are its state as built.
struct M68K {
  // run modes of the run loop (one value for both processors)
  enum class Mode : int { Interp = 0, Blocks = 1, Native = 2, Check = 3 };

  // an effective address as located: kind and register number, address or
  // immediate value
  struct Operand {
    enum Kind : uint8_t {
      kDataRegister = 0,
      kAddressRegister = 1,
      kMemory = 2,
      kProgram = 3,  // memory read through the instruction view (pc-relative)
      kImmediate = 4,
    };
    uint8_t kind;
    uint32_t value;
  };

  uint32_t d[8] = {};
  uint32_t a[8] = {};       // a[7] is always the active stack pointer
  uint32_t other_sp = 0;    // the inactive stack pointer (usp while s is 1)
  uint32_t pc = 0;
  uint8_t c = 0, v = 0, z = 0, n = 0, x = 0;
  uint8_t s = 1;
  uint8_t t = 0;            // trace bit: kept in the status register, never acted on
  uint8_t mask = 7;
  uint8_t stopped = 0;
  uint64_t cycles = 0;
  uint64_t limit = 0;
  uint64_t wait_cycles = 0;
  uint32_t wait_pc = 0;
  uint32_t wait_sp = 0;
  uint32_t wait_flag = 0;
  uint8_t waiting = 0;
  uint32_t depth = 0;
  M68KBus* bus = nullptr;
  uint8_t* ram = nullptr;
  uint8_t* video_ram = nullptr;
  uint32_t video_ram_size = 0;
  const uint8_t* program = nullptr;
  const uint8_t* instructions = nullptr;
  uint32_t program_size = 0;
  uint8_t recording = 0;
  std::vector<uint32_t> recorded;
  uint64_t interpreted = 0;
  uint32_t watch_low = 1;   // 1..0: an empty range
  uint32_t watch_high = 0;
  uint32_t instruction_pc = 0;
  uint8_t irq_level = 0;
  uint32_t instruction_cycles = 0;
  uint8_t jumped = 0;

  // --- registers.cpp: reset, exceptions, the state section ---
  void Reset(bool hard);
  void Exception(uint32_t vector, uint32_t pc, int level);
  void Serialize(Archive& archive);

  // --- memory accesses (inline below; the watch report in registers.cpp).
  // Bus is the class of the bus the record is on: the interface by default;
  // a board whose bus is a final class of its own has the interpreter
  // compiled for that class, whose accesses then inline ---
  template <class Bus = M68KBus>
  uint32_t Read(uint32_t address, uint32_t size);
  template <class Bus = M68KBus>
  void Write(uint32_t address, uint32_t size, uint32_t value);
  uint32_t ReadProgram(uint32_t address, uint32_t size);
  uint16_t FetchWord(uint32_t address);
  uint16_t Fetch();
  uint32_t Fetch32();
  template <class Bus = M68KBus>
  void Push16(uint16_t value);
  template <class Bus = M68KBus>
  uint16_t Pop16();

  // --- operand.cpp: effective addresses ---
  Operand Locate(uint32_t mode, uint32_t reg, uint32_t size);
  uint32_t Load(const Operand& operand, uint32_t size);
  void Store(const Operand& operand, uint32_t size, uint32_t value);

  // --- execute.cpp: one instruction, refused instructions, interrupts ---
  // runs the instruction whose first word has been fetched (pc past it) and
  // adds its cycles to instruction_cycles
  void Execute(uint16_t opcode);
  void Illegal(uint16_t opcode, uint32_t address);
  bool TakeInterrupt();
  uint32_t Step();
  uint32_t Interpret(uint32_t address);
  // The run loop's passes in mode interp while nothing but the interpreter
  // acts between instructions: one instruction (counted in `interpreted`,
  // its jump recorded), and more while cycles stay below target, the
  // processor runs and no interrupt is requested.
  void InterpretUntil(uint64_t target);

  // --- core/runtime/: the run loop defines these ---
  void Run(uint64_t target, Mode mode);
  // Run compiled for the bus's own final class (core/runtime/m68k_run.h),
  // whose memory the interpreted instructions then reach without a virtual
  // call; the record's bus must be an object of that class.
  template <class Bus>
  void Run(uint64_t target, Mode mode);
  void Record(uint32_t pc);
  [[noreturn]] void RunChecked(uint64_t target);
  void CallGuest(uint32_t address);
  void RunToReturn();
};

// --- registers.cpp: status register, stack and flag functions, shared by
// the interpreter and translated code ---
uint16_t StatusRegister(const M68K& m);
void SetStatusRegister(M68K& m, uint16_t value);
void Push32(M68K& m, uint32_t value);
uint32_t Pop32(M68K& m);
uint32_t AddFlags(M68K& m, uint32_t destination, uint32_t source, uint32_t size, bool with_x, bool keep_z);
uint32_t SubtractFlags(M68K& m, uint32_t destination, uint32_t source, uint32_t size, bool with_x, bool keep_z,
                       bool set_x);
uint32_t ShiftFlags(M68K& m, uint32_t kind, bool left, uint32_t value, uint32_t count, uint32_t size);
bool TestCondition(const M68K& m, uint32_t condition);

// The --watch report of one write of `bytes` bytes; called before the write.
// Reports at most 2000 lines in a run. A range whose low end lies above its
// high end (1..0 as built) is empty, even for a write that spans both ends.
void ReportWatchedWrite(M68K& m, uint32_t address, uint32_t bytes, uint32_t value);
inline void WatchWrite(M68K& m, uint32_t address, uint32_t bytes, uint32_t value) {
  address &= 0xFFFFFF;
  if (m.watch_low < address + bytes && address <= m.watch_high && m.watch_low <= m.watch_high)
    ReportWatchedWrite(m, address, bytes, value);
}

// --- memory accesses, inline for the interpreter's hot path: each handler
// knows its size, so every access folds to the one it makes ---

template <class Bus>
[[gnu::always_inline]] inline uint32_t M68K::Read(uint32_t address, uint32_t size) {
  Bus& on = static_cast<Bus&>(*bus);
  if (size == 0) return on.Read8(address & 0xFFFFFF);
  uint32_t high = on.Read16(address & 0xFFFFFE);
  if (size == 1) return high;
  return high << 16 | on.Read16((address + 2) & 0xFFFFFE);
}

template <class Bus>
[[gnu::always_inline]] inline void M68K::Write(uint32_t address, uint32_t size, uint32_t value) {
  WatchWrite(*this, address, kSizeBytes[size], value & kSizeMask[size]);
  Bus& on = static_cast<Bus&>(*bus);
  if (size == 0) {
    on.Write8(address & 0xFFFFFF, uint8_t(value));
  } else if (size == 1) {
    on.Write16(address & 0xFFFFFE, uint16_t(value));
  } else {
    on.Write16(address & 0xFFFFFE, uint16_t(value >> 16));
    on.Write16((address + 2) & 0xFFFFFE, uint16_t(value));
  }
}

// Inside the program the instruction view holds the words the bus would
// fetch, and nothing on the board watches a fetch: those are read directly.
[[gnu::always_inline]] inline uint16_t M68K::FetchWord(uint32_t address) {
  address &= 0xFFFFFE;
  if (address + 2 <= program_size) {
    uint16_t word;
    std::memcpy(&word, instructions + address, 2);
    return std::endian::native == std::endian::big ? word : __builtin_bswap16(word);
  }
  return bus->Fetch16(address);
}

[[gnu::always_inline]] inline uint32_t M68K::ReadProgram(uint32_t address, uint32_t size) {
  if (size == 0) {
    uint16_t word = FetchWord(address);
    return address & 1 ? word & 0xFF : word >> 8;
  }
  uint32_t high = FetchWord(address);
  if (size == 1) return high;
  return high << 16 | FetchWord(address + 2);
}

[[gnu::always_inline]] inline uint16_t M68K::Fetch() {
  uint16_t word = FetchWord(pc);
  pc += 2;
  return word;
}

// Two words; inside the program one read of both.
[[gnu::always_inline]] inline uint32_t M68K::Fetch32() {
  const uint32_t address = pc & 0xFFFFFE;
  if (address + 4 <= program_size) {
    uint32_t both;
    std::memcpy(&both, instructions + address, 4);
    pc += 4;
    return std::endian::native == std::endian::big ? both : __builtin_bswap32(both);
  }
  uint32_t high = Fetch();
  return high << 16 | Fetch();
}

template <class Bus>
[[gnu::always_inline]] inline void M68K::Push16(uint16_t value) {
  a[7] -= 2;
  WatchWrite(*this, a[7], 2, value);
  static_cast<Bus&>(*bus).Write16(a[7] & 0xFFFFFE, value);
}

template <class Bus>
[[gnu::always_inline]] inline uint16_t M68K::Pop16() {
  uint16_t value = static_cast<Bus&>(*bus).Read16(a[7] & 0xFFFFFE);
  a[7] += 2;
  return value;
}

// A long pushed or popped as two word accesses, the high word at the lower
// address, on the bus's own class (Push32 and Pop32 above: the interface).
template <class Bus>
[[gnu::always_inline]] inline void Push32(M68K& m, uint32_t value) {
  m.a[7] -= 4;
  WatchWrite(m, m.a[7], 4, value);
  Bus& on = static_cast<Bus&>(*m.bus);
  on.Write16(m.a[7] & 0xFFFFFE, uint16_t(value >> 16));
  on.Write16((m.a[7] + 2) & 0xFFFFFE, uint16_t(value));
}

template <class Bus>
[[gnu::always_inline]] inline uint32_t Pop32(M68K& m) {
  Bus& on = static_cast<Bus&>(*m.bus);
  uint32_t high = on.Read16(m.a[7] & 0xFFFFFE);
  uint32_t low = on.Read16((m.a[7] + 2) & 0xFFFFFE);
  m.a[7] += 4;
  return high << 16 | low;
}

}  // namespace kbx2recomp
