// C++ for the 68000 instructions that translated code runs inline. Each
// follows the interpreter: the same order of operand location, reads and
// writes, the same flag functions, and its time added after its accesses.
#include "tools/recomp/m68k_emit.h"

#include <cstdio>

namespace kbx2recomp::recomp {

namespace {

// effective-address time by index: byte and word, long
constexpr unsigned kEaCyclesByteWord[12] = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4};
// Each memory or immediate mode costs 4 more than in the byte and word table, for the second bus
// access of a long.
constexpr unsigned kEaCyclesLong[12] = {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8};
// Zero marks modes that are no control address, here and in the LEA and PEA tables; ControlAddress
// refuses them.
constexpr unsigned kJmpCycles[12] = {0, 0, 8, 0, 0, 10, 14, 10, 12, 10, 14, 0};
constexpr unsigned kLeaCycles[12] = {0, 0, 4, 0, 0, 8, 12, 8, 12, 8, 12, 0};
// The LEA time plus 8 for the long pushed: 4 becomes 12 for (An).
constexpr unsigned kPeaCycles[12] = {0, 0, 12, 0, 0, 16, 20, 16, 20, 16, 20, 0};
// Movem reads a zero as "mode not allowed in this direction", so in both MOVEM tables it is a
// check as well as a time.
constexpr unsigned kMovemToMemoryCycles[12] = {0, 0, 8, 0, 8, 12, 14, 12, 16, 0, 0, 0};
constexpr unsigned kMovemToRegisterCycles[12] = {0, 0, 16, 12, 0, 20, 22, 20, 24, 20, 22, 0};
// In the order BTST, BCHG, BCLR, BSET; the forms with a fixed bit number add 4.
constexpr unsigned kBitRegisterCycles[4] = {6, 8, 10, 8};

unsigned EaCycles(int size, int index) { return size == 2 ? kEaCyclesLong[index] : kEaCyclesByteWord[index]; }

const char* const kMask[3] = {"0xFFu", "0xFFFFu", "0xFFFFFFFFu"};
const char* const kBits[3] = {"8", "16", "32"};

std::string Hex(uint32_t value) {
  char text[16];
  // The u suffix keeps emitted arithmetic unsigned. Negative displacements arrive as wrapped
  // values, so -4 is written 0xFFFFFFFCu and adding it subtracts 4 modulo 2^32.
  std::snprintf(text, sizeof text, "0x%Xu", value);
  return text;
}

std::string Sz(int size) { return std::to_string(size); }

// The memory modes that can be written; pc-relative and immediate operands are left out, so this
// guards destinations.
bool IsMemory(int index) { return index >= 2 && index <= 8; }
bool IsControl(int index) { return index == 2 || (index >= 5 && index <= 10); }

std::string IndexValue(const Ea& ea) {
  // Numbers 8-15 are address registers, so 10 reads m.a[2]. A word index is sign-extended before
  // it is added, and a long one is used whole.
  std::string reg = std::string(ea.index_reg < 8 ? "m.d[" : "m.a[") + std::to_string(ea.index_reg & 7) + "]";
  return ea.index_long ? reg : "uint32_t(int32_t(int16_t(" + reg + ")))";
}

// Emits the location of a memory or pc-relative operand into the local
// `name`, with the side effects of (An)+ and -(An).
void Locate(const Ea& ea, int size, const std::string& name, std::string& out) {
  std::string an = "m.a[" + std::to_string(ea.reg) + "]";
  // Byte steps on a7 are 2, which keeps the stack pointer even.
  unsigned step = size == 0 ? (ea.reg == 7 ? 2 : 1) : size == 1 ? 2 : 4;
  switch (ea.index) {
    case 2: out += "    const uint32_t " + name + " = " + an + ";\n"; break;
    // The address is captured before the register moves; -(An) below moves the register first. The
    // emitted order decides which address is used.
    case 3:
      out += "    const uint32_t " + name + " = " + an + ";\n";
      out += "    " + an + " += " + std::to_string(step) + ";\n";
      break;
    case 4:
      out += "    " + an + " -= " + std::to_string(step) + ";\n";
      out += "    const uint32_t " + name + " = " + an + ";\n";
      break;
    case 5: out += "    const uint32_t " + name + " = " + an + " + " + Hex(uint32_t(ea.displacement)) + ";\n"; break;
    case 6:
      out += "    const uint32_t " + name + " = " + an + " + " + Hex(uint32_t(ea.displacement)) + " + " + IndexValue(ea) + ";\n";
      break;
    case 7:
    case 8: out += "    const uint32_t " + name + " = " + Hex(ea.value) + ";\n"; break;
    // The instruction's place is fixed, so the pc-relative base folds into a constant and no pc is
    // read at run time.
    case 9: out += "    const uint32_t " + name + " = " + Hex(ea.ext_address + uint32_t(ea.displacement)) + ";\n"; break;
    case 10:
      out += "    const uint32_t " + name + " = " + Hex(ea.ext_address + uint32_t(ea.displacement)) + " + " + IndexValue(ea) + ";\n";
      break;
    // Registers and immediates have no location. Nothing is declared for them, and Load and Store
    // do not use the name in those cases.
    default: break;
  }
}

// the value of a located operand, cut to the size
std::string Load(const Ea& ea, int size, const std::string& name) {
  switch (ea.index) {
    case 0: return "(m.d[" + std::to_string(ea.reg) + "] & " + kMask[size] + ")";
    case 1: return "(m.a[" + std::to_string(ea.reg) + "] & " + kMask[size] + ")";
    // Operands relative to the pc go through the program-space read, unlike the other memory
    // modes.
    case 9:
    case 10: return "uint32_t(NativeReadProgram" + std::string(kBits[size]) + "(m, " + name + "))";
    // DecodeEa has already cut an immediate to its size, so no mask is needed.
    case 11: return Hex(ea.value);
    default: return "uint32_t(NativeRead" + std::string(kBits[size]) + "(m, " + name + "))";
  }
}

// the store of a value into a located operand (pc-relative and immediate
// operands take none)
std::string Store(const Ea& ea, int size, const std::string& name, const std::string& value) {
  switch (ea.index) {
    // Only the low part changes: a byte or word result leaves the upper bits of a data register
    // alone.
    case 0: return "    m68k::SetLow<" + Sz(size) + ">(m.d[" + std::to_string(ea.reg) + "], " + value + ");\n";
    case 1: return "    m.a[" + std::to_string(ea.reg) + "] = " + value + ";\n";
    case 9:
    case 10:
    case 11: return "";
    default: {
      const char* cast = size == 0 ? "uint8_t" : size == 1 ? "uint16_t" : "uint32_t";
      return "    NativeWrite" + std::string(kBits[size]) + "(m, " + name + ", " + cast + "(" + value + "));\n";
    }
  }
}

std::string Cycles(unsigned cycles) { return "    m.cycles += " + std::to_string(cycles) + ";\n"; }

std::string Reg(const char* file, int reg) { return std::string("m.") + file + "[" + std::to_string(reg) + "]"; }

// ---- the instruction groups

bool Move(const Image& image, const Instruction& in, std::string& out) {
  static const int kSizeOfField[4] = {-1, 0, 2, 1};
  const int size = kSizeOfField[in.opcode >> 12];
  Ea source, destination;
  uint32_t at = in.address + 2;
  // The source is decoded first because its length tells where the destination's extension words
  // begin.
  at += DecodeEa(image, at, in.opcode >> 3 & 7, in.opcode & 7, size, source);
  DecodeEa(image, at, in.opcode >> 6 & 7, in.opcode >> 9 & 7, size, destination);
  // Pc-relative and immediate operands cannot be written.
  if (destination.index >= 9) return false;
  // The source is located and read in full before the destination is located. In move.w
  // (a0)+,(a0)+ with a0 at 0x1000 the read is at 0x1000, the write at 0x1002, and a0 ends at
  // 0x1004.
  Locate(source, size, "source_at", out);
  out += "    const uint32_t value = " + Load(source, size, "source_at") + ";\n";
  if (destination.index == 1) {
    // MOVEA fills the whole address register from a sign-extended value and leaves the flags
    // alone, hence the early return.
    out += "    " + Reg("a", destination.reg) + " = m68k::SignExtend<" + Sz(size) + ">(value);\n";
    out += Cycles(4 + EaCycles(size, source.index));
    return true;
  }
  Locate(destination, size, "target_at", out);
  out += Store(destination, size, "target_at", "value");
  out += "    m68k::SetLogical<" + Sz(size) + ">(m, value);\n";
  // Base time plus both operands: move.l d0,(a1) takes 4 + 0 + 8 = 12.
  out += Cycles(4 + EaCycles(size, source.index) + EaCycles(size, destination.index));
  return true;
}

// CLR, NEG, NEGX, NOT, TST
bool SingleOperand(const Image& image, const Instruction& in, std::string& out) {
  const int size = in.opcode >> 6 & 3;
  const int group = in.opcode >> 8 & 0xF;
  Ea ea;
  DecodeEa(image, in.address + 2, in.opcode >> 3 & 7, in.opcode & 7, size, ea);
  // TST writes nothing, so it is handled before the check for a writable operand.
  if (group == 0xA) {  // TST
    Locate(ea, size, "at", out);
    out += "    m68k::SetLogical<" + Sz(size) + ">(m, " + Load(ea, size, "at") + ");\n";
    out += Cycles(4 + EaCycles(size, ea.index));
    return true;
  }
  if (ea.index != 0 && !IsMemory(ea.index)) return false;
  // A read and a write back cost more than a register: neg.w (a0) takes 8 + 4 = 12, neg.w d0 takes
  // 4.
  const unsigned cycles = ea.index == 0 ? (size == 2 ? 6 : 4) : (size == 2 ? 12 : 8) + EaCycles(size, ea.index);
  Locate(ea, size, "at", out);
  if (group == 0x2) {  // CLR writes without reading first
    out += Store(ea, size, "at", "0");
    // X is left as it was, as the 68000 does for CLR.
    out += "    m.n = 0; m.v = 0; m.c = 0; m.z = 1;\n";
  } else {
    out += "    const uint32_t value = " + Load(ea, size, "at") + ";\n";
    std::string result;
    // NEGX also subtracts X and, over several words, may clear Z but not set it. The extra
    // template arguments are those ADDX and SUBX use below.
    if (group == 0x0) result = "m68k::Subtract<" + Sz(size) + ", true, true>(m, 0, value)";
    else if (group == 0x4) result = "m68k::Subtract<" + Sz(size) + ">(m, 0, value)";
    else result = "(~value & " + std::string(kMask[size]) + ")";
    out += "    const uint32_t result = " + result + ";\n";
    out += Store(ea, size, "at", "result");
    // Subtract has already set the flags for NEG and NEGX; only NOT needs them set from its
    // result.
    if (group == 0x6) out += "    m68k::SetLogical<" + Sz(size) + ">(m, result);\n";
  }
  out += Cycles(cycles);
  return true;
}

// ABCD and SBCD, between data registers or -(Ay),-(Ax): the source is
// read first
bool Decimal(const Instruction& in, std::string& out) {
  const std::string add = (in.opcode >> 12) == 0xC ? "true" : "false";
  const int x = in.opcode >> 9 & 7, y = in.opcode & 7;
  // Bit 3 selects the memory form.
  if (!(in.opcode & 8)) {
    out += "    m68k::SetLow<0>(" + Reg("d", x) + ", NativeBcd(m, " + add + ", " + Reg("d", y) + " & 0xFFu, " + Reg("d", x) + " & 0xFFu));\n";
    out += Cycles(6);
    return true;
  }
  Ea source, destination;
  // The opcode's mode field reads 1 here, not predecrement, so both operands are built by hand
  // with index 4. Locate then applies the byte step, 2 for a7.
  source.index = destination.index = 4;
  source.reg = y;
  destination.reg = x;
  Locate(source, 0, "source_at", out);
  out += "    const uint32_t source = " + Load(source, 0, "source_at") + ";\n";
  // The destination register moves only after the source has been read. With the same register
  // twice and a0 at 0x1002, the source is at 0x1001 and the destination at 0x1000.
  Locate(destination, 0, "at", out);
  out += "    const uint32_t destination = " + Load(destination, 0, "at") + ";\n";
  out += Store(destination, 0, "at", "NativeBcd(m, " + add + ", source, destination)");
  out += Cycles(18);
  return true;
}

// ADD, SUB, CMP, AND, OR, EOR and their address and extended forms; MULU,
// MULS
bool TwoOperand(const Image& image, const Instruction& in, std::string& out) {
  const int line = in.opcode >> 12;
  const int size = in.opcode >> 6 & 3;
  const int mode = in.opcode >> 3 & 7;
  const bool to_ea = (in.opcode & 0x100) != 0;
  const std::string dn = Reg("d", in.opcode >> 9 & 7), an = Reg("a", in.opcode >> 9 & 7);
  const bool add = line == 0xD;
  Ea ea;
  if (size == 3) {
    if (line == 0x8) return false;  // DIVU, DIVS: left to the interpreter
    // Multiplies read a word in both forms; for the address operations bit 8 makes the source
    // long.
    const int source_size = line == 0xC ? 1 : to_ea ? 2 : 1;
    DecodeEa(image, in.address + 2, mode, in.opcode & 7, source_size, ea);
    Locate(ea, source_size, "at", out);
    out += "    const uint32_t source = " + Load(ea, source_size, "at") + ";\n";
    // The source is already in a local, so mulu d0,d0 still multiplies the old value. All 32 bits
    // of the register are replaced.
    if (line == 0xC && !to_ea) {
      out += "    " + dn + " = (" + dn + " & 0xFFFFu) * source;\n";
      out += "    m68k::SetLogical<2>(m, " + dn + ");\n";
      // The time depends on the operand, so it is emitted as an expression: 2 cycles for each set
      // bit, making 38 + 4 = 42 for a register holding 3.
      out += "    m.cycles += " + std::to_string(38 + EaCycles(1, ea.index)) + " + 2 * m68k::Ones16(source);\n";
    } else if (line == 0xC) {
      out += "    " + dn + " = uint32_t(int32_t(int16_t(" + dn + ")) * int32_t(int16_t(source)));\n";
      out += "    m68k::SetLogical<2>(m, " + dn + ");\n";
      // MULS pays for each change between neighbouring bits, with a zero below bit 0. 0xFFFF has
      // one such change, so a register source takes 40.
      out += "    m.cycles += " + std::to_string(38 + EaCycles(1, ea.index)) +
             " + 2 * m68k::Ones16(source ^ (source << 1));\n";
    } else if (line == 0xB) {  // CMPA
      // CMPA compares all 32 bits, so a word source is sign-extended first.
      out += "    m68k::Subtract<2, false, false, false>(m, " + an + ", m68k::SignExtend<" + Sz(source_size) + ">(source));\n";
      out += Cycles(6 + EaCycles(source_size, ea.index));
    } else {  // ADDA, SUBA
      // Arithmetic on an address register affects all 32 bits and sets no flags.
      out += "    " + an + (add ? " += " : " -= ") + "m68k::SignExtend<" + Sz(source_size) + ">(source);\n";
      out += Cycles((source_size == 2 ? 6 : 8) + EaCycles(source_size, ea.index));
    }
    return true;
  }
  DecodeEa(image, in.address + 2, mode, in.opcode & 7, size, ea);
  const std::string sz = Sz(size);
  // Operand to data register: the source may be any mode, as it is only read.
  if (!to_ea) {
    Locate(ea, size, "at", out);
    out += "    const uint32_t source = " + Load(ea, size, "at") + ";\n";
    if (line == 0xB) {
      // The difference is dropped and only the flags matter; X keeps its value, unlike after SUB.
      out += "    m68k::Subtract<" + sz + ", false, false, false>(m, " + dn + ", source);\n";
    } else if (line == 0x9 || line == 0xD) {
      out += "    m68k::SetLow<" + sz + ">(" + dn + ", m68k::" + (add ? "Add" : "Subtract") + "<" + sz + ">(m, " + dn + ", source));\n";
    } else {
      // Cut to the size so that SetLogical sees only the operand's own bits.
      out += "    const uint32_t result = (" + dn + (line == 0x8 ? " | " : " & ") + "source) & " + kMask[size] + ";\n";
      out += "    m68k::SetLow<" + sz + ">(" + dn + ", result);\n";
      out += "    m68k::SetLogical<" + sz + ">(m, result);\n";
    }
    out += Cycles((size == 2 ? 6 : 4) + EaCycles(size, ea.index));
    return true;
  }
  if (line == 0xB) {  // EOR Dn,<ea>, also to a data register; CMPM left
    // Mode 1 is CMPM and is refused, as are operands that cannot be written.
    if (mode == 1 || !(ea.index == 0 || IsMemory(ea.index))) return false;
    Locate(ea, size, "at", out);
    out += "    const uint32_t result = (" + Load(ea, size, "at") + " ^ " + dn + ") & " + kMask[size] + ";\n";
    out += Store(ea, size, "at", "result");
    out += "    m68k::SetLogical<" + sz + ">(m, result);\n";
    out += Cycles((size == 2 ? 12 : 8) + EaCycles(size, ea.index));
    return true;
  }
  // These forms must be caught before the memory check further down, which refuses a register
  // operand. The same holds for the decimal ones.
  if (mode == 0 && (line == 0x9 || line == 0xD)) {  // ADDX, SUBX between data registers
    const std::string dy = Reg("d", in.opcode & 7);
    out += "    m68k::SetLow<" + sz + ">(" + dn + ", m68k::" + (add ? "Add" : "Subtract") + "<" + sz + ", true, true>(m, " + dn +
           ", " + dy + "));\n";
    out += Cycles(size == 2 ? 8 : add ? 4 : 6);
    return true;
  }
  if ((line == 0x8 || line == 0xC) && size == 0 && mode <= 1) return Decimal(in, out);
  if (!IsMemory(ea.index)) return false;  // EXG, memory ADDX and SUBX are elsewhere
  Locate(ea, size, "at", out);
  out += "    const uint32_t destination = " + Load(ea, size, "at") + ";\n";
  if (line == 0x9 || line == 0xD) {
    // The destination comes first, because SUB takes the register away from memory and not the
    // other way round.
    out += "    const uint32_t result = m68k::" + std::string(add ? "Add" : "Subtract") + "<" + sz + ">(m, destination, " + dn + ");\n";
    out += Store(ea, size, "at", "result");
  } else {
    out += "    const uint32_t result = (destination" + std::string(line == 0x8 ? " | " : " & ") + dn + ") & " + kMask[size] + ";\n";
    out += Store(ea, size, "at", "result");
    out += "    m68k::SetLogical<" + sz + ">(m, result);\n";
  }
  out += Cycles((size == 2 ? 12 : 8) + EaCycles(size, ea.index));
  return true;
}

// ADDQ, SUBQ, Scc
bool Quick(const Image& image, const Instruction& in, std::string& out) {
  const int size = in.opcode >> 6 & 3;
  Ea ea;
  // DBcc has the same size field but does not get here, since its flow is not kNext.
  if (size == 3) {  // Scc
    DecodeEa(image, in.address + 2, in.opcode >> 3 & 7, in.opcode & 7, 0, ea);
    if (ea.index != 0 && !IsMemory(ea.index)) return false;
    Locate(ea, 0, "at", out);
    // The condition is read into a local because the time of the register form depends on it too.
    // Scc changes no flags.
    out += "    const bool holds = m68k::Condition(m, " + std::to_string(in.condition) + ");\n";
    out += Store(ea, 0, "at", "holds ? 0xFFu : 0u");
    if (ea.index == 0) out += "    m.cycles += holds ? 6 : 4;\n";
    else out += Cycles(8 + EaCycles(0, ea.index));
    return true;
  }
  DecodeEa(image, in.address + 2, in.opcode >> 3 & 7, in.opcode & 7, size, ea);
  const bool add = !(in.opcode & 0x100);
  uint32_t data = in.opcode >> 9 & 7;
  // A field of 0 encodes 8.
  if (data == 0) data = 8;
  // Address registers take the full 32-bit sum whatever the size says, without flags and in one
  // fixed time.
  if (ea.index == 1) {
    out += "    " + Reg("a", ea.reg) + (add ? " += " : " -= ") + std::to_string(data) + ";\n";
    out += Cycles(8);
    return true;
  }
  if (ea.index != 0 && !IsMemory(ea.index)) return false;
  const std::string sz = Sz(size);
  Locate(ea, size, "at", out);
  out += "    const uint32_t result = m68k::" + std::string(add ? "Add" : "Subtract") + "<" + sz + ">(m, " + Load(ea, size, "at") +
         ", " + std::to_string(data) + ");\n";
  out += Store(ea, size, "at", "result");
  if (ea.index == 0) out += Cycles(size == 2 ? 8 : 4);
  else out += Cycles((add ? 12 : size == 2 ? 12 : 8) + EaCycles(size, ea.index));
  return true;
}

// ORI, ANDI, EORI, SUBI, ADDI, CMPI and the bit operations
bool LineZero(const Image& image, const Instruction& in, std::string& out) {
  const uint16_t op = in.opcode;
  const int size = op >> 6 & 3;
  const int kind = op >> 9 & 7;
  const int mode = op >> 3 & 7;
  Ea ea;
  if ((op & 0x100) || kind == 4) {  // bit operations
    const bool fixed = !(op & 0x100);
    if (!fixed && mode == 1) return false;  // MOVEP
    const int operation = size;
    uint32_t at = in.address + 2;
    std::string number;
    if (fixed) {
      // Reads the image without a bounds check, relying on the decoder to give kNext only to
      // instructions that lie wholly inside it.
      number = Hex(image.Word(at));
      at += 2;
    } else {
      number = Reg("d", op >> 9 & 7);
    }
    DecodeEa(image, at, mode, op & 7, 0, ea);
    // The bit number wraps at the operand's width: number 10 means bit 10 of a data register but
    // bit 2 of a memory byte.
    const int bytes_size = ea.index == 0 ? 2 : 0;  // a data register's 32 bits, or a byte
    // BTST only reads, so it also takes pc-relative and immediate operands; the other three must
    // be able to write back.
    if (ea.index == 1 || (operation != 0 && ea.index != 0 && !IsMemory(ea.index))) return false;
    Locate(ea, bytes_size, "at", out);
    out += "    const uint32_t value = " + Load(ea, bytes_size, "at") + ";\n";
    out += "    const uint32_t bit = 1u << (" + number + (ea.index == 0 ? " & 31" : " & 7") + ");\n";
    // Z reports the bit as it was before the change, so it comes from the loaded value and ahead
    // of the store. No other flag changes.
    out += "    m.z = (value & bit) == 0;\n";
    // Operation 0, BTST, matches none of these three and stores nothing.
    if (operation == 1) out += Store(ea, bytes_size, "at", "value ^ bit");
    if (operation == 2) out += Store(ea, bytes_size, "at", "value & ~bit");
    if (operation == 3) out += Store(ea, bytes_size, "at", "value | bit");
    const unsigned immediate = fixed ? 4 : 0;
    if (ea.index == 0) out += Cycles(kBitRegisterCycles[operation] + immediate);
    else out += Cycles((operation == 0 ? 4 : 8) + immediate + EaCycles(0, ea.index));
    return true;
  }
  if (size == 3 || (op & 0x3F) == 0x3C) return false;  // the status register forms
  Ea immediate;
  uint32_t at = in.address + 2;
  // The immediate's length, 2 or 4 bytes, gives the start of the destination's extension words.
  at += DecodeEa(image, at, 7, 4, size, immediate);
  DecodeEa(image, at, mode, op & 7, size, ea);
  // Refused even for CMPI, which would only read the operand.
  if (ea.index != 0 && !IsMemory(ea.index)) return false;
  const std::string sz = Sz(size);
  const std::string source = Hex(immediate.value);
  Locate(ea, size, "at", out);
  out += "    const uint32_t destination = " + Load(ea, size, "at") + ";\n";
  const bool reg = ea.index == 0;
  switch (kind) {
    case 0:
    case 1:
    case 5: {
      const char* combine = kind == 0 ? " | " : kind == 1 ? " & " : " ^ ";
      out += "    const uint32_t result = (destination" + std::string(combine) + source + ") & " + kMask[size] + ";\n";
      out += Store(ea, size, "at", "result");
      out += "    m68k::SetLogical<" + sz + ">(m, result);\n";
      // A register has no address time: ori.w to d0 is 8, to (a0) 12 + 4 = 16.
      out += Cycles(reg ? (size == 2 ? 16 : 8) : (size == 2 ? 20 : 12) + EaCycles(size, ea.index));
      return true;
    }
    case 2:
    case 3:
      out += "    const uint32_t result = m68k::" + std::string(kind == 3 ? "Add" : "Subtract") + "<" + sz + ">(m, destination, " +
             source + ");\n";
      out += Store(ea, size, "at", "result");
      out += Cycles(reg ? (size == 2 ? 16 : 8) : (size == 2 ? 20 : 12) + EaCycles(size, ea.index));
      return true;
    case 6:
      // CMPI stores nothing, so its memory form has a smaller base time than the forms that write
      // back.
      out += "    m68k::Subtract<" + sz + ", false, false, false>(m, destination, " + source + ");\n";
      out += Cycles(reg ? (size == 2 ? 14 : 8) : (size == 2 ? 12 : 8) + EaCycles(size, ea.index));
      return true;
    default:
      return false;
  }
}

// Passes every shift and rotate to one m68k::Shift call, with the kind and direction as arguments,
// so no flag is computed here. The memory form works on one word by one place; the register forms
// take their count from a register or from the opcode.
bool ShiftOrRotate(const Image& image, const Instruction& in, std::string& out) {
  const uint16_t op = in.opcode;
  const int size = op >> 6 & 3;
  const char* left = op & 0x100 ? "true" : "false";
  if (size == 3) {
    Ea ea;
    DecodeEa(image, in.address + 2, op >> 3 & 7, op & 7, 1, ea);
    if (!IsMemory(ea.index)) return false;
    Locate(ea, 1, "at", out);
    out += "    const uint32_t result = m68k::Shift<1>(m, " + std::to_string(op >> 9 & 3) + ", " + left + ", " + Load(ea, 1, "at") + ", 1);\n";
    out += Store(ea, 1, "at", "result");
    out += Cycles(8 + EaCycles(1, ea.index));
    return true;
  }
  const int field = op >> 9 & 7;
  const std::string dn = Reg("d", op & 7);
  const std::string kind = std::to_string(op >> 3 & 3);
  if (op & 0x20) {
    // The count is taken modulo 64 and saved before the store, because lsl.l d0,d0 overwrites its
    // own count and the time still needs it.
    out += "    const uint32_t count = " + Reg("d", field) + " & 63;\n";
    out += "    m68k::SetLow<" + Sz(size) + ">(" + dn + ", m68k::Shift<" + Sz(size) + ">(m, " + kind + ", " + left + ", " + dn + ", count));\n";
    out += "    m.cycles += " + std::to_string(size == 2 ? 8 : 6) + " + 2 * count;\n";
  } else {
    // The count is known here, so the time is a constant: lsr.l #8 takes 8 + 16 = 24.
    const unsigned count = field == 0 ? 8 : field;
    out += "    m68k::SetLow<" + Sz(size) + ">(" + dn + ", m68k::Shift<" + Sz(size) + ">(m, " + kind + ", " + left + ", " + dn + ", " +
           std::to_string(count) + "));\n";
    out += Cycles((size == 2 ? 8 : 6) + 2 * count);
  }
  return true;
}

// Numbers 0-7 are data and 8-15 address registers, the order of the list's bits in all modes but
// -(An).
std::string MovemRegister(int index) { return index < 8 ? Reg("d", index) : Reg("a", index - 8); }

// Unrolls the register list at translation time into one access per set bit at fixed offsets from
// a local base. The time grows by 4 for each word moved.
bool Movem(const Image& image, const Instruction& in, std::string& out) {
  const uint16_t op = in.opcode;
  const bool to_registers = (op & 0x400) != 0;
  const int size = op & 0x40 ? 2 : 1;
  const unsigned step = size == 2 ? 4 : 2;
  const uint16_t list = image.Word(in.address + 2);
  Ea ea;
  // The list occupies the word after the opcode, so the address's own words start at offset 4.
  DecodeEa(image, in.address + 4, op >> 3 & 7, op & 7, size, ea);
  const unsigned count = __builtin_popcount(list);
  const char* bits = kBits[size];
  if (!to_registers) {
    // For -(An) the list is reversed, with bit 0 as a7, and memory is filled downwards. A long
    // list of 0x0003 with a0 at 0x1000 puts a7 at 0xFFC and a6 at 0xFF8, and a0 ends at 0xFF8.
    if (ea.index == 4) {
      const std::string an = Reg("a", ea.reg);
      out += "    const uint32_t base = " + an + ";\n";
      unsigned offset = 0;
      for (int i = 0; i < 16; i++) {
        if (!(list & 1u << i)) continue;
        offset += step;
        out += "    NativeWrite" + std::string(bits) + "(m, base - " + std::to_string(offset) + "u, " + (size == 1 ? "uint16_t(" : "(") +
               MovemRegister(15 - i) + "));\n";
      }
      // Updated after the writes, so a base register that is in the list is stored with its
      // starting value.
      out += "    " + an + " = base - " + std::to_string(offset) + "u;\n";
      // Two long registers take 8 + 2 * 4 * 2 = 24.
      out += Cycles(8 + count * step * 2);
      return true;
    }
    if (kMovemToMemoryCycles[ea.index] == 0 || ea.index == 4) return false;
    Locate(ea, size, "base", out);
    unsigned offset = 0;
    for (int i = 0; i < 16; i++) {
      if (!(list & 1u << i)) continue;
      out += "    NativeWrite" + std::string(bits) + "(m, base + " + std::to_string(offset) + "u, " + (size == 1 ? "uint16_t(" : "(") +
             MovemRegister(i) + "));\n";
      offset += step;
    }
    out += Cycles(kMovemToMemoryCycles[ea.index] + count * step * 2);
    return true;
  }
  if (kMovemToRegisterCycles[ea.index] == 0) return false;
  // Locate would step (An)+ by a single operand, so the base is captured here and the register is
  // advanced by the whole list at the end.
  if (ea.index == 3) out += "    const uint32_t base = " + Reg("a", ea.reg) + ";\n";
  else Locate(ea, size, "base", out);
  const std::string read = ea.index >= 9 ? "NativeReadProgram" : "NativeRead";
  unsigned offset = 0;
  for (int i = 0; i < 16; i++) {
    if (!(list & 1u << i)) continue;
    // Word loads are sign-extended over the full register, for data registers as well.
    out += "    " + MovemRegister(i) + " = m68k::SignExtend<" + Sz(size) + ">(uint32_t(" + read + bits + "(m, base + " +
           std::to_string(offset) + "u)));\n";
    offset += step;
  }
  // Comes last, so it replaces any value just loaded into the same register.
  if (ea.index == 3) out += "    " + Reg("a", ea.reg) + " = base + " + std::to_string(offset) + "u;\n";
  out += Cycles(kMovemToRegisterCycles[ea.index] + count * step * 2);
  return true;
}

// the control address of LEA, PEA, JMP and JSR into `target`
bool ControlAddress(const Image& image, const Instruction& in, uint32_t ext, std::string& out, int& index) {
  Ea ea;
  DecodeEa(image, ext, in.opcode >> 3 & 7, in.opcode & 7, 2, ea);
  // Set before the check, so callers may use it as a table index only when the result is true.
  index = ea.index;
  if (!IsControl(ea.index)) return false;
  // Size 2 has no effect here: control modes neither step a register nor change length with the
  // size.
  Locate(ea, 2, "target", out);
  return true;
}

bool LineFour(const Image& image, const Instruction& in, std::string& out) {
  const uint16_t op = in.opcode;
  const int reg = op & 7;
  if ((op & 0xF1C0) == 0x41C0) {  // LEA
    int index;
    std::string body;
    if (!ControlAddress(image, in, in.address + 2, body, index)) return false;
    out += body + "    " + Reg("a", op >> 9 & 7) + " = target;\n" + Cycles(kLeaCycles[index]);
    return true;
  }
  if (op & 0x100) return false;  // CHK
  const int group = op >> 8 & 0xF;
  const int size = op >> 6 & 3;
  if ((group == 0x0 || group == 0x2 || group == 0x4 || group == 0x6 || group == 0xA) && size != 3)
    return SingleOperand(image, in, out);
  if (group == 0x8) {
    // SWAP is PEA's encoding with a data register, so it has to be tested first.
    if (size == 1 && (op >> 3 & 7) == 0) {  // SWAP
      const std::string dn = Reg("d", reg);
      // Flags follow all 32 bits of the swapped value.
      out += "    " + dn + " = " + dn + " >> 16 | " + dn + " << 16;\n    m68k::SetLogical<2>(m, " + dn + ");\n" + Cycles(4);
      return true;
    }
    if (size == 1) {  // PEA
      int index;
      std::string body;
      if (!ControlAddress(image, in, in.address + 2, body, index)) return false;
      // The target is computed before a7 drops, so pea (a7) pushes the old stack pointer.
      out += body + "    m.a[7] -= 4;\n    NativeWrite32(m, m.a[7], target);\n" + Cycles(kPeaCycles[index]);
      return true;
    }
    if (size >= 2 && (op >> 3 & 7) == 0) {  // EXT
      const std::string dn = Reg("d", reg);
      // Field 2 extends a byte to a word and leaves the upper half alone: 0x80 becomes 0xFF80 in
      // the low word. Field 3 extends a word to the full register.
      if (size == 2) out += "    m68k::SetLow<1>(" + dn + ", m68k::SignExtend<0>(" + dn + "));\n    m68k::SetLogical<1>(m, " + dn + ");\n";
      else out += "    " + dn + " = m68k::SignExtend<1>(" + dn + ");\n    m68k::SetLogical<2>(m, " + dn + ");\n";
      out += Cycles(4);
      return true;
    }
    if (size >= 2) return Movem(image, in, out);
    // NBCD: 0 minus the operand, decimal
    Ea ea;
    DecodeEa(image, in.address + 2, in.opcode >> 3 & 7, reg, 0, ea);
    if (ea.index != 0 && !IsMemory(ea.index)) return false;
    Locate(ea, 0, "at", out);
    out += "    const uint32_t value = " + Load(ea, 0, "at") + ";\n";
    // Shares SBCD's helper, with the operand as source and 0 as destination.
    out += Store(ea, 0, "at", "NativeBcd(m, false, value, 0)");
    out += Cycles(ea.index == 0 ? 6 : 8 + EaCycles(0, ea.index));
    return true;
  }
  if (group == 0xC && size >= 2) return Movem(image, in, out);
  if ((op & 0xFFF8) == 0x4E50) {  // LINK
    const std::string an = Reg("a", reg);
    // With a7 at 0x1000, link a6,#-8 stores the old a6 at 0xFFC, points a6 there and leaves a7 at
    // 0xFF4. The displacement is signed, so a negative one makes room.
    out += "    const uint32_t saved = " + an + ";\n    m.a[7] -= 4;\n    NativeWrite32(m, m.a[7], saved);\n";
    out += "    " + an + " = m.a[7];\n    m.a[7] += " + Hex(uint32_t(int32_t(int16_t(image.Word(in.address + 2))))) + ";\n" + Cycles(16);
    return true;
  }
  if ((op & 0xFFF8) == 0x4E58) {  // UNLK
    const std::string an = Reg("a", reg);
    // The stack pointer returns to the frame and pops the saved register. That register is
    // assigned last, so it ends with the value read.
    out += "    m.a[7] = " + an + ";\n    const uint32_t value = NativeRead32(m, m.a[7]);\n    m.a[7] += 4;\n";
    out += "    " + an + " = value;\n" + Cycles(12);
    return true;
  }
  if (op == 0x4E71) {
    out += Cycles(4);
    return true;
  }
  return false;
}

bool Exchange(const Instruction& in, std::string& out) {
  const uint16_t op = in.opcode;
  std::string first, second;
  // The mask drops the two register fields and leaves the line and pair type. Any other line C
  // opcode returns false with nothing written, and the caller goes on to TwoOperand.
  switch (op & 0xF1F8) {
    case 0xC140: first = Reg("d", op >> 9 & 7), second = Reg("d", op & 7); break;
    case 0xC148: first = Reg("a", op >> 9 & 7), second = Reg("a", op & 7); break;
    case 0xC188: first = Reg("d", op >> 9 & 7), second = Reg("a", op & 7); break;
    default: return false;
  }
  // All 32 bits change places at any pairing, and no flag is touched.
  out += "    const uint32_t swapped = " + first + ";\n    " + first + " = " + second + ";\n    " + second + " = swapped;\n" + Cycles(6);
  return true;
}

}  // namespace

