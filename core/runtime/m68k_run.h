// The 68000's run loop: who executes next, boundary by boundary. A
// template on the bus's class like the interpreter it runs
// (core/m68k/interpreter.h): M68K::Run is it on the bus interface, and a
// board whose bus is a final class compiles it for that class
// (M68K::Run<Bus>), so that the instructions it interprets reach its memory
// without a virtual call. Hooks, calls from native code and translated
// code's own calls into the interpreter stay on the interface.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/m68k/interpreter.h"
#include "core/runtime/internal.h"

namespace kbx2recomp {

// Stops the program when a hook lies where translated code would never call
// it (m68k_run.cpp).
void CheckHookPlaces(const NativeDispatch& tables);

// the cycles of taking an interrupt
constexpr uint64_t kM68KInterruptCycles = 44;

template <class Bus>
void M68K::Run(uint64_t target, Mode mode) {
  static const NativeDispatch& tables = NativeTables();
  static const std::vector<Hook>& hooks = TheHooks().table;
  limit = target;
  static bool placed = false;  // every hook is registered before the first frame
  if (!placed) {
    placed = true;
    CheckHookPlaces(tables);
  }
  if (mode == Mode::Check) RunChecked(target);
  const bool hooked = !hooks.empty();
  const NativeLookup lookup = tables.Lookup();
  const m68k::DecodeTable& table = m68k::Table<Bus>();

  for (;;) {
    // level 0 never interrupts: the usual case costs no call
    if (irq_level != 0 && TakeInterrupt()) {
      cycles += kM68KInterruptCycles;
      if (recording) Record(pc);
    }
    if (waiting && pc == wait_pc && a[7] == wait_sp) {
      const uint64_t room = cycles < target ? target - cycles : 0;
      const uint64_t spend = std::min(room, wait_cycles);
      const bool fits = wait_cycles <= room;
      cycles += spend;
      wait_cycles -= spend;
      if (fits) {
        if (wait_flag != 0) ram[wait_flag & 0xFFFF] = 0;
        wait_cycles = 0;
        wait_flag = 0;
        waiting = 0;
      }
    }
    limit = target;  // a rewrite may have lowered it
    if (cycles >= target) return;
    if (stopped) {
      cycles = target;  // idle until the interrupt
      return;
    }
    if (mode == Mode::Native) {
      if (NativeRoutine routine = lookup.At(pc)) {
        depth = 0;
        routine(*this);
        if (recording) Record(pc);
        continue;
      }
    }
    if (hooked && RunHook(*this, pc)) continue;
    // in interp, with no hook and no wait the next passes would only
    // interpret, until the budget, a STOP or an interrupt request
    if (mode == Mode::Interp && !hooked && !waiting) {
      m68k::InterpretUntil<Bus>(*this, target);
      continue;
    }
    // one instruction in interp; in blocks and native, up to the next block
    // start or the end of translated code, where translated code would look
    // at the budget, the hooks and the interrupts again
    const bool block = mode != Mode::Interp;
    // in blocks, with no hook and no wait the next passes would only
    // interpret block after block, until the budget, a STOP or an
    // interrupt request seen at a block start
    const bool blocks = mode == Mode::Blocks && !hooked && !waiting;
    uint64_t count = 0;
    do {
      do {
        jumped = 0;
        m68k::RunInstruction(*this, table);
        count++;
        if (jumped && recording) Record(pc);
      } while (block && !stopped && lookup.Within(pc));
    } while (blocks && cycles < target && !stopped && irq_level == 0);
    interpreted += count;
  }
}

}  // namespace kbx2recomp
