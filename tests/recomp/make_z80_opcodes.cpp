// make_z80_opcodes IMAGE ENTRIES: writes a Z80 program that runs every
// unprefixed, CB, ED and DD instruction and a sample of the FD, DD CB and FD
// CB forms that go on to the next instruction, each from the same registers
// (IX and IY fresh for the index forms), with memory operands at 0x9000 and
// above, in groups of 32 called one after the other; and, as entries for the
// translator, the place after each instruction. Each instruction thus ends a
// block: run block by block and translated, its registers and flags are
// compared there, before the next instruction's pops overwrite them, and
// translated code must work its flags out (the pops would leave them dead).
// Any difference shows.
#include <cstdio>
#include <vector>

#include "tools/recomp/z80_decode.h"

using kbx2recomp::recomp::DecodeZ80;
using kbx2recomp::recomp::Image;
using kbx2recomp::recomp::ZFlow;

namespace {

std::vector<uint8_t> image;

void Bytes(std::initializer_list<int> bytes) {
  for (int value : bytes) image.push_back(uint8_t(value));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  // the forms: prefix bytes, then the operand bytes 0x10, 0x90 (d 0x10,
  // n 0x10, nn 0x9010)
  std::vector<std::vector<uint8_t>> forms;
  for (int op = 0; op < 256; op++) {
    forms.push_back({uint8_t(op)});
    forms.push_back({0xCB, uint8_t(op)});
    forms.push_back({0xED, uint8_t(op)});
    forms.push_back({0xDD, uint8_t(op)});
    if (op % 3 == 0) forms.push_back({0xFD, uint8_t(op)});
    if (op % 3 == 1) forms.push_back({0xDD, 0xCB, 0x10, uint8_t(op)});
    if (op % 3 == 2) forms.push_back({0xFD, 0xCB, 0xF0, uint8_t(op)});
  }
  std::vector<std::vector<uint8_t>> wanted;
  for (const auto& form : forms) {
    Image probe;
    probe.bytes = form;
    probe.bytes.insert(probe.bytes.end(), {0x10, 0x90, 0x10, 0x90});
    const auto in = DecodeZ80(probe, 0);
    if (in.flow != ZFlow::kNext && in.flow != ZFlow::kEnable && in.flow != ZFlow::kRepeat) continue;
    std::vector<uint8_t> bytes(probe.bytes.begin(), probe.bytes.begin() + in.length);
    wanted.push_back(bytes);
  }

  // 0x0000: the main line; 0x0100: the registers AF BC DE HL IX IY each
  // instruction starts with; then the groups
  constexpr int kRegisters = 0x100;
  const size_t groups = (wanted.size() + 31) / 32;
  std::vector<uint16_t> starts, ends;
  image.resize(kRegisters);
  // af bc de hl ix iy; BC is both a count and an address (the unused end
  // of the main line: translated code cannot follow code that is written)
  Bytes({0xD5, 0x00, 0xC0, 0x00, 0x00, 0x90, 0x00, 0x91, 0x00, 0x92, 0x00, 0x93});
  for (size_t i = 0; i < wanted.size(); i++) {
    if (i % 32 == 0) {
      if (i != 0) Bytes({0xC9});  // ret
      starts.push_back(uint16_t(image.size()));
    }
    Bytes({0x31, kRegisters & 0xFF, kRegisters >> 8});  // ld sp,registers
    Bytes({0xF1, 0xC1, 0xD1, 0xE1});  // pop af, bc, de, hl
    // pop ix, iy: only the index forms read them, and a form that changed
    // them wrongly has shown it at its block's end; the pops left out keep
    // this code quick to compile
    if (wanted[i][0] == 0xDD || wanted[i][0] == 0xFD) Bytes({0xDD, 0xE1, 0xFD, 0xE1});
    Bytes({0x31, 0x00, 0xFD});  // ld sp,0xFD00: stack writes stay clear of the return address
    image.insert(image.end(), wanted[i].begin(), wanted[i].end());
    ends.push_back(uint16_t(image.size()));
    Bytes({0xF3});  // di: an ei above has had its instruction
    Bytes({0x31, 0xFE, 0xFE});  // ld sp,0xFEFE: the stack the group was called with
  }
  Bytes({0xC9});
  const std::vector<uint8_t> tail(image.begin() + kRegisters, image.end());
  image.clear();
  Bytes({0x31, 0x00, 0xFF});  // ld sp,0xFF00
  for (uint16_t start : starts) Bytes({0xCD, start & 0xFF, start >> 8});  // call group
  Bytes({0xF3, 0x76});  // di, halt
  if (image.size() > kRegisters || groups != starts.size()) return 1;
  image.resize(kRegisters);
  image.insert(image.end(), tail.begin(), tail.end());

  FILE* file = std::fopen(argv[1], "wb");
  if (!file || std::fwrite(image.data(), 1, image.size(), file) != image.size() || std::fclose(file) != 0) return 1;
  FILE* entries = std::fopen(argv[2], "w");
  if (!entries) return 1;
  bool written = std::fputs("# the place after each instruction\n", entries) >= 0;
  for (uint16_t end : ends) written = written && std::fprintf(entries, "%04X\n", end) > 0;
  return std::fclose(entries) == 0 && written ? 0 : 1;
}
