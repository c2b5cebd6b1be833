// C++ for one 68000 instruction with the interpreter's semantics and time.
#pragma once

#include <string>

#include "tools/recomp/m68k_decode.h"

namespace kbx2recomp::recomp {

// Appends the statements of an instruction that goes on with the next one
// (flow kNext), cycles included. False when the instruction is left to the
// interpreter: nothing is appended then.
bool EmitM68KStraight(const Image& image, const Instruction& in, std::string& out);

// Appends the statements of DIVU or DIVS: the division, or on a zero
// divisor the trap, after which the routine returns. False for an operand
// form left to the interpreter: nothing is appended then.
bool EmitM68KDivide(const Image& image, const Instruction& in, std::string& out);

// The statements that compute the target of a computed JSR or JMP into the
// local `target`, with the cycles of the instruction in `cycles`.
void EmitM68KComputedTarget(const Image& image, const Instruction& in, std::string& out, unsigned& cycles);

}  // namespace kbx2recomp::recomp
