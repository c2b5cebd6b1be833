// The Z80 interpreter's entry points on the record: the instruction
// templates of z80_interpreter.h compiled for the bus interface and for the
// flat memory of the tools, the interrupt, Step and Interpret.
#include "core/z80/z80_interpreter.h"

#include "core/z80/z80_flat_bus.h"

namespace kbx2recomp {

void Z80::Execute(uint8_t opcode, uint32_t prefix) { pc = z80::Execute<Z80Bus>(*this, opcode, prefix, pc); }
void Z80::ExecuteCB(uint32_t prefix) { pc = z80::CbPage<Z80Bus>(*this, prefix, pc); }
void Z80::ExecuteED() { pc = z80::EdPage<Z80Bus>(*this, pc); }

uint32_t Z80::TakeInterrupt() {
  if (!irq || !iff1 || ei_delay) return 0;
  irq = 0;  // acknowledged
  halted = 0;
  iff1 = iff2 = 0;
  r++;
  Push(pc);
  if (im == 2) {
    // the data bus reads 0xFF: the vector's low byte is at I x 256 + 255
    pc = Read16(uint16_t(i << 8 | 0xFF));
    return 19;
  }
  // mode 0 takes the 0xFF on the data bus as RST 38h, like mode 1
  pc = 0x38;
  return 13;
}

template <class Bus>
uint32_t Z80::Step() {
  uint16_t at = pc;
  uint32_t taken = z80::StepAt<Bus>(*this, at);
  pc = at;
  return taken;
}
template uint32_t Z80::Step<Z80Bus>();
template uint32_t Z80::Step<FlatZ80Bus>();

template <class Bus>
uint64_t Z80::StepUntil(uint64_t target) {
  uint64_t count = 0;
  uint16_t at = pc;
  for (; cycles < target && !halted; count++) cycles += z80::StepAt<Bus>(*this, at);
  pc = at;
  return count;
}
template uint64_t Z80::StepUntil<Z80Bus>(uint64_t target);
template uint64_t Z80::StepUntil<FlatZ80Bus>(uint64_t target);

uint32_t Z80::Step() { return Step<Z80Bus>(); }

uint32_t Z80::Interpret(uint16_t address) {
  pc = address;
  instruction_cycles = 0;
  r++;
  Execute(Fetch(), kNoPrefix);
  cycles += instruction_cycles;
  return instruction_cycles;
}

}  // namespace kbx2recomp
