// The Z80's run loop, as a template on the bus's class like the
// interpreter it runs (core/z80/z80_interpreter.h): Z80::Run is it on the
// bus interface, and a board whose bus is a final class compiles it for
// that class (Z80::Run<Bus>), so that the interpreted instructions read
// and write its memory without a virtual call. The same scheme as the
// 68000's, without hooks or waits.
#pragma once

#include <cstdint>

#include "core/runtime/runtime.h"
#include "core/z80/z80_interpreter.h"

namespace kbx2recomp {

// The Z80's lookup tables, in one allocation: every 16-bit address has its
// slot. Built from kZ80Code on first use, kept until exit (dispatch.cpp).
struct Z80Dispatch {
  Z80Routine routines[0x10000];
  uint8_t covered[0x10000];  // kInside, kStart or 0 (kOutside)
  // inside a block and not where one starts: the interpreter goes on there
  // without the run loop's tests, as translated code does
  bool Within(uint16_t at) const { return covered[at] == kInside; }
  enum : uint8_t { kOutside = 0, kInside = 1, kStart = 2 };
};
const Z80Dispatch& Z80Tables();

namespace z80 {

// Mode interp: instructions until one that the run loop's tests would stop
// at (the target reached, an EI, HALT, an interrupt that will be taken),
// which is what a pass of the loop an instruction gives. The interrupt line
// does not change on the way (the board sets it between runs): kLine says
// whether it is up, kRecord whether computed jumps are recorded. Returns
// the instructions run.
template <class Bus, bool kLine, bool kRecord>
uint64_t InterpretUntil(Z80& z, uint16_t& at, uint64_t target) {
  uint64_t count = 0;
  do {
    InterpretAt<Bus>(z, at);
    count++;
    if (kRecord && z.jumped) z.pc = at, z.Record(at);
  } while (z.cycles < target && !(z.ei_delay | z.halted | (kLine ? z.iff1 : 0)));
  return count;
}

// Mode native, where no routine is: instructions up to the next block
// start or the end of translated code, with the budget not tested, as
// translated code does not test it inside a block.
template <class Bus>
uint64_t InterpretBlock(Z80& z, uint16_t& at, const Z80Dispatch& tables) {
  uint64_t count = 0;
  do {
    InterpretAt<Bus>(z, at);
    count++;
    if (z.jumped && z.recording) z.pc = at, z.Record(at);
  } while (!z.halted && tables.Within(at));
  return count;
}

// Mode blocks: blocks one after another, with the run loop's tests (the
// budget, an EI, HALT, an interrupt that will be taken) made only where a
// block starts or translated code ends, where the loop would make them:
// the same stops as a pass of the loop a block, without the passes.
template <class Bus>
uint64_t InterpretBlocks(Z80& z, uint16_t& at, const Z80Dispatch& tables, uint64_t target) {
  uint64_t count = 0;
  for (;;) {
    InterpretAt<Bus>(z, at);
    count++;
    if (z.jumped && z.recording) z.pc = at, z.Record(at);
    if (z.halted) return count;
    if (tables.Within(at)) continue;
    if (z.cycles >= target || (z.ei_delay | (z.irq & z.iff1))) return count;
  }
}

}  // namespace z80

template <class Bus>
void Z80::Run(uint64_t target, Mode mode) {
  static const Z80Dispatch& tables = Z80Tables();
  limit = target;
  if (mode == Mode::kCheck) RunChecked(target);

  while (cycles < target) {
    uint16_t at = pc;
    if (ei_delay) {
      // the instruction after EI runs before any interrupt is looked at
      ei_delay = 0;
      z80::InterpretAt<Bus>(*this, at);
      pc = at;
      if (jumped && recording) Record(at);
      continue;
    }
    // the line is looked at here first: most passes have no interrupt
    if (uint32_t taken = irq ? TakeInterrupt() : 0) {
      cycles += taken;
      Record(pc);
      continue;
    }
    if (halted) {
      cycles = target;  // idle until the interrupt
      return;
    }
    if (mode == Mode::kNative) {
      if (Z80Routine routine = tables.routines[at]) {
        depth = 0;
        routine(*this);
        if (recording) Record(pc);
        continue;
      }
    }
    // the interpreter, with pc in a host register meanwhile
    uint64_t count;
    if (mode == Mode::kInterp) {
      count = irq ? (recording ? z80::InterpretUntil<Bus, true, true>(*this, at, target)
                               : z80::InterpretUntil<Bus, true, false>(*this, at, target))
                  : (recording ? z80::InterpretUntil<Bus, false, true>(*this, at, target)
                               : z80::InterpretUntil<Bus, false, false>(*this, at, target));
    } else if (mode == Mode::kBlocks) {
      count = z80::InterpretBlocks<Bus>(*this, at, tables, target);
    } else {
      count = z80::InterpretBlock<Bus>(*this, at, tables);
    }
    pc = at;
    interpreted += count;
  }
}

}  // namespace kbx2recomp
