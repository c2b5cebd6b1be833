// The sound processor: the Z80's state record, its bus, and the operations
// that the interpreter and the translated sound routines share.
#pragma once

#include <cstdint>
#include <vector>

#include "core/archive.h"

namespace kbx2recomp {

// What the board offers the Z80: memory, ports and the ROM bank register.
class Z80Bus {
 public:
  virtual ~Z80Bus() = default;
  virtual uint8_t Read(uint16_t address) = 0;
  virtual void Write(uint16_t address, uint8_t value) = 0;
  // the port is 16 bits: the z80 puts a register on the upper address lines
  virtual uint8_t PortIn(uint16_t port) = 0;
  virtual void PortOut(uint16_t port, uint8_t value) = 0;
  virtual bool IsBankRegister(uint16_t address) = 0;
  virtual uint8_t Bank() = 0;
  virtual void SetBank(uint8_t bank) = 0;
};

// The record: built in place by the board, all zero but bus. No constructor.
struct Z80 {
  // run modes of the run loop, shared with the 68000
  enum Mode : int { kInterp = 0, kBlocks = 1, kNative = 2, kCheck = 3 };
  // flag bits of f
  enum Flag : uint8_t {
    kFlagC = 0x01,
    kFlagN = 0x02,
    kFlagP = 0x04,  // parity or overflow
    kFlagX = 0x08,  // undocumented, bit 3
    kFlagH = 0x10,
    kFlagY = 0x20,  // undocumented, bit 5
    kFlagZ = 0x40,
    kFlagS = 0x80,
  };
  // register codes as instructions encode them; code 6 names the (HL) operand
  enum RegisterCode : uint32_t { kRegB = 0, kRegC, kRegD, kRegE, kRegH, kRegL, kRegMem, kRegA };
  // pair codes (2 is HL, IX or IY by prefix) and prefix codes
  enum PairCode : uint32_t { kPairBC = 0, kPairDE, kPairHL, kPairSP };
  enum PrefixCode : uint32_t { kNoPrefix = 0, kPrefixIX = 1, kPrefixIY = 2 };

  uint8_t regs[8];  // by code: B C D E H L (unused) A
  uint8_t f;
  uint8_t alt[8];  // B' C' D' E' H' L' (unused) A'
  uint8_t alt_f;
  uint16_t ix, iy, sp, pc;
  uint8_t i, r;  // all eight bits of r count
  uint8_t iff1, iff2;
  uint8_t halted;
  uint8_t im;
  uint64_t cycles;  // T-states run
  uint64_t limit;   // translated code stops at its next block start from here
  uint32_t depth;   // nested native calls of translated routines
  Z80Bus* bus;
  uint8_t recording;              // collect computed-jump targets
  std::vector<uint16_t> recorded;  // the collected targets
  uint64_t interpreted;           // instructions the run loop interpreted
  uint8_t irq;                    // interrupt line, set by the board
  uint8_t ei_delay;               // set by EI: one more instruction first
  uint32_t instruction_cycles;    // of the instruction being interpreted
  uint8_t jumped;                 // last instruction went to a computed place

  // ---- z80.cpp: reset and the saved section
  void Reset();
  void Serialize(Archive& archive);

  // ---- z80_ops.h (inline): memory, stack and registers
  uint8_t Rd(uint16_t address);
  void Wr(uint16_t address, uint8_t value);
  uint8_t Fetch();
  uint16_t Fetch16();
  uint16_t Read16(uint16_t address);
  void Write16(uint16_t address, uint16_t value);
  void Push(uint16_t value);
  uint16_t Pop();
  uint8_t Reg(uint32_t code, uint32_t prefix);
  void SetReg(uint32_t code, uint32_t prefix, uint8_t value);
  uint16_t Pair(uint32_t pair, uint32_t prefix);
  void SetPair(uint32_t pair, uint32_t prefix, uint16_t value);
  uint16_t Operand(uint32_t prefix);
  bool Condition(uint32_t code);
  void ExchangeAF();
  void Exx();

  // ---- z80_ops.h (inline): arithmetic and logic with their flags
  void Alu(uint32_t operation, uint8_t value);
  uint8_t Inc(uint8_t value);
  uint8_t Dec(uint8_t value);
  uint8_t Rotate(uint32_t operation, uint8_t value);
  void RotateA(uint32_t operation);
  void Add16(uint32_t target, uint16_t value);
  void AdcHL(uint16_t value);
  void SbcHL(uint16_t value);
  void Daa();
  void Cpl();
  void Scf();
  void Ccf();
  void Neg();
  void Bit(uint32_t bit, uint8_t value, uint8_t source_of_bits_3_and_5);
  void LoadAFromIR(uint8_t value);
  void Rrd();
  void Rld();

  // ---- z80_ops.h (inline): one step of a block instruction; true when a
  // repeating form goes on
  bool BlockLoad(int step, bool repeat);
  bool BlockCompare(int step, bool repeat);
  bool BlockIn(int step, bool repeat);
  bool BlockOut(int step, bool repeat);

  // ---- z80_execute.cpp: the interpreter
  void Execute(uint8_t opcode, uint32_t prefix);
  void ExecuteCB(uint32_t prefix);
  void ExecuteED();
  uint32_t TakeInterrupt();
  uint32_t Step();
  // Step on a bus of a known final class (instantiated for Z80Bus and
  // FlatZ80Bus): memory is read without a virtual call
  template <class Bus>
  uint32_t Step();
  // Steps until cycles reach the target or the processor halts, adding each
  // step's cycles to cycles, with pc kept in a host register between them;
  // returns the steps run
  template <class Bus>
  uint64_t StepUntil(uint64_t target);
  uint32_t Interpret(uint16_t address);

  // ---- core/runtime/: the run loop defines these
  void Run(uint64_t target, Mode mode);
  // Run compiled for the bus's own final class (core/runtime/z80_run.h),
  // which the record's bus must be: the interpreted instructions reach
  // memory without a virtual call. The board instantiates it for itself.
  template <class Bus>
  void Run(uint64_t target, Mode mode);
  void Record(uint16_t pc);
  void RunChecked(uint64_t target);
};

// The section tag "Z80 ".
constexpr uint32_t kZ80Tag = MakeTag("Z80 ");

}  // namespace kbx2recomp

#include "core/z80/z80_ops.h"
