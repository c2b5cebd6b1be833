// Z80 instructions for the translator: decoded by the opcode's fields x
// (bits 7-6), y (5-3) and z (2-0) as the interpreter does, with the same
// times and refresh counts, and their effect written with the record's own
// operations (core/z80/z80_ops.h) on the routine's frame `z`, so every flag
// rule stays in one place.
#include "tools/recomp/z80_decode.h"

#include <cstdio>

namespace kbx2recomp::recomp {

namespace {

// T-states of the unprefixed opcodes, conditional ones at their not-taken
// time; CB, DD, ED and FD cost 0 here (Zilog's tables)
constexpr uint8_t kBaseCycles[256] = {
    4, 10, 7, 6, 4, 4, 7, 4, 4, 11, 7, 6, 4, 4, 7, 4,  8, 10, 7, 6, 4, 4, 7, 4, 12, 11, 7, 6, 4, 4, 7, 4,
    7, 10, 16, 6, 4, 4, 7, 4, 7, 11, 16, 6, 4, 4, 7, 4, 7, 10, 13, 6, 11, 11, 10, 4, 7, 11, 13, 6, 4, 4, 7, 4,
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,  4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,  7, 7, 7, 7, 7, 7, 4, 7, 4, 4, 4, 4, 4, 4, 7, 4,
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,  4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,  4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    5, 10, 10, 10, 10, 11, 7, 11, 5, 10, 10, 0, 10, 17, 7, 11, 5, 10, 10, 11, 10, 11, 7, 11, 5, 4, 10, 11, 10, 0, 7, 11,
    5, 10, 10, 19, 10, 11, 7, 11, 5, 4, 10, 4, 10, 0, 7, 11, 5, 10, 10, 4, 10, 11, 7, 11, 5, 6, 10, 4, 10, 0, 7, 11,
};

// The row is the prefix number: 0 for none, 1 for DD, 2 for FD. Column 6 is the memory operand.
// These names go into the listing text; the generated code addresses registers by number.
const char* const kRegisterNames[3][8] = {{"b", "c", "d", "e", "h", "l", "(hl)", "a"},
                                          {"b", "c", "d", "e", "ixh", "ixl", "(ix+d)", "a"},
                                          {"b", "c", "d", "e", "iyh", "iyl", "(iy+d)", "a"}};
const char* const kAluNames[8] = {"add a,", "adc a,", "sub ", "sbc a,", "and ", "xor ", "or ", "cp "};
// Indexed by the condition number that the opcode's y field holds. JR has room for just the first
// four, so it indexes with y - 4.
const char* const kConditionNames[8] = {"nz", "z", "nc", "c", "po", "pe", "p", "m"};

// The u suffix makes the literal unsigned in the generated C++, and at least four digits are
// printed: 0x38 comes out as 0x0038u.
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04Xu", value);
  return text;
}

std::string Num(unsigned value) { return std::to_string(value); }

// A condition on P/V or S reads F; NZ, Z, NC and C read the bit the frame
// keeps worked out.
bool ReadsFlags(unsigned condition) { return condition >= 4; }

}  // namespace

