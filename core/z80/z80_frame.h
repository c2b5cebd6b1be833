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

// The registers live in pair variables (BC, DE, HL; A alone), since most
// Z80 code moves pairs: one host register each, no packing for (HL). A
// register by its instruction code is a byte of one of them; the codes of a
// translated routine are constants, so this folds away.
struct Z80FrameByte {
  uint16_t& pair;
  int shift;
  [[gnu::always_inline]] operator uint8_t() const { return uint8_t(pair >> shift); }
  [[gnu::always_inline]] Z80FrameByte& operator=(uint8_t value) {
    pair = uint16_t((pair & ~(0xFF << shift)) | value << shift);
    return *this;
  }
  [[gnu::always_inline]] Z80FrameByte& operator=(const Z80FrameByte& other) { return *this = uint8_t(other); }
  [[gnu::always_inline]] Z80FrameByte& operator--() { return *this = uint8_t(uint8_t(*this) - 1); }
};

struct Z80FrameRegisters {
  uint16_t bc, de, hl, a, unused;  // a: the low byte
  [[gnu::always_inline]] Z80FrameByte operator[](uint32_t code) {
    switch (code) {
      case Z80::kRegB: return {bc, 8};
      case Z80::kRegC: return {bc, 0};
      case Z80::kRegD: return {de, 8};
      case Z80::kRegE: return {de, 0};
      case Z80::kRegH: return {hl, 8};
      case Z80::kRegL: return {hl, 0};
      case Z80::kRegA: return {a, 0};
      default: return {unused, 0};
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
    regs.bc = uint16_t(record.regs[Z80::kRegB] << 8 | record.regs[Z80::kRegC]);
    regs.de = uint16_t(record.regs[Z80::kRegD] << 8 | record.regs[Z80::kRegE]);
    regs.hl = uint16_t(record.regs[Z80::kRegH] << 8 | record.regs[Z80::kRegL]);
    regs.a = record.regs[Z80::kRegA];
    f = record.f;
    ix = record.ix, iy = record.iy;
    r = record.r;
    cycles = record.cycles;
    limit = record.limit;
  }
  [[gnu::always_inline]] void Save() {
    record.regs[Z80::kRegB] = uint8_t(regs.bc >> 8), record.regs[Z80::kRegC] = uint8_t(regs.bc);
    record.regs[Z80::kRegD] = uint8_t(regs.de >> 8), record.regs[Z80::kRegE] = uint8_t(regs.de);
    record.regs[Z80::kRegH] = uint8_t(regs.hl >> 8), record.regs[Z80::kRegL] = uint8_t(regs.hl);
    record.regs[Z80::kRegA] = uint8_t(regs.a);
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
