// The translator's view of one 68000 instruction: its length, where control
// goes after it, its operands and a line of disassembly for the comments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kbx2recomp::recomp {

// the program image as instructions see it, big-endian, loaded at 0
struct Image {
  std::vector<uint8_t> bytes;
  bool Has(uint32_t address, uint32_t count) const { return address + count <= bytes.size(); }
  uint16_t Word(uint32_t address) const { return uint16_t(bytes[address] << 8 | bytes[address + 1]); }
};

// an effective address as decoded: index 0-11 (Dn, An, (An), (An)+, -(An),
// (d16,An), (d8,An,Xn), abs.W, abs.L, (d16,PC), (d8,PC,Xn), #imm), its
// register and what its extension words say
struct Ea {
  int index = 0;
  int reg = 0;
  uint32_t ext_address = 0;  // where its first extension word sits
  int32_t displacement = 0;  // d16 or d8
  int index_reg = 0;         // 0-7 D, 8-15 A
  bool index_long = false;
  uint32_t value = 0;  // absolute address or immediate
};

enum class Flow {
  kNext,           // goes on with the next instruction
  kBranch,         // Bcc: target or next
  kDecrement,      // DBcc: target or next
  kJump,           // BRA, JMP to a known place
  kCall,           // BSR, JSR to a known place
  kCallComputed,   // JSR through a register or a pc-relative index
  kJumpComputed,   // JMP through a register or a pc-relative index
  kReturn,         // RTS
  kReturnFromException,  // RTE
  kTrap,           // TRAP #n
  kStop,           // STOP and the writers of the status register: interpreted, and the
                   // routine returns; the next instruction starts a block, so the run
                   // loop looks at interrupts right after
  kTrapping,       // CHK, TRAPV (interpreted), DIVU, DIVS: may trap; the next instruction
                   // starts a block, so a handler returns to a block start
  kEnd,            // interpreted, and control never falls through (refused encodings, RTR)
};

struct Instruction {
  uint32_t address = 0;
  uint32_t length = 2;  // bytes
  uint16_t opcode = 0;
  Flow flow = Flow::kNext;
  uint32_t target = 0;   // of branches, known jumps and calls
  int condition = 0;     // Bcc, DBcc, Scc
  bool word_displacement = false;
  std::string text;      // disassembly
};

// Decodes the instruction at the address (even, inside the image). An
// instruction whose words run past the image decodes as kEnd.
Instruction DecodeM68K(const Image& image, uint32_t address);

// Decodes the effective address of mode and register whose extension words
// start at `ext`; returns the number of extension bytes. Size 0-2.
uint32_t DecodeEa(const Image& image, uint32_t ext, int mode, int reg, int size, Ea& ea);

// the effective-address index of a mode and register field
inline int EaIndexOf(int mode, int reg) { return mode < 7 ? mode : 7 + (reg < 4 ? reg : 4); }

std::string EaText(const Ea& ea, int size);

}  // namespace kbx2recomp::recomp