// Reads the instruction byte by byte through `at` and fills in its length, times, control flow and
// the C++ text of its effect. Jumps, calls and returns mostly leave the code empty and are
// described by flow, target and condition. Bytes past the end of the image read as 0, so decoding
// there yields NOPs instead of an out-of-range access.
ZInstruction DecodeZ80(const Image& image, uint32_t address) {
  ZInstruction in;
  in.address = address;
  auto byte = [&](uint32_t at) -> uint8_t { return at < image.bytes.size() ? image.bytes[at] : 0; };
  auto word = [&](uint32_t at) -> uint16_t { return uint16_t(byte(at) | byte(at + 1) << 8); };
  uint32_t at = address;
  uint8_t op = byte(at++);
  unsigned prefix = 0;
  // The prefix number picks IX (1) or IY (2) both in the name table and in the generated calls.
  // The prefix is an opcode fetch of its own, hence a second refresh count and 4 T-states that the
  // opcode's own time is added to below.
  if (op == 0xDD || op == 0xFD) {
    prefix = op == 0xDD ? 1 : 2;
    op = byte(at++);
    in.refresh = 2;
    in.cycles = 4;
    if (op == 0xDD || op == 0xFD || op == 0xED) {
      // a further prefix: the interpreter's, and the routine stops there
      in.interpreted = true;
      in.flow = ZFlow::kEnd;
      in.text = "(prefix chain)";
      return in;
    }
  }
  // For example 0x2A is 00 101 010: x = 0, y = 5, z = 2, which splits y into pair = 2 and q = 1,
  // the load of HL from an absolute address.
  const unsigned x = op >> 6, y = op >> 3 & 7, z = op & 7, pair = y >> 1, q = y & 1;
  const std::string p = Num(prefix);
  const char* const* names = kRegisterNames[prefix];
  // the (HL) operand: HL, or IX/IY plus the displacement byte
  std::string operand = "z80::Pair(z, 2, 0)";
  // Call this before reading an immediate: under a prefix it consumes the displacement byte, which
  // comes first in the instruction. Without a prefix it changes nothing, and the operand stays HL.
  // DD 7E d, for instance, costs 4 + 7 + 8 = 19 T-states.
  auto uses_memory = [&] {
    if (prefix == 0) return;
    // The displacement is signed: 0xFE becomes -2. The uint16_t cast in the generated expression
    // wraps the sum at 64 KiB.
    int8_t displacement = int8_t(byte(at++));
    operand = std::string("uint16_t(z.") + (prefix == 1 ? "ix" : "iy") + " + " + std::to_string(displacement) + ")";
    in.cycles += 8;
  };
  // Added to the prefix's 4, not assigned. The CB and ED pages cost 0 here and assign their full
  // time once their second byte is known.
  in.cycles += kBaseCycles[op];
  auto alu = [&](unsigned operation, const std::string& value) { return "z80::Alu(z, " + Num(operation) + ", " + value + ");"; };
  std::string& code = in.code;
  std::string& text = in.text;

  if (x == 0) {
    switch (z) {
      case 0:
        if (y == 0) {
          text = "nop";
        } else if (y == 1) {
          code = "z80::ExchangeAF(z);";
          text = "ex af,af'";
          in.reads_flags = true;
        } else {
          // Relative to the instruction's end, which is one past the displacement, and wrapped to
          // 16 bits. With 18 FE at 0x0100, `at` is 0x0101, so the target is 0x0102 - 2 = 0x0100,
          // the jump itself.
          in.target = uint16_t(at + 1 + int8_t(byte(at)));
          at++;
          in.flow = y == 2 ? ZFlow::kLoop : y == 3 ? ZFlow::kJump : ZFlow::kBranch;
          in.condition = int(y) - 4;
          // The y >= 4 test keeps DJNZ and JR out, since the unsigned y - 4 would wrap to a huge
          // value and count as a flag condition. For JR cc the value is 0 to 3, so F is not read
          // whole.
          in.reads_flags = y >= 4 && ReadsFlags(y - 4);
          in.taken = in.cycles + 5;  // DJNZ 13 or 8, JR cc 12 or 7
          char buffer[32];
          // The temporary string behind c_str() lives until the end of this full expression, so it
          // is still valid while snprintf copies from it.
          std::snprintf(buffer, sizeof buffer, "%s %04X", y == 2 ? "djnz" : y == 3 ? "jr" : (std::string("jr ") + kConditionNames[y - 4] + ",").c_str(),
                        in.target);
          text = buffer;
        }
        break;
      case 1:
        if (q == 0) {
          code = "z80::SetPair(z, " + Num(pair) + ", " + p + ", " + Hex(word(at)) + ");";
          at += 2;
          text = "ld rr,nn";
        } else {
          code = "z80::Add16(z, " + p + ", z80::Pair(z, " + Num(pair) + ", " + p + "));";
          text = "add hl,rr";
        }
        break;
      case 2:
        if (pair < 2) {
          // q gives the direction: 0 stores A, 1 loads it. The prefix argument is a fixed 0
          // because BC and DE have no indexed counterpart.
          code = q == 0 ? "z.Wr(z80::Pair(z, " + Num(pair) + ", 0), z.regs[7]);" : "z.regs[7] = z.Rd(z80::Pair(z, " + Num(pair) + ", 0));";
        } else {
          const std::string nn = Hex(word(at));
          at += 2;
          // Pair 2 moves a 16-bit HL, IX or IY; pair 3 moves the single byte A. Opcode 0x3A has y
          // = 7, so pair = 3 and q = 1: load A from nn.
          if (pair == 2) code = q == 0 ? "z80::Write16(z, " + nn + ", z80::Pair(z, 2, " + p + "));" : "z80::SetPair(z, 2, " + p + ", z80::Read16(z, " + nn + "));";
          else code = q == 0 ? "z.Wr(" + nn + ", z.regs[7]);" : "z.regs[7] = z.Rd(" + nn + ");";
        }
        text = "ld (indirect)";
        break;
      case 3:
        // Adding 0xFFFF and cutting to 16 bits subtracts one: 0x0000 becomes 0xFFFF. These
        // instructions leave the flags alone, so sets_flags stays false, unlike the 8-bit forms
        // below.
        code = "z80::SetPair(z, " + Num(pair) + ", " + p + ", uint16_t(z80::Pair(z, " + Num(pair) + ", " + p + ") + " + (q ? "0xFFFF" : "1") + "));";
        text = q ? "dec rr" : "inc rr";
        break;
      case 4:
      case 5: {
        const char* operation = z == 4 ? "Inc" : "Dec";
        in.sets_flags = true;
        if (y == 6) {
          uses_memory();
          // The braces give `at` and `value` a scope of their own, so many such statements can
          // stand in one generated function. The address is worked out once for both the read and
          // the write.
          code = "{ const uint16_t at = " + operand + "; const uint8_t value = z.Rd(at); z.Wr(at, z80::" + operation + "(z, value)); }";
        } else {
          code = "z80::SetReg(z, " + Num(y) + ", " + p + ", z80::" + operation + "(z, z80::Reg(z, " + Num(y) + ", " + p + ")));";
        }
        text = std::string(z == 4 ? "inc " : "dec ") + names[y];
        break;
      }
      case 6:
        if (y == 6) {
          uses_memory();
          // That makes 4 + 10 + 8 - 3 = 19 T-states. `at` has already moved past the displacement,
          // so the next byte is n.
          if (prefix != 0) in.cycles -= 3;  // LD (IX+d),n overlaps the fetch of n
          code = "z.Wr(" + operand + ", " + Num(byte(at)) + ");";
        } else {
          code = "z80::SetReg(z, " + Num(y) + ", " + p + ", " + Num(byte(at)) + ");";
        }
        at++;
        text = std::string("ld ") + names[y] + ",n";
        break;
      default: {
        static const char* const kNames[8] = {"rlca", "rrca", "rla", "rra", "daa", "cpl", "scf", "ccf"};
        static const char* const kCalls[8] = {"", "", "", "", "z80::Daa(z);", "z80::Cpl(z);", "z80::Scf(z);", "z80::Ccf(z);"};
        // y 0 to 3 are the four rotates of A, which share one operation; the empty entries in
        // kCalls merely keep the index equal to y.
        code = y < 4 ? "z80::RotateA(z, " + Num(y) + ");" : kCalls[y];
        text = kNames[y];
        in.reads_flags = y == 4;  // DAA
        break;
      }
    }
  } else if (x == 1) {
    // Must be tested first: its fields are y = 6 and z = 6, which the next branch would take for a
    // load from (HL) to (HL).
    if (op == 0x76) {
      in.flow = ZFlow::kHalt;
      in.interpreted = true;
      text = "halt";
    } else if (y == 6) {
      uses_memory();
      // With a memory operand the other register is the plain one even under a prefix: DD 74 d
      // stores H, not IXH. So regs is indexed directly, without the prefix; z cannot be 6 here.
      code = "z.Wr(" + operand + ", z.regs[" + Num(z) + "]);";
      text = std::string("ld ") + names[6] + "," + kRegisterNames[0][z];
    } else if (z == 6) {
      uses_memory();
      code = "z.regs[" + Num(y) + "] = z.Rd(" + operand + ");";
      text = std::string("ld ") + kRegisterNames[0][y] + "," + names[6];
    } else {
      // Without a memory operand the prefix applies to both sides: DD 65 is ld ixh,ixl.
      code = "z80::SetReg(z, " + Num(y) + ", " + p + ", z80::Reg(z, " + Num(z) + ", " + p + "));";
      text = std::string("ld ") + names[y] + "," + names[z];
    }
  } else if (x == 2) {
    if (z == 6) {
      uses_memory();
      code = alu(y, "z.Rd(" + operand + ")");
    } else {
      code = alu(y, "z80::Reg(z, " + Num(z) + ", " + p + ")");
    }
    text = std::string(kAluNames[y]) + names[z];
    in.sets_flags = true;
  } else {
    switch (z) {
      case 0:
        in.flow = ZFlow::kReturnIf;
        in.condition = int(y);
        in.reads_flags = ReadsFlags(y);
        in.taken = in.cycles + 6;  // 11 or 5
        text = std::string("ret ") + kConditionNames[y];
        break;
      case 1:
        if (q == 0) {
          // Pair 3 means AF for POP and PUSH, where other instructions take it as SP. A popped
          // 0x1234 gives A = 0x12 and F = 0x34.
          code = pair == 3 ? "{ const uint16_t value = z80::Pop(z); z.regs[7] = uint8_t(value >> 8); z.f = uint8_t(value); }"
                           : "z80::SetPair(z, " + Num(pair) + ", " + p + ", z80::Pop(z));";
          text = "pop";
          in.sets_flags = pair == 3;
        } else if (pair == 0) {
          in.flow = ZFlow::kReturn;
          text = "ret";
        } else if (pair == 1) {
          code = "z80::Exx(z);";
          text = "exx";
        } else if (pair == 2) {
          in.flow = ZFlow::kJumpComputed;
          // An expression with no semicolon, unlike the other code strings: it is the address to
          // jump to. Despite the mnemonic's brackets, no memory is read.
          code = "z80::Pair(z, 2, " + p + ")";
          text = "jp (hl)";
        } else {
          code = "z.sp = z80::Pair(z, 2, " + p + ");";
          text = "ld sp,hl";
        }
        break;
      case 2:
      case 4:
        in.target = word(at);
        at += 2;
        in.condition = int(y);
        in.reads_flags = ReadsFlags(y);
        in.flow = z == 2 ? ZFlow::kBranch : ZFlow::kCallIf;
        in.taken = in.cycles + (z == 2 ? 0 : 7);  // JP cc 10 either way, CALL cc 17 or 10
        text = std::string(z == 2 ? "jp " : "call ") + kConditionNames[y] + ",nn";
        break;
      case 3:
        if (y == 0) {
          in.target = word(at);
          at += 2;
          in.flow = ZFlow::kJump;
          text = "jp nn";
        } else if (y == 1) {
          // the CB page on a register or (HL)
          const uint8_t second = byte(at++);
          in.refresh = 2;
          // After DD CB the byte just read is the displacement and the operation comes last, so
          // one more byte is skipped to make the length 4.
          if (prefix != 0) {
            in.interpreted = true;
            at++;
            text = "(indexed bit operation)";
            break;
          }
          const unsigned cx = second >> 6, cy = second >> 3 & 7, cz = second & 7;
          // The mask for the bit number: RES 3 gives 1 << 3 = 8, and the generated code clears it
          // with & ~8u.
          const std::string mask = Num(1u << cy);
          static const char* const kRotates[8] = {"rlc", "rrc", "rl", "rr", "sla", "sra", "sll", "srl"};
          text = std::string(cx == 0 ? kRotates[cy] : cx == 1 ? "bit" : cx == 2 ? "res" : "set") + " " + kRegisterNames[0][cz];
          if (cz != 6) {
            const std::string reg = "z.regs[" + Num(cz) + "]";
            in.cycles = 8;
            in.sets_flags = cx == 0;
            if (cx == 0) code = reg + " = z80::Rotate(z, " + Num(cy) + ", " + reg + ");";
            else if (cx == 1) code = "z80::Bit(z, " + Num(cy) + ", " + reg + ", " + reg + ");";
            else if (cx == 2) code = reg + " = uint8_t(" + reg + " & ~" + mask + "u);";
            else code = reg + " = uint8_t(" + reg + " | " + mask + "u);";
          } else if (cx == 1) {
            in.cycles = 12;
            // BIT writes nothing back, so it is shorter than the read-modify-write forms. Its last
            // argument is the address's high byte, where the register form passes the register
            // itself.
            code = "{ const uint16_t at = z80::Pair(z, 2, 0); z80::Bit(z, " + Num(cy) + ", z.Rd(at), uint8_t(at >> 8)); }";
          } else {
            in.cycles = 15;
            in.sets_flags = cx == 0;
            std::string result = cx == 0 ? "z80::Rotate(z, " + Num(cy) + ", value)" : cx == 2 ? "uint8_t(value & ~" + mask + "u)" : "uint8_t(value | " + mask + "u)";
            code = "{ const uint16_t at = z80::Pair(z, 2, 0); const uint8_t value = z.Rd(at); z.Wr(at, " + result + "); }";
          }
        } else if (y == 2 || y == 3) {
          at++;
          in.interpreted = true;  // the ports: left to the interpreter
          text = y == 2 ? "out (n),a" : "in a,(n)";
        } else if (y == 4) {
          // The old word on the stack is held in `value` before the write replaces it; SP does not
          // move.
          code = "{ const uint16_t value = z80::Read16(z, z.sp); z80::Write16(z, z.sp, z80::Pair(z, 2, " + p + ")); z80::SetPair(z, 2, " + p + ", value); }";
          text = "ex (sp),hl";
        } else if (y == 5) {
          // The prefix is ignored here: DD EB still exchanges DE with HL, so pair 2 is given
          // prefix 0.
          code = "{ const uint16_t de = z80::Pair(z, 1, 0); z80::SetPair(z, 1, 0, z80::Pair(z, 2, 0)); z80::SetPair(z, 2, 0, de); }";
          text = "ex de,hl";
        } else if (y == 6) {
          code = "z.record.iff1 = 0; z.record.iff2 = 0;";
          text = "di";
        } else {
          // The Z80 accepts no maskable interrupt until the instruction after EI has finished, so
          // EI is marked with a flow of its own and carries no code.
          in.flow = ZFlow::kEnable;
          text = "ei";
        }
        break;
      case 5:
        if (q == 0) {
          code = pair == 3 ? "z80::Push(z, uint16_t(z.regs[7] << 8 | z.f));" : "z80::Push(z, z80::Pair(z, " + Num(pair) + ", " + p + "));";
          text = "push";
          in.reads_flags = pair == 3;
        } else if (pair == 0) {
          in.target = word(at);
          at += 2;
          in.flow = ZFlow::kCall;
          text = "call nn";
        } else {
          // the ED page (DD and FD were taken above)
          const uint8_t second = byte(at++);
          in.refresh = 2;
          in.cycles = 8;
          const unsigned ex = second >> 6, ey = second >> 3 & 7, ez = second & 7, epair = ey >> 1, eq = ey & 1;
          char buffer[24];
          std::snprintf(buffer, sizeof buffer, "ed %02x", second);
          text = buffer;
          // The block loads: ED A0, A8, B0 and B8. An odd ey runs downwards, and ey 6 and 7 are
          // the repeating forms.
          if (ex == 2 && ez == 0 && ey >= 4) {
            const std::string step = ey & 1 ? "-1" : "1";
            if (ey >= 6) {
              in.flow = ZFlow::kRepeat;
              // For a repeat, condition holds the step through memory, not a flag test.
              in.condition = ey & 1 ? -1 : 1;
              text = ey & 1 ? "lddr" : "ldir";
            } else {
              in.cycles = 16;
              code = "z80::BlockLoad(z, " + step + ", false);";
              text = ey & 1 ? "ldd" : "ldi";
            }
          } else if (ex == 1 && ez == 2) {
            in.cycles = 15;
            code = std::string(eq ? "z80::AdcHL" : "z80::SbcHL") + "(z, z80::Pair(z, " + Num(epair) + ", 0));";
            text = eq ? "adc hl,rr" : "sbc hl,rr";
            in.sets_flags = true;
          } else if (ex == 1 && ez == 3) {
            const std::string nn = Hex(word(at));
            at += 2;
            in.cycles = 20;
            code = eq ? "z80::SetPair(z, " + Num(epair) + ", 0, z80::Read16(z, " + nn + "));" : "z80::Write16(z, " + nn + ", z80::Pair(z, " + Num(epair) + ", 0));";
            text = "ld (nn),rr";
          } else if (ex == 1 && ez == 4) {
            code = "z80::Neg(z);";
            text = "neg";
            in.sets_flags = true;
          } else if (ex == 1 && ez == 5) {
            // Matches RETN as well as RETI, since ey is not looked at.
            in.cycles = 14;
            in.flow = ZFlow::kReturnFromInterrupt;
            text = "reti";
          } else if (ex == 1 && ez == 6) {
            // Indexed by ey, so the duplicate encodings are covered too: ED 5E has ey = 3, which
            // gives mode 2.
            static const unsigned kModes[8] = {0, 0, 1, 2, 0, 0, 1, 2};
            code = "z.record.im = " + Num(kModes[ey]) + ";";
            text = "im " + Num(kModes[ey]);
          } else {
            in.interpreted = true;  // ports, I and R, RRD, RLD, CPI, INI, OUTI: the interpreter's
            // LDIR and LDDR were taken above, so this marks the repeating compares and port
            // transfers, ez 1 to 3.
            in.repeats = ex == 2 && ey >= 6 && ez <= 3;
          }
        }
        break;
      case 6:
        code = alu(y, Num(byte(at)));
        at++;
        text = std::string(kAluNames[y]) + "n";
        in.sets_flags = true;
        break;
      default:
        // A one-byte call to a fixed address: 0xFF has y = 7, so it calls 56, that is 0x38.
        in.target = y * 8;
        in.flow = ZFlow::kCall;
        text = "rst " + Num(y * 8);
        break;
    }
  }
  // Every path above must have moved `at` past its operands, prefix included; otherwise the walk
  // would resume in the middle of an instruction.
  in.length = at - address;
  if (in.interpreted) in.code.clear();
  return in;
}

}  // namespace kbx2recomp::recomp
