// The Z80's run loop: the same scheme as the 68000's, without hooks or waits.
#include "core/runtime/internal.h"

namespace kbx2recomp {

namespace {
// One instruction by the interpreter; its opcode fetch counts in r.
void InterpretNext(Z80& z) {
  z.instruction_cycles = 0;
  z.jumped = 0;
  z.r++;
  z.Execute(z.Fetch(), 0);
  z.cycles += z.instruction_cycles;
  if (z.jumped && z.recording) z.Record(z.pc);
}
}  // namespace

void Z80::Run(uint64_t target, Mode mode) {
  static const Z80Dispatch& tables = Z80Tables();
  limit = target;
  if (mode == Mode::kCheck) RunChecked(target);

  while (cycles < target) {
    if (ei_delay) {
      // the instruction after EI runs before any interrupt is looked at
      ei_delay = 0;
      InterpretNext(*this);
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
      if (Z80Routine routine = tables.routines[pc]) {
        depth = 0;
        routine(*this);
        if (recording) Record(pc);
        continue;
      }
    }
    do {
      InterpretNext(*this);
      interpreted++;
    } while (mode != Mode::kInterp && !halted && tables.covered[pc] && !tables.routines[pc]);
  }
}

}  // namespace kbx2recomp
