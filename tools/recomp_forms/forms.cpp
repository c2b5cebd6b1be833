// The form programs: where each form sits, what its operands are and where
// control lands after it.
#include <cstdio>

#include "tools/recomp/m68k_decode.h"
#include "tools/recomp/z80_decode.h"
#include "tools/recomp_forms/forms.h"

namespace kbx2recomp::recompforms {

namespace {

using recomp::DecodeM68K;
using recomp::DecodeZ80;
using recomp::Image;
using recomp::ZFlow;

constexpr uint32_t kM68KHandler = 0x100, kM68KFirstForm = 0x200;
constexpr uint16_t kTrap15 = 0x4E4F;
// Extension words: an absolute long or a long immediate is 0x00800010, the
// device, so its accesses are logged; a 16-bit displacement 0x80 reaches the
// device from A0 too.
constexpr uint16_t kExtension[2] = {0x0080, 0x0010};

void Word(std::vector<uint8_t>& image, uint32_t value) {
  image.push_back(uint8_t(value >> 8));
  image.push_back(uint8_t(value));
}

std::string HexBytes(const std::vector<uint8_t>& image, uint32_t address, uint32_t length) {
  std::string text;
  char byte[4];
  for (uint32_t i = 0; i < length; i++) {
    std::snprintf(byte, sizeof byte, "%02X", image[address + i]);
    text += byte;
  }
  return text;
}

// A register field is representative when it names register 0 or 7 (D0,
// D7, A0, A7); where an instruction has two, one names 0 and the other 7,
// so each field meets both. Mode 7 of an effective address is no register.
bool Edge(uint32_t field) { return field == 0 || field == 7; }
bool EdgePair(bool lower_is_register, uint32_t lower, bool upper_is_register, uint32_t upper) {
  if (lower_is_register && upper_is_register) return Edge(lower) && Edge(upper) && lower != upper;
  return (!lower_is_register || Edge(lower)) && (!upper_is_register || Edge(upper));
}

}  // namespace

bool Representative(uint16_t op) {
  const uint32_t line = op >> 12, upper = op >> 9 & 7, mode = op >> 3 & 7, reg = op & 7;
  const bool ea_register = mode != 7;
  // of the sub-modes of mode 7, the five there are and one refused
  const bool has_ea = !(line == 0x6 || line == 0x7 || (line == 0xE && (op & 0xC0) != 0xC0) || (op & 0xFFF0) == 0x4E70);
  if (has_ea && mode == 7 && reg > 5) return false;
  switch (line) {
    case 0x0:  // bit 8: a dynamic bit number or MOVEP in Dn; else the operation
    case 0x4:  // bit 8: CHK or LEA into a register; else the operation
      if ((op & 0xFFF0) == 0x4E70) return true;  // RESET to RTR
      return EdgePair(ea_register, reg, (op & 0x100) != 0, upper);
    case 0x1:
    case 0x2:
    case 0x3:  // MOVE: two effective addresses
      return EdgePair(ea_register, reg, (op >> 6 & 7) != 7, upper);
    case 0x5:  // every condition; ADDQ and SUBQ data 8, 1 and 7
      return EdgePair(ea_register, reg, false, 0) && ((op & 0xC0) == 0xC0 || upper <= 1 || upper == 7);
    case 0x6: {  // every condition, a few displacements
      const uint32_t low = op & 0xFF;
      return low == 0x00 || low == 0x02 || low == 0x06 || low == 0xF0 || low == 0xFE || low == 0x81;
    }
    case 0x7: {
      const uint32_t data = op & 0xFF;
      return !(op & 0x100) && Edge(upper) && (data == 0 || data == 1 || data == 0x7F || data == 0x80 || data == 0xFF);
    }
    case 0xE:  // every kind; counts 8, 1 and 7 or a count register
      if ((op & 0xC0) == 0xC0) return EdgePair(ea_register, reg, false, 0);
      return op & 0x20 ? EdgePair(true, reg, true, upper) : Edge(reg) && (upper <= 1 || upper == 7);
    case 0xA:
    case 0xF:  // refused as a whole line
      return (op & 0x0FFF) == 0 || (op & 0x0FFF) == 0x0FFF;
    default:  // lines 8, 9, B, C, D: a data or address register and an effective address
      return EdgePair(ea_register, reg, true, upper);
  }
}

FormProgram M68KForms(Selection selection, uint32_t first, uint32_t count) {
  FormProgram program;
  std::vector<uint8_t>& image = program.image;
  // vectors: the stack, then every exception to the handler
  Word(image, 0x00FF);
  Word(image, 0xFE00);
  for (int vector = 1; vector < 64; vector++) {
    Word(image, 0);
    Word(image, kM68KHandler);
  }
  image.resize(kM68KHandler);
  Word(image, 0x4A79);  // tst.w $800002: the device logs the time
  Word(image, 0x0080);
  Word(image, 0x0002);
  Word(image, 0x4E72);  // stop #$2700
  Word(image, 0x2700);
  image.resize(kM68KFirstForm);
  for (uint32_t word = first; word < first + count && word < 0x10000; word++) {
    const uint16_t op = uint16_t(word);
    if (selection == Selection::kRepresentative && !Representative(op)) continue;
    Image probe;
    Word(probe.bytes, op);
    for (int i = 0; i < 4; i++) Word(probe.bytes, kExtension[i & 1]);
    const uint32_t length = DecodeM68K(probe, 0).length;
    Form form;
    form.address = uint32_t(image.size());
    image.insert(image.end(), probe.bytes.begin(), probe.bytes.begin() + length);
    form.text = HexBytes(image, form.address, length);
    Word(image, kTrap15);
    program.forms.push_back(form);
  }
  return program;
}

FormProgram Z80Forms() {
  FormProgram program;
  std::vector<uint8_t>& image = program.image;
  // the restart addresses land too. Each landing ends with a RET that no
  // run reaches (a HALT stops it first): it ends the translator's walk, so
  // each form is a routine of its own, not one of a thousand blocks of a
  // routine falling through from the restart at 38h into every form after
  // it (a function the compiler took longer on than on all other forms).
  constexpr uint8_t kRet = 0xC9;
  image.assign(0x100, 0);
  for (uint32_t at = 0; at < 0x40; at += 8)
    image[at] = 0xD3, image[at + 1] = 0x30, image[at + 2] = 0x76, image[at + 3] = kRet;
  std::vector<std::vector<uint8_t>> forms;
  for (int op = 0; op < 256; op++) {
    forms.push_back({uint8_t(op)});
    forms.push_back({0xCB, uint8_t(op)});
    forms.push_back({0xED, uint8_t(op)});
    forms.push_back({0xDD, uint8_t(op)});
    forms.push_back({0xFD, uint8_t(op)});
    forms.push_back({0xDD, 0xCB, 0x10, uint8_t(op)});
    forms.push_back({0xFD, 0xCB, 0x10, uint8_t(op)});
  }
  for (const std::vector<uint8_t>& bytes : forms) {
    // operands: d and n 0x10, nn 0x9010
    Image probe;
    probe.bytes = bytes;
    probe.bytes.insert(probe.bytes.end(), {0x10, 0x90, 0x10, 0x90});
    const recomp::ZInstruction in = DecodeZ80(probe, 0);
    const uint32_t length = in.length;
    Form form;
    form.address = uint32_t(image.size());
    form.taken = form.address + length + 3;
    std::vector<uint8_t> code(probe.bytes.begin(), probe.bytes.begin() + length);
    // JR and DJNZ take a displacement byte, JP and CALL an address
    const bool jumps = in.flow == ZFlow::kJump || in.flow == ZFlow::kBranch || in.flow == ZFlow::kLoop ||
                       in.flow == ZFlow::kCall || in.flow == ZFlow::kCallIf;
    const bool relative = jumps && length == bytes.size() + 1;
    const bool absolute = jumps && length == bytes.size() + 2;
    if (relative) code.back() = 3;  // over the not-taken landing
    if (absolute) {
      code[length - 2] = uint8_t(form.taken);
      code[length - 1] = uint8_t(form.taken >> 8);
    }
    image.insert(image.end(), code.begin(), code.end());
    form.text = HexBytes(image, form.address, length);
    image.insert(image.end(), {0xD3, 0x10, 0x76, 0xD3, 0x20, 0x76, kRet});  // out (n),a; halt: not taken, taken
    program.forms.push_back(form);
  }
  return program;
}

bool WriteEntries(const FormProgram& program, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  for (const Form& form : program.forms) std::fprintf(file, "%06X\n", form.address);
  return std::fclose(file) == 0;
}

}  // namespace kbx2recomp::recompforms
