// Instruction lengths and control flow of the 68000, with a small
// disassembler for the comments of the generated code.
#include "tools/recomp/m68k_decode.h"

#include <cstdio>

namespace kbx2recomp::recomp {

namespace {

// Turns the 68000 opcode word at one address into an Instruction: its length, flow, target and
// text. DecodeM68K switches on the top four bits and keeps a cursor, `at`, that starts just past
// the opcode and moves over each extension word. The length is what the cursor has covered, so
// operands have to be decoded in the order their words sit in the program. DecodeEa fills an Ea
// and reports the bytes it took, and EaText renders that Ea. Encodings with no meaning here come
// out as a two-byte dc.w that ends the flow.
const char* const kSizeSuffix[3] = {".b", ".w", ".l"};
const char* const kConditionNames[16] = {"t",  "f",  "hi", "ls", "cc", "cs", "ne", "eq",
                                         "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "$%X", value);
  return text;
}

// Takes the 0-15 numbering of an index register, so 10 gives "a2".
std::string RegisterName(int reg) { return (reg < 8 ? "d" : "a") + std::to_string(reg & 7); }

// the size of line 0 and lines 4, 5, 9, B, D, E operations: 0 byte, 1 word,
// 2 long, 3 none
int SizeField(uint16_t opcode) { return opcode >> 6 & 3; }

}  // namespace

// Clears `ea` first, so fields that the mode does not set read as zero and not as leftovers. The
// caller adds the returned byte count to its own cursor to find the next operand.
uint32_t DecodeEa(const Image& image, uint32_t ext, int mode, int reg, int size, Ea& ea) {
  ea = Ea{};
  ea.index = EaIndexOf(mode, reg);
  ea.reg = reg;
  ea.ext_address = ext;
  // Words beyond the image read as 0. The byte count stays right all the same, and DecodeM68K uses
  // it at the end to reject the instruction.
  auto word = [&](uint32_t at) -> uint16_t { return image.Has(at, 2) ? image.Word(at) : 0; };
  switch (ea.index) {
    case 5:
    case 9:
      ea.displacement = int16_t(word(ext));
      return 2;
    case 6:
    case 10: {
      uint16_t extension = word(ext);
      // The extension word holds the index register in bits 12-15, its width in bit 11 and a
      // signed byte: 0x18FE is d1.l with displacement -2.
      ea.displacement = int8_t(extension & 0xFF);
      ea.index_reg = extension >> 12 & 15;
      ea.index_long = (extension & 0x800) != 0;
      return 2;
    }
    case 7:
      // Sign-extended to 32 bits, so the word 0x8000 becomes 0xFFFF8000, an address in the top 32
      // KB.
      ea.value = uint32_t(int32_t(int16_t(word(ext))));
      return 2;
    case 8:
      ea.value = uint32_t(word(ext)) << 16 | word(ext + 2);
      return 4;
    case 11:
      if (size == 2) {
        ea.value = uint32_t(word(ext)) << 16 | word(ext + 2);
        return 4;
      }
      // A byte immediate still fills a whole word, with the value in its low half, so the cursor
      // moves by 2 for both sizes.
      ea.value = word(ext) & (size == 0 ? 0xFF : 0xFFFF);
      return 2;
    default:
      return 0;
  }
}

std::string EaText(const Ea& ea, int size) {
  std::string r = std::to_string(ea.reg);
  // Built for every operand but used by the two indexed modes only; elsewhere index_reg is 0 and
  // the text is dropped.
  std::string index = RegisterName(ea.index_reg) + (ea.index_long ? ".l" : ".w");
  switch (ea.index) {
    case 0: return "d" + r;
    case 1: return "a" + r;
    case 2: return "(a" + r + ")";
    case 3: return "(a" + r + ")+";
    case 4: return "-(a" + r + ")";
    case 5: return std::to_string(ea.displacement) + "(a" + r + ")";
    case 6: return std::to_string(ea.displacement) + "(a" + r + "," + index + ")";
    // Cut to the 24 address bits of the 68000, so 0xFFFF8000 prints as $FF8000.w.
    case 7: return Hex(ea.value & 0xFFFFFF) + ".w";
    case 8: return Hex(ea.value);
    // The base is the extension word's own address, not that of the opcode: with the word at 0x102
    // and a displacement of -4 this prints $FE.
    case 9: return Hex(ea.ext_address + ea.displacement) + "(pc)";
    case 10: return std::to_string(ea.displacement) + "(pc," + index + ")";
    default: return "#" + Hex(ea.value);
  }
}

Instruction DecodeM68K(const Image& image, uint32_t address) {
  Instruction in;
  in.address = address;
  // Not even the opcode can be read, so the length keeps its default of 2 and the flow ends.
  if (!image.Has(address, 2)) {
    in.flow = Flow::kEnd;
    in.text = "(outside the program)";
    return in;
  }
  const uint16_t op = image.Word(address);
  in.opcode = op;
  const int line = op >> 12;
  const int mode = op >> 3 & 7, reg = op & 7;
  const int upper_reg = op >> 9 & 7;
  uint32_t at = address + 2;
  Ea ea;
  // the lower effective address at a size
  auto lower = [&](int size) {
    // Moves the shared cursor and overwrites `ea`, so it may run once per instruction, and after
    // any words that precede the operand have been passed. The JSR and JMP case reads `ea`
    // afterwards.
    at += DecodeEa(image, at, mode, reg, size, ea);
    return EaText(ea, size);
  };
  auto refused = [&] {
    // The length is 2 whatever the cursor has passed, so only the opcode word is covered: 0xA000
    // gives "dc.w $A000".
    in.flow = Flow::kEnd;
    in.length = 2;
    char text[32];
    std::snprintf(text, sizeof text, "dc.w $%04X", op);
    in.text = text;
    return in;
  };
  std::string text;

  switch (line) {
    case 0x0: {
      const int size = SizeField(op);
      // Bit 8 marks a bit number held in a data register. Mode 1, an address register, is no
      // operand for those operations, and its encodings are MOVEP, which has one displacement
      // word.
      if (op & 0x100) {
        if (mode == 1) {  // MOVEP
          at += 2;
          text = "movep";
        } else {
          static const char* const kBits[4] = {"btst", "bchg", "bclr", "bset"};
          text = std::string(kBits[size]) + " d" + std::to_string(upper_reg) + "," + lower(0);
        }
        break;
      }
      if (upper_reg == 4) {  // static bit operations: bits 6-7 are the operation, BSET 3
        if ((op & 0x3F) == 0x3C && size < 2) return refused();
        uint16_t number = image.Has(at, 2) ? image.Word(at) : 0;
        // The bit number's word comes before the operand's extension words, so the cursor passes
        // it before lower() runs.
        at += 2;
        static const char* const kBits[4] = {"btst", "bchg", "bclr", "bset"};
        text = std::string(kBits[size]) + " #" + std::to_string(number) + "," + lower(0);
        break;
      }
      if (size == 3 || upper_reg == 7) return refused();
      static const char* const kImmediate[8] = {"ori", "andi", "subi", "addi", "", "eori", "cmpi", ""};
      const bool logical = upper_reg == 0 || upper_reg == 1 || upper_reg == 5;
      // An immediate destination stands for the status register here: byte size is its CCR half,
      // word size the whole SR. 0x027C has operation 1 and size 1, hence "andi #,sr".
      if ((op & 0x3F) == 0x3C && size < 2) {
        if (!logical) return refused();
        at += 2;
        text = std::string(kImmediate[upper_reg]) + (size == 0 ? " #,ccr" : " #,sr");
        if (size == 1) in.flow = Flow::kStop;  // the interrupt mask may drop
        break;
      }
      Ea immediate;
      // Mode 7, register 4 is the immediate mode. The immediate sits ahead of the destination's
      // words, so addi.l to an absolute long address is 2 + 4 + 4 = 10 bytes long.
      at += DecodeEa(image, at, 7, 4, size, immediate);
      text = std::string(kImmediate[upper_reg]) + kSizeSuffix[size] + " " + EaText(immediate, size) + "," + lower(size);
      break;
    }
    case 0x1:
    case 0x2:
    case 0x3: {
      static const int kSizeOfField[4] = {-1, 0, 2, 1};
      const int size = kSizeOfField[line];
      std::string source = lower(size);
      Ea destination;
      // The destination field is mirrored, with the register above the mode, and its words follow
      // the source's. 0x23C0 has register 1 and mode 7, so d0 goes to an absolute long address and
      // the length is 6.
      at += DecodeEa(image, at, op >> 6 & 7, upper_reg, size, destination);
      text = std::string((op >> 6 & 7) == 1 ? "movea" : "move") + kSizeSuffix[size] + " " + source + "," +
             EaText(destination, size);
      break;
    }
    case 0x4: {
      // Bit 8 set leaves CHK and LEA only; the register field then names their second operand.
      if (op & 0x100) {
        const int kind = op >> 6 & 3;
        if (kind == 2) {
          text = "chk.w " + lower(1) + ",d" + std::to_string(upper_reg);
          in.flow = Flow::kTrapping;
        }
        else if (kind == 3) text = "lea " + lower(2) + ",a" + std::to_string(upper_reg);
        else return refused();
        break;
      }
      const int size = SizeField(op);
      // In groups 0, 4, 6 and A a size field of 3 is not a size but another instruction: MOVE from
      // SR, MOVE to CCR, MOVE to SR and TAS.
      switch (op >> 8 & 0xF) {
        case 0x0: text = size == 3 ? "move sr," + lower(1) : std::string("negx") + kSizeSuffix[size] + " " + lower(size); break;
        case 0x2:
          if (size == 3) return refused();
          text = std::string("clr") + kSizeSuffix[size] + " " + lower(size);
          break;
        case 0x4: text = size == 3 ? "move " + lower(1) + ",ccr" : std::string("neg") + kSizeSuffix[size] + " " + lower(size); break;
        case 0x6:
          text = size == 3 ? "move " + lower(1) + ",sr" : std::string("not") + kSizeSuffix[size] + " " + lower(size);
          if (size == 3) in.flow = Flow::kStop;  // the interrupt mask may drop
          break;
        // The size field picks the operation here. For EXT and MOVEM, 2 means word and 3 long,
        // hence size - 1: 0x48C0 has field 3 and mode 0 and is "ext.l d0".
        case 0x8:
          if (size == 0) text = "nbcd " + lower(0);
          else if (size == 1) text = mode == 0 ? "swap d" + std::to_string(reg) : "pea " + lower(2);
          else if (mode == 0) text = std::string("ext") + kSizeSuffix[size - 1] + " d" + std::to_string(reg);
          else {
            // The register list is the first word after the opcode, so it is skipped before the
            // address is decoded.
            at += 2;
            text = std::string("movem") + kSizeSuffix[size - 1] + " regs," + lower(size - 1);
          }
          break;
        case 0xA:
          text = size == 3 ? "tas " + lower(0) : std::string("tst") + kSizeSuffix[size] + " " + lower(size);
          break;
        case 0xC:
          if (size < 2) return refused();
          at += 2;
          text = std::string("movem") + kSizeSuffix[size - 1] + " " + lower(size - 1) + ",regs";
          break;
        case 0xE: {
          if (size == 2 || size == 3) {
            const bool call = size == 2;
            std::string target = lower(2);
            text = std::string(call ? "jsr " : "jmp ") + target;
            // Absolute and plain pc-relative operands give a target that is fixed at translation
            // time. The rest depend on registers, so `target` stays 0 and the flow is one of the
            // computed kinds.
            bool known = ea.index == 7 || ea.index == 8 || ea.index == 9;
            if (known) in.target = ea.index == 9 ? ea.ext_address + ea.displacement : ea.value;
            in.flow = call ? (known ? Flow::kCall : Flow::kCallComputed) : (known ? Flow::kJump : Flow::kJumpComputed);
            // a register, (An)+, -(An) or an immediate is no control address:
            // the interpreter runs such a word as it decodes it
            const bool control = ea.index == 2 || (ea.index >= 5 && ea.index <= 10);
            if (!control) in.flow = Flow::kEnd;
            break;
          }
          if (size == 0) return refused();
          // The low six bits tell the remaining instructions apart, in ranges where three or four
          // bits are an operand and as single codes from 0x30 up.
          const int low = op & 0x3F;
          if (low < 0x10) {
            text = "trap #" + std::to_string(low & 15);
            in.flow = Flow::kTrap;
          } else if (low < 0x18) {
            // LINK's displacement word is counted but not printed.
            at += 2;
            text = "link a" + std::to_string(reg);
          } else if (low < 0x20) {
            text = "unlk a" + std::to_string(reg);
          } else if (low < 0x30) {
            // The flow stays kNext, although the straight emitter has no form for it and returns
            // false.
            text = "move usp";
          } else if (low == 0x30) {
            text = "reset";
          } else if (low == 0x31) {
            text = "nop";
          } else if (low == 0x32) {
            at += 2;
            text = "stop";
            in.flow = Flow::kStop;
          } else if (low == 0x33) {
            text = "rte";
            in.flow = Flow::kReturnFromException;
          } else if (low == 0x35) {
            text = "rts";
            in.flow = Flow::kReturn;
          } else if (low == 0x36) {
            text = "trapv";
            in.flow = Flow::kTrapping;
          } else if (low == 0x37) {
            text = "rtr";
            in.flow = Flow::kEnd;
          } else {
            return refused();
          }
          break;
        }
        default:
          return refused();
      }
      break;
    }
    case 0x5: {
      const int size = SizeField(op);
      // A size of 3 turns ADDQ and SUBQ into Scc, or into DBcc when the mode names an address
      // register.
      if (size == 3) {
        in.condition = op >> 8 & 15;
        if (mode == 1) {
          int16_t displacement = image.Has(at, 2) ? int16_t(image.Word(at)) : 0;
          // Counted from the displacement word: at 0x100 with -6 the target is 0x102 - 6 = 0xFC.
          in.target = address + 2 + displacement;
          at += 2;
          in.flow = Flow::kDecrement;
          text = std::string("db") + kConditionNames[in.condition] + " d" + std::to_string(reg) + "," + Hex(in.target);
        } else {
          text = std::string("s") + kConditionNames[in.condition] + " " + lower(0);
        }
        break;
      }
      // A field of 0 stands for 8, as adding zero would be useless.
      int data = upper_reg == 0 ? 8 : upper_reg;
      text = std::string(op & 0x100 ? "subq" : "addq") + kSizeSuffix[size] + " #" + std::to_string(data) + "," + lower(size);
      break;
    }
    case 0x6: {
      int32_t displacement = int8_t(op & 0xFF);
      // A zero byte says that a displacement word follows. Both forms count from address + 2, so
      // 0x60FE, with its -2, branches to itself.
      if (displacement == 0) {
        displacement = image.Has(at, 2) ? int16_t(image.Word(at)) : 0;
        at += 2;
        in.word_displacement = true;
      }
      in.target = address + 2 + uint32_t(displacement);
      in.condition = op >> 8 & 15;
      if (in.condition == 0) {
        in.flow = Flow::kJump;
        text = "bra " + Hex(in.target);
      } else if (in.condition == 1) {
        in.flow = Flow::kCall;
        text = "bsr " + Hex(in.target);
      } else {
        in.flow = Flow::kBranch;
        text = std::string("b") + kConditionNames[in.condition] + " " + Hex(in.target);
      }
      break;
    }
    case 0x7:
      // The byte is signed: 0x70FF prints "moveq #-1,d0".
      text = "moveq #" + std::to_string(int8_t(op & 0xFF)) + ",d" + std::to_string(upper_reg);
      break;
    case 0x8:
    case 0x9:
    case 0xB:
    case 0xC:
    case 0xD: {
      const int size = SizeField(op);
      const bool to_ea = (op & 0x100) != 0;
      const std::string dn = "d" + std::to_string(upper_reg);
      static const char* const kNames[16] = {"", "", "", "", "", "", "", "", "or", "sub", "", "cmp", "and", "add", "", ""};
      // With size 3, bit 8 chooses signed over unsigned for divide and multiply, and long over
      // word for SUBA, CMPA and ADDA.
      if (size == 3) {
        if (line == 0x8) {
          text = std::string(to_ea ? "divs " : "divu ") + lower(1) + "," + dn;
          in.flow = Flow::kTrapping;
        }
        else if (line == 0xC) text = std::string(to_ea ? "muls " : "mulu ") + lower(1) + "," + dn;
        else text = std::string(kNames[line]) + "a" + kSizeSuffix[to_ea ? 2 : 1] + " " + lower(to_ea ? 2 : 1) + ",a" + std::to_string(upper_reg);
        break;
      }
      if (!to_ea) {
        text = std::string(kNames[line]) + kSizeSuffix[size] + " " + lower(size) + "," + dn;
        break;
      }
      if (line == 0xB) {
        // On line B the direction bit means EOR, except in mode 1, which is CMPM and has no
        // extension words.
        text = mode == 1 ? std::string("cmpm") + kSizeSuffix[size] : std::string("eor") + kSizeSuffix[size] + " " + dn + "," + lower(size);
        break;
      }
      // A register cannot be the memory destination of these operations, so modes 0 and 1 are
      // reused for other instructions, none of which has extension words.
      if (mode == 0 || mode == 1) {
        // the register forms: ADDX, SUBX, ABCD, SBCD, EXG, and the
        // encodings no group takes
        if (line == 0x9 || line == 0xD) {
          text = std::string(line == 0xD ? "addx" : "subx") + kSizeSuffix[size];
        } else if (size == 0) {
          text = line == 0xC ? "abcd" : "sbcd";
        } else if (line == 0xC && ((op >> 3 & 0x3F) == 0x28 || (op >> 3 & 0x3F) == 0x29 || (op >> 3 & 0x3F) == 0x31)) {
          // Bits 3-8 give the pair: 0x28 two data registers, 0x29 two address registers, 0x31 one
          // of each.
          text = "exg";
        } else {
          text = std::string(kNames[line]) + kSizeSuffix[size] + " " + dn + "," + lower(size);
        }
        break;
      }
      text = std::string(kNames[line]) + kSizeSuffix[size] + " " + dn + "," + lower(size);
      break;
    }
    case 0xE: {
      const int size = SizeField(op);
      static const char* const kKinds[4] = {"as", "ls", "rox", "ro"};
      const char* direction = op & 0x100 ? "l" : "r";
      // Size 3 shifts a memory word by one place and keeps the kind in bits 9-10. Register shifts
      // keep it in bits 3-4, since bits 9-11 hold the count.
      if (size == 3) {
        text = std::string(kKinds[op >> 9 & 3]) + direction + " " + lower(1);
      } else {
        // Bit 5 selects a register count; an immediate 0 means 8. 0xE088 is therefore "lsr.l
        // #8,d0".
        std::string count = op & 0x20 ? "d" + std::to_string(upper_reg) : "#" + std::to_string(upper_reg == 0 ? 8 : upper_reg);
        text = std::string(kKinds[op >> 3 & 3]) + direction + kSizeSuffix[size] + " " + count + ",d" + std::to_string(reg);
      }
      break;
    }
    default:
      return refused();
  }
  in.length = at - address;
  // The instruction runs over the end of the image. Its text stays, with missing words shown as 0,
  // but the flow ends and the length drops to the opcode. A kNext result thus promises that all
  // its words can be read, and the emitters lean on that.
  if (!image.Has(address, in.length)) {
    in.flow = Flow::kEnd;
    in.length = 2;
  }
  in.text = text;
  return in;
}

}  // namespace kbx2recomp::recomp
