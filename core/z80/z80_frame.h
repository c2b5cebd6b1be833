// The working state of a translated sound routine: a local copy of the
// registers, the flags, r and the cycle count, which the compiler keeps in
// host registers, so a bus access (a virtual call that may touch the record)
// does not make it reload them. The operations of core/z80/z80_ops.h work on
// it as they do on the record. The copy goes back into the record wherever
// control leaves the routine's own code (every return, native calls, the
// interpreter), and the cycle count before every bus access, where the board
// reads it. Everything that takes the frame is inlined, or the frame would
// live in memory.
#pragma once

#include <cstdint>

#include "core/z80/z80.h"

namespace kbx2recomp {

// The registers by instruction code, each a variable of its own (an array
// would stay in memory); the codes of a translated routine are constants.
struct Z80FrameRegisters {
  uint8_t b, c, d, e, h, l, unused, a;
  [[gnu::always_inline]] uint8_t& operator[](uint32_t code) {
    switch (code) {
      case Z80::kRegB: return b;
      case Z80::kRegC: return c;
      case Z80::kRegD: return d;
      case Z80::kRegE: return e;
      case Z80::kRegH: return h;
      case Z80::kRegL: return l;
      case Z80::kRegA: return a;
      default: return unused;
    }
  }
};

struct Z80Frame {
  [[gnu::always_inline]] explicit Z80Frame(Z80& z)
      : record(z), bus(z.bus), sp(z.sp), pc(z.pc), depth(z.depth), alt(z.alt), alt_f(z.alt_f) {
    Load();
  }
  [[gnu::always_inline]] ~Z80Frame() { Save(); }
  Z80Frame(const Z80Frame&) = delete;
  Z80Frame& operator=(const Z80Frame&) = delete;

  [[gnu::always_inline]] void Load() {
    regs.b = record.regs[Z80::kRegB], regs.c = record.regs[Z80::kRegC];
    regs.d = record.regs[Z80::kRegD], regs.e = record.regs[Z80::kRegE];
    regs.h = record.regs[Z80::kRegH], regs.l = record.regs[Z80::kRegL];
    regs.a = record.regs[Z80::kRegA];
    f = record.f;
    ix = record.ix, iy = record.iy;
    r = record.r;
    cycles = record.cycles;
    limit = record.limit;
  }
  [[gnu::always_inline]] void Save() {
    record.regs[Z80::kRegB] = regs.b, record.regs[Z80::kRegC] = regs.c;
    record.regs[Z80::kRegD] = regs.d, record.regs[Z80::kRegE] = regs.e;
    record.regs[Z80::kRegH] = regs.h, record.regs[Z80::kRegL] = regs.l;
    record.regs[Z80::kRegA] = regs.a;
    record.f = f;
    record.ix = ix, record.iy = iy;
    record.r = r;
    record.cycles = cycles;
  }

  // one bus access: the board reads the time, and may end the slice
  [[gnu::always_inline]] uint8_t Rd(uint16_t address) {
    record.cycles = cycles;
    const uint8_t value = bus->Read(address);
    limit = record.limit;
    return value;
  }
  [[gnu::always_inline]] void Wr(uint16_t address, uint8_t value) {
    record.cycles = cycles;
    bus->Write(address, value);
    limit = record.limit;
  }

  // the instruction at the address, by the interpreter
  [[gnu::always_inline]] void Interpret(uint16_t address) {
    Save();
    record.Interpret(address);
    Load();
  }
  // a native call of another routine
  [[gnu::always_inline]] void Call(void (*routine)(Z80&)) {
    Save();
    routine(record);
    Load();
  }

  Z80& record;
  Z80Bus* const bus;
  Z80FrameRegisters regs;
  uint8_t f;
  uint16_t ix, iy;
  uint8_t r;
  uint64_t cycles, limit;
  uint32_t difference;  // of the last SUB or CP, for the conditions after it
  // kept in the record: the operations reach them there
  uint16_t& sp;
  uint16_t& pc;
  uint32_t& depth;
  uint8_t (&alt)[8];
  uint8_t& alt_f;
};

}  // namespace kbx2recomp