bool EmitM68KStraight(const Image& image, const Instruction& in, std::string& out) {
  // Anything that can leave the straight path is refused here, divides included, as they may trap.
  // The check also ensures that the extension words read below are inside the image.
  if (in.flow != Flow::kNext) return false;
  // Helpers write into a separate string, so a form refused halfway leaves the caller's output
  // unchanged.
  std::string body;
  bool done = false;
  switch (in.opcode >> 12) {
    case 0x0: done = LineZero(image, in, body); break;
    case 0x1:
    case 0x2:
    case 0x3: done = Move(image, in, body); break;
    case 0x4: done = LineFour(image, in, body); break;
    case 0x5: done = Quick(image, in, body); break;
    case 0x7: {
      const std::string dn = Reg("d", in.opcode >> 9 & 7);
      // The signed byte fills the register: 0xFF becomes 0xFFFFFFFFu.
      body += "    " + dn + " = " + Hex(uint32_t(int32_t(int8_t(in.opcode & 0xFF)))) + ";\n";
      body += "    m68k::SetLogical<2>(m, " + dn + ");\n" + Cycles(4);
      done = true;
      break;
    }
    case 0xC:
      done = Exchange(in, body);
      if (!done) done = TwoOperand(image, in, body);
      break;
    case 0x8:
    case 0x9:
    case 0xB:
    case 0xD: done = TwoOperand(image, in, body); break;
    case 0xE: done = ShiftOrRotate(image, in, body); break;
    default: break;
  }
  if (done) out += body;
  return done;
}

