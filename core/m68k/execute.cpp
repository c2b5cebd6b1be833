// The decoder and the per-instruction entry points: executing one
// instruction, refused instructions, interrupts and single steps.
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "core/m68k/interpreter.h"

namespace kbx2recomp {

namespace m68k {

// A null handler is skipped, so a slot stays empty for a later binding or for BindRefused to fill.
void Bind(DecodeTable& table, uint16_t opcode, Handler handler) {
  if (handler == nullptr) return;
  if (table.slots[opcode] != nullptr) {
    fprintf(stderr, "68000 decoder: opcode %04X bound twice\n", opcode);
    abort();
  }
  table.slots[opcode] = handler;
}

namespace {

void Refused(M68K& m, uint16_t opcode) { m.Illegal(opcode, m.instruction_pc); }

}  // namespace

// Must run after the other bindings: Bind aborts on a slot that is already filled, and
// BindFromInterface copies only into empty ones.
void BindRefused(DecodeTable& table) {
  for (auto& slot : table.slots)
    if (slot == nullptr) slot = Refused;
}

void BindFromInterface(DecodeTable& table) {
  const DecodeTable& interface = Table<M68KBus>();
  for (uint32_t opcode = 0; opcode < 0x10000; opcode++)
    if (table.slots[opcode] == nullptr) table.slots[opcode] = interface.slots[opcode];
}

}  // namespace m68k

namespace {

// refused-instruction lines left for the whole run
int illegal_allowance = 8;

inline void Dispatch(M68K& m, uint16_t opcode) {
  // Callers have already fetched the opcode word, so pc is 2 past the instruction's start.
  m.instruction_pc = m.pc - 2;
  m68k::Table<M68KBus>().slots[opcode](m, opcode);
}

}  // namespace

void M68K::Execute(uint16_t opcode) { Dispatch(*this, opcode); }

void M68K::Illegal(uint16_t opcode, uint32_t address) {
  if (illegal_allowance > 0) {
    illegal_allowance--;
    fprintf(stderr, "68000: instruction %04X at %06X is not one this interpreter runs\n", opcode,
            address & 0xFFFFFF);
  }
  // The top four bits pick the vector: A123 gives 10, F200 gives 11, 4AFC gives 4. The address
  // passed on is the refused instruction's own, where Trap passes the next one's.
  uint32_t line = opcode >> 12;
  Exception(line == 0xA ? 10 : line == 0xF ? 11 : 4, address, -1);
  instruction_cycles += m68k::kIllegalCycles;
}

bool M68K::TakeInterrupt() {
  uint32_t level = irq_level;
  // level 7 cannot be masked; level 0 never interrupts
  if (level != 7 && level <= mask) return false;
  stopped = 0;
  // Level 4 under mask 3 gets here and takes vector 28.
  Exception(24 + level, pc, int(level));  // autovectors
  bus->InterruptAck(level);
  return true;
}

// Interrupts are tested before the stopped state, which is how STOP ends. The time is returned
// but, unlike in Interpret, not added to cycles.
uint32_t M68K::Step() {
  if (TakeInterrupt()) return 44;
  if (stopped) return 4;
  instruction_cycles = 0;
  Dispatch(*this, Fetch());
  return instruction_cycles;
}

void M68K::InterpretUntil(uint64_t target) { m68k::InterpretUntil<M68KBus>(*this, target); }

uint32_t M68K::Interpret(uint32_t address) {
  pc = address;
  // Handlers only add to this count, so it starts from zero.
  instruction_cycles = 0;
  Execute(Fetch());
  cycles += instruction_cycles;
  return instruction_cycles;
}

}  // namespace kbx2recomp
