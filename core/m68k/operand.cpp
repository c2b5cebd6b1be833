// Effective addresses for callers that know the mode only at run time; the
// interpreter's handlers use the compile-time forms of interpreter.h.
#include "core/m68k/interpreter.h"

namespace kbx2recomp {

namespace {

using LocateFunction = M68K::Operand (*)(M68K&, uint32_t);

template <int Size, size_t... E>
constexpr std::array<LocateFunction, m68k::kEaCount> LocateRow(std::index_sequence<E...>) {
  return {&m68k::LocateEa<Size, int(E)>...};
}
// Indexed by size, then by EaIndex of mode and register, so that a run-time mode picks the
// matching compile-time LocateEa.
constexpr std::array<std::array<LocateFunction, m68k::kEaCount>, 3> kLocate = {
    LocateRow<0>(std::make_index_sequence<m68k::kEaCount>{}),
    LocateRow<1>(std::make_index_sequence<m68k::kEaCount>{}),
    LocateRow<2>(std::make_index_sequence<m68k::kEaCount>{})};

}  // namespace

// Sizes above 2 count as long, and mode and register are cut to three bits. Load and Store use
// size as it is given, so pass them 0 to 2.
M68K::Operand M68K::Locate(uint32_t mode, uint32_t reg, uint32_t size) {
  return kLocate[size > 2 ? 2 : size][m68k::EaIndex(mode & 7, reg & 7)](*this, reg & 7);
}

// Registers are cut to the size, so a byte load from 0x12345678 gives 0x78; an immediate comes
// back as the operand holds it.
uint32_t M68K::Load(const Operand& operand, uint32_t size) {
  switch (operand.kind) {
    case Operand::kDataRegister: return d[operand.value & 7] & kSizeMask[size];
    case Operand::kAddressRegister: return a[operand.value & 7] & kSizeMask[size];
    case Operand::kMemory: return Read(operand.value, size);
    case Operand::kProgram: return ReadProgram(operand.value, size);
    default: return operand.value;
  }
}

void M68K::Store(const Operand& operand, uint32_t size, uint32_t value) {
  switch (operand.kind) {
    case Operand::kDataRegister: {
      uint32_t& reg = d[operand.value & 7];
      // Bits above the size survive: a word store of 0xABCD into 0x12345678 leaves 0x1234ABCD.
      reg = (reg & ~kSizeMask[size]) | (value & kSizeMask[size]);
      break;
    }
    // The whole register is replaced whatever the size, so a caller that wants MOVEA's sign
    // extension does it first.
    case Operand::kAddressRegister: a[operand.value & 7] = value; break;
    case Operand::kMemory: Write(operand.value, size, value); break;
    default: break;  // pc-relative and immediate operands are not written
  }
}

}  // namespace kbx2recomp