// Handles DIVU and DIVS, which EmitM68KStraight turns away because of their flow. It looks at the
// opcode alone, and returns false with nothing written for other instructions.
bool EmitM68KDivide(const Image& image, const Instruction& in, std::string& out) {
  if ((in.opcode >> 12) != 0x8 || (in.opcode >> 6 & 3) != 3) return false;
  Ea ea;
  DecodeEa(image, in.address + 2, in.opcode >> 3 & 7, in.opcode & 7, 1, ea);
  // EaIndexOf folds mode 7, registers 5-7 into the immediate index, so those encodings must be
  // stopped by the raw field.
  if (ea.index == 1 || (in.opcode & 0x3F) > 0x3C) return false;  // no data operand
  const bool is_signed = (in.opcode & 0x100) != 0;
  const std::string next = Hex(in.address + in.length);
  const std::string dn = Reg("d", in.opcode >> 9 & 7);
  Locate(ea, 1, "at", out);
  out += "    const uint32_t divisor = " + Load(ea, 1, "at") + ";\n";
  // a zero divisor clears the flags and traps with the next instruction's
  // address: 42 cycles in all
  out += "    if (divisor == 0) {\n      m.n = 0; m.v = 0; m.c = 0; m.z = 0;\n      m.pc = " + next + ";\n";
  // The emitted return leaves the generated function, which must therefore return void. The
  // operand has been read by then, so an (An)+ step stays in effect.
  out += "      m.Exception(5, " + next + ", -1);\n      m.cycles += 42;\n      return;\n    }\n";
  out += is_signed ? "    m68k::DivideSignedWord(m, " + dn + ", int32_t(int16_t(divisor)));\n"
                   : "    m68k::DivideUnsignedWord(m, " + dn + ", divisor);\n";
  // A flat time for any operand values: divu with (a0) adds 140 + 4 = 144.
  out += Cycles((is_signed ? 158 : 140) + EaCycles(1, ea.index));
  return true;
}

// Emits only the local `target` and hands the time back in `cycles` for the caller to add. Modes
// that are no control address are not expected here, as the decoder marks them kEnd.
void EmitM68KComputedTarget(const Image& image, const Instruction& in, std::string& out, unsigned& cycles) {
  int index = 0;
  ControlAddress(image, in, in.address + 2, out, index);
  // JSR pays 8 more than JMP for pushing the return address: through (a0) that is 8 + 8 = 16.
  cycles = kJmpCycles[index] + (in.flow == Flow::kCallComputed ? 8 : 0);
}

}  // namespace kbx2recomp::recomp
