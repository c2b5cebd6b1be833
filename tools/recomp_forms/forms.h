// Programs of instruction forms for comparing translated code with the
// interpreter one form at a time, and the comparison itself.
//
// A 68000 form program holds each first word with its extension words and
// a TRAP #15 after it; every exception goes to one handler that reads the
// device (the access is logged with its cycle count) and stops. Work RAM is
// filled with TRAP #15, so a jump anywhere ends there too. A Z80 form
// program holds each form followed by two landings, not taken and taken,
// each an OUT (logged with its cycle count) and HALT, then a RET no run
// reaches; jumps, calls and returns of the forms are aimed at the taken
// landing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kbx2recomp::recompforms {

struct Form {
  uint32_t address = 0;
  uint32_t taken = 0;  // the Z80 form's taken landing
  std::string text;    // the form's bytes in hexadecimal
};

struct FormProgram {
  std::vector<uint8_t> image;
  std::vector<Form> forms;
};

// ---- forms.cpp

// The 68000 first words from `first` to `first + count - 1`: all of them,
// or the representative ones (D0, D7, A0 and A7 in each register field;
// every size, addressing mode and condition; a few displacements, data
// and counts).
enum class Selection { kAll, kRepresentative };
bool Representative(uint16_t opcode);
FormProgram M68KForms(Selection selection, uint32_t first, uint32_t count);

// every Z80 form: the opcodes, CB, ED, DD, FD, DD CB d and FD CB d pages
FormProgram Z80Forms();

// the forms' addresses, one hexadecimal address a line, for --entries
bool WriteEntries(const FormProgram& program, const std::string& path);

// ---- compare.cpp: each form from every starting state, translated (run
// mode native) against block by block and, where the form ends within the
// budget, against the one-instruction interpreter: registers, status or
// flags, the other stack pointer, memory, the device log with its cycles

struct Report {
  uint64_t forms = 0;
  uint64_t runs = 0;
  uint64_t unfinished = 0;  // runs that used the whole budget (loops): blocks only
  std::vector<std::string> differences;  // one line a differing run
};

Report CompareM68K(const FormProgram& program);
Report CompareZ80(const FormProgram& program);

}  // namespace kbx2recomp::recompforms
