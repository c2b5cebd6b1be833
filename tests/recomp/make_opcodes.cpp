// make_opcodes IMAGE: writes a 68000 program that runs a sample of every
// instruction form that goes on to the next instruction (and those that may
// trap), each with fresh registers and condition codes, and operands in work
// RAM, the program and unmapped space, in groups of 32 called one after the
// other. Run block by block and translated, any difference in decoding,
// semantics or time shows.
#include <cstdio>
#include <vector>

#include "tools/recomp/m68k_decode.h"

using kbx2recomp::recomp::DecodeM68K;
using kbx2recomp::recomp::Flow;
using kbx2recomp::recomp::Image;

namespace {

std::vector<uint8_t> image;

void Word(uint32_t value) {
  image.push_back(uint8_t(value >> 8));
  image.push_back(uint8_t(value));
}

void Long(uint32_t value) {
  Word(value >> 16);
  Word(value & 0xFFFF);
}

// the status register's writers and what changes the flow are left out
bool Wanted(uint16_t opcode) {
  if (opcode == 0x4E72 || opcode == 0x4E73 || opcode == 0x4E75 || opcode == 0x4E77) return false;
  if ((opcode & 0xFFC0) == 0x46C0 || opcode == 0x007C || opcode == 0x027C || opcode == 0x0A7C) return false;
  Image probe;
  probe.bytes = {uint8_t(opcode >> 8), uint8_t(opcode), 0x80, 0x10, 0x80, 0x10, 0x80, 0x10, 0x80, 0x10};
  const Flow flow = DecodeM68K(probe, 0).flow;
  return flow == Flow::kNext || flow == Flow::kTrapping;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  constexpr uint32_t kRegisters = 0x100, kHandler = 0x180, kFresh = 0x190, kStart = 0x200;
  // vectors: the stack, the start, and every exception to a handler that
  // returns to the next instruction
  Long(0xFFFF00);
  Long(kStart);
  for (int vector = 2; vector < 64; vector++) Long(kHandler);
  // the registers each instruction starts with: d0-d7, a0-a6
  const uint32_t values[15] = {3,        0x80000000, 0xFFFF,   0x12345678, 0xFFFFFFFF, 0,        0x7FFF,  0x10001,
                               0xFF8000, 0xFF8100,   0xFF8200, 0xFF8300,   0xFF8400,   0xFF8500, 0xFF8600};
  image.resize(kRegisters);
  for (uint32_t value : values) Long(value);
  image.resize(kHandler);
  Word(0x4E73);  // rte
  // the fresh registers, loaded by one routine that every instruction calls:
  // the call ends a block, so run block by block each instruction's results
  // are compared before the next load overwrites them; and the load's fifteen
  // reads are compiled once, not once an instruction
  image.resize(kFresh);
  Word(0x4CF9);  // movem.l registers,d0-d7/a0-a6
  Word(0x7FFF);
  Long(kRegisters);
  Word(0x4E75);  // rts
  image.resize(kStart);

  std::vector<uint16_t> opcodes;
  for (uint32_t opcode = 0; opcode < 0x10000; opcode += 29)
    if (Wanted(uint16_t(opcode))) opcodes.push_back(uint16_t(opcode));
  // the main line calls every group of 32 instructions, a routine of its own
  const size_t group_count = (opcodes.size() + 31) / 32;
  const uint32_t first_group = kStart + uint32_t(group_count) * 6 + 4;
  std::vector<uint32_t> groups;
  image.resize(first_group);
  for (size_t i = 0; i < opcodes.size(); i++) {
    if (i % 32 == 0) {
      if (i != 0) Word(0x4E75);  // rts
      groups.push_back(uint32_t(image.size()));
    }
    Word(0x4EB8);  // jsr fresh.w
    Word(kFresh);
    Word(0x44FC);  // move #ccr,ccr
    Word(i % 32);
    Word(0x2E7C);  // movea.l #scratch,a7: stack writes stay clear of the return address
    Long(0xFFFE00);
    Image probe;
    probe.bytes = {uint8_t(opcodes[i] >> 8), uint8_t(opcodes[i]), 0x80, 0x10, 0x80, 0x10, 0x80, 0x10, 0x80, 0x10};
    const uint32_t length = DecodeM68K(probe, 0).length;
    for (uint32_t k = 0; k < length; k += 2) Word(k == 0 ? opcodes[i] : 0x8010);
    Word(0x2E7C);  // movea.l #stack,a7: back to the stack the group was called with
    Long(0xFFFEFC);
  }
  Word(0x4E75);
  std::vector<uint8_t> tail(image.begin() + first_group, image.end());
  image.resize(kStart);
  for (uint32_t group : groups) {
    Word(0x4EB9);  // jsr group
    Long(group);
  }
  Word(0x4E72);  // stop #0x2700
  Word(0x2700);
  image.insert(image.end(), tail.begin(), tail.end());

  FILE* file = std::fopen(argv[1], "wb");
  if (!file || std::fwrite(image.data(), 1, image.size(), file) != image.size()) return 1;
  return std::fclose(file) == 0 ? 0 : 1;
}
