/*
 * Sets the registers and interrupt state to their reset values, and passes the processor's state
 * through an archive field by field, leaving out the bus pointer, run limit and call depth.
 */
#include "core/z80/z80.h"

namespace kbx2recomp {

void Z80::Reset() {
  // the alternate registers, IX, IY and the cycle counts survive a reset
  for (uint8_t& reg : regs) reg = 0xFF;
  f = 0xFF;
  sp = 0xFFFF;
  pc = 0;
  i = r = 0;
  iff1 = iff2 = 0;
  halted = 0;
  im = 0;
  irq = 0;
  ei_delay = 0;
  depth = 0;
}

void Z80::Serialize(Archive& archive) {
  SerializeTag(archive, kZ80Tag);
  SerializeField(archive, regs);
  SerializeField(archive, f);
  SerializeField(archive, alt);
  SerializeField(archive, alt_f);
  SerializeField(archive, ix);
  SerializeField(archive, iy);
  SerializeField(archive, sp);
  SerializeField(archive, pc);
  SerializeField(archive, i);
  SerializeField(archive, r);
  SerializeField(archive, iff1);
  SerializeField(archive, iff2);
  SerializeField(archive, halted);
  SerializeField(archive, im);
  SerializeField(archive, irq);
  // Set between EI and the instruction after it, while TakeInterrupt refuses; a state restored
  // there without it could take a waiting interrupt one instruction early.
  SerializeField(archive, ei_delay);
  SerializeField(archive, cycles);
}

}  // namespace kbx2recomp
