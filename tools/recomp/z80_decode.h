// The translator's view of one Z80 instruction: length, control flow, the
// interpreter's time and refresh count, and C++ for its effect.
#pragma once

#include <cstdint>
#include <string>

#include "tools/recomp/m68k_decode.h"

namespace kbx2recomp::recomp {

enum class ZFlow {
  kNext,          // goes on; `code` holds its effect, or it is interpreted
  kJump,          // JR, JP: to target
  kBranch,        // JR cc, JP cc: target or next
  kLoop,          // DJNZ
  kCall,          // CALL, RST: to target, returning to next
  kCallIf,        // CALL cc
  kReturn,        // RET
  kReturnIf,      // RET cc
  kReturnFromInterrupt,  // RETI, RETN
  kJumpComputed,  // JP (HL), JP (IX), JP (IY)
  kEnable,        // EI: the block ends, the next instruction starts one
  kRepeat,        // LDIR, LDDR: always a block start, loops to itself
  kHalt,          // HALT: interpreted; the next instruction starts a block
  kEnd,           // a chain of prefixes: interpreted, and nothing is known after it
};

struct ZInstruction {
  uint32_t address = 0;
  uint32_t length = 1;
  ZFlow flow = ZFlow::kNext;
  uint32_t target = 0;
  int condition = 0;
  unsigned cycles = 0;   // the not-taken time of conditional forms
  unsigned taken = 0;    // their taken time; both with a DD or FD prefix's 4
  unsigned refresh = 1;  // counts of r
  bool interpreted = false;
  bool repeats = false;  // an interpreted CPIR, CPDR, INIR, INDR, OTIR or OTDR: a block start
  // how its own effect uses F: reads more of it than C and Z (a condition
  // on P/V or S, DAA, EX AF, PUSH AF), or sets all of it (8-bit
  // arithmetic and logic, INC, DEC, the CB rotates and shifts, NEG, ADC HL,
  // SBC HL, POP AF); neither when it keeps F or changes some bits of it
  bool reads_flags = false;
  bool sets_flags = false;
  std::string code;      // statements of a translated kNext instruction
  std::string text;
};

ZInstruction DecodeZ80(const Image& image, uint32_t address);

}  // namespace kbx2recomp::recomp
