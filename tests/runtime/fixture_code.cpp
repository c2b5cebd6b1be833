// Translated twins of the test programs' routines at 0x400-0x50F (68000) and
// 0x100-0x113 (Z80), written by hand in the translator's form, and the code
// tables that list them. This test program links these tables instead of
// the generated ones.
#include "core/runtime/runtime.h"

namespace kbx2recomp {

namespace {

uint16_t NativeRead16(M68K& m, uint32_t address) {
  address &= 0xFFFFFE;
  if (address >= 0xFF0000) return uint16_t(m.ram[address & 0xFFFE] << 8 | m.ram[(address & 0xFFFE) + 1]);
  if (address < m.program_size) return uint16_t(m.program[address] << 8 | m.program[address + 1]);
  return m.bus->Read16(address);
}

uint32_t NativeRead32(M68K& m, uint32_t address) {
  return uint32_t(NativeRead16(m, address)) << 16 | NativeRead16(m, address + 2);
}

void NativeWrite16(M68K& m, uint32_t address, uint16_t value) {
  address &= 0xFFFFFE;
  if (address >= 0xFF0000) {
    m.ram[address & 0xFFFE] = uint8_t(value >> 8);
    m.ram[(address & 0xFFFE) + 1] = uint8_t(value);
  } else {
    m.bus->Write16(address, value);
  }
}

void NativeWrite32(M68K& m, uint32_t address, uint32_t value) {
  NativeWrite16(m, address, uint16_t(value >> 16));
  NativeWrite16(m, address + 2, uint16_t(value));
}

void MoveqFlags(M68K& m, uint32_t value) {
  m.n = value >> 31;
  m.z = value == 0;
  m.v = 0;
  m.c = 0;
}

uint32_t Word(uint32_t old, uint32_t word) { return (old & 0xFFFF0000) | (word & 0xFFFF); }

// BSR or JSR to a routine entry whose return address is a block of the
// caller: push it, add the call's time, and call the callee directly unless
// 64 calls are nested already (then the dispatcher carries the call on).
// True when the callee came back to the return address.
bool NativeCall(M68K& m, uint32_t return_address, uint32_t callee, NativeRoutine routine, uint32_t time) {
  m.a[7] -= 4;
  NativeWrite32(m, m.a[7], return_address);
  m.cycles += time;
  m.pc = callee;
  if (m.depth > 63) return false;
  m.depth++;
  routine(m);
  m.depth--;
  return m.pc == return_address;
}

void Rts(M68K& m) {
  m.pc = NativeRead32(m, m.a[7]);
  m.a[7] += 4;
  m.cycles += 16;
}

void fn_000420(M68K& m);
void fn_000440(M68K& m);
void fn_000460(M68K& m);

// 000400 main
void fn_000400(M68K& m) {
  switch (m.pc) {
    case 0x000400: goto b_000400;
    case 0x000406: goto b_000406;
    case 0x000410: goto b_000410;
    default: native::NotHere(m, 0x000400);
  }
b_000400:
  if (m.cycles >= m.limit) { m.pc = 0x000400; return; }
  // 000400 moveq #20,d0
  m.d[0] = 20;
  MoveqFlags(m, 20);
  m.cycles += 4;
  // 000402 bsr.w 000420
  if (!NativeCall(m, 0x000406, 0x000420, fn_000420, 18)) return;
b_000406:
  if (m.cycles >= m.limit) { m.pc = 0x000406; return; }
  // 000406 move.w d1,(0xFF0100).l
  NativeWrite16(m, 0xFF0100, uint16_t(m.d[1]));
  m.n = m.d[1] >> 15 & 1;
  m.z = uint16_t(m.d[1]) == 0;
  m.v = 0;
  m.c = 0;
  m.cycles += 16;
  // 00040C bsr.w 000440
  if (!NativeCall(m, 0x000410, 0x000440, fn_000440, 18)) return;
b_000410:
  if (m.cycles >= m.limit) { m.pc = 0x000410; return; }
  // 000410 addq.l #1,d7
  m.d[7] = AddFlags(m, m.d[7], 1, 2, false, false);
  m.cycles += 8;
  // 000412 bra.s 000400
  m.cycles += 10;
  goto b_000400;
}

// 000420 sum
void fn_000420(M68K& m) {
  switch (m.pc) {
    case 0x000420: goto b_000420;
    case 0x000422: goto b_000422;
    default: native::NotHere(m, 0x000420);
  }
b_000420:
  if (m.cycles >= m.limit) { m.pc = 0x000420; return; }
  // 000420 moveq #0,d1
  m.d[1] = 0;
  MoveqFlags(m, 0);
  m.cycles += 4;
b_000422:
  if (m.cycles >= m.limit) { m.pc = 0x000422; return; }
  // 000422 add.w d0,d1
  m.d[1] = Word(m.d[1], AddFlags(m, m.d[1], m.d[0], 1, false, false));
  m.cycles += 4;
  // 000424 dbra d0,000422
  m.d[0] = Word(m.d[0], m.d[0] - 1);
  if ((m.d[0] & 0xFFFF) != 0xFFFF) {
    m.cycles += 10;
    goto b_000422;
  }
  m.cycles += 14;
  // 000428 rts
  Rts(m);
}

// 000440 leaf, a hook site
void fn_000440(M68K& m) {
  if (m.pc != 0x000440) native::NotHere(m, 0x000440);
  if (m.cycles >= m.limit) { m.pc = 0x000440; return; }
  if (RunHook(m, 0x000440)) return;
  // 000440 addq.w #1,d6
  m.d[6] = Word(m.d[6], AddFlags(m, m.d[6], 1, 1, false, false));
  m.cycles += 4;
  // 000442 rts
  Rts(m);
}

// 000460 rec
void fn_000460(M68K& m) {
  switch (m.pc) {
    case 0x000460: goto b_000460;
    case 0x000468: goto b_000468;
    default: native::NotHere(m, 0x000460);
  }
b_000460:
  if (m.cycles >= m.limit) { m.pc = 0x000460; return; }
  // 000460 subq.w #1,d2
  m.d[2] = Word(m.d[2], SubtractFlags(m, m.d[2], 1, 1, false, false, true));
  m.cycles += 4;
  // 000462 beq.s 000468
  if (m.z) {
    m.cycles += 10;
    goto b_000468;
  }
  m.cycles += 8;
  // 000464 bsr.w 000460
  if (!NativeCall(m, 0x000468, 0x000460, fn_000460, 18)) return;
b_000468:
  if (m.cycles >= m.limit) { m.pc = 0x000468; return; }
  // 000468 rts
  Rts(m);
}

// 000480 rec_driver
void fn_000480(M68K& m) {
  switch (m.pc) {
    case 0x000480: goto b_000480;
    case 0x000486: goto b_000486;
    default: native::NotHere(m, 0x000480);
  }
b_000480:
  if (m.cycles >= m.limit) { m.pc = 0x000480; return; }
  // 000480 moveq #100,d2
  m.d[2] = 100;
  MoveqFlags(m, 100);
  m.cycles += 4;
  // 000482 bsr.w 000460
  if (!NativeCall(m, 0x000486, 0x000460, fn_000460, 18)) return;
b_000486:
  if (m.cycles >= m.limit) { m.pc = 0x000486; return; }
  // 000486 addq.l #1,d5
  m.d[5] = AddFlags(m, m.d[5], 1, 2, false, false);
  m.cycles += 8;
  // 000488 bra.s 000480
  m.cycles += 10;
  goto b_000480;
}

// 000500 trigger
void fn_000500(M68K& m) {
  if (m.pc != 0x000500) native::NotHere(m, 0x000500);
  if (m.cycles >= m.limit) { m.pc = 0x000500; return; }
  // 000500 move.w #4,(0x800000).l
  NativeWrite16(m, 0x800000, 4);
  MoveqFlags(m, 4);
  m.cycles += 20;
  // 000508 moveq #1,d3
  m.d[3] = 1;
  // 00050A moveq #2,d3
  m.d[3] = 2;
  MoveqFlags(m, 2);
  m.cycles += 8;
  // 00050C bra.s 000510: the block start of another routine; the block
  // runs through it
  m.cycles += 10;
  m.pc = 0x000510;
}

// 00050C trigger_exit, a routine that starts inside trigger's block
void fn_00050C(M68K& m) {
  if (m.pc != 0x00050C) native::NotHere(m, 0x00050C);
  if (m.cycles >= m.limit) { m.pc = 0x00050C; return; }
  // 00050C bra.s 000510
  m.cycles += 10;
  m.pc = 0x000510;
}

const NativeBlock kBlocks[] = {
    {0x000400, fn_000400}, {0x000406, fn_000400}, {0x000410, fn_000400}, {0x000420, fn_000420},
    {0x000422, fn_000420}, {0x000440, fn_000440}, {0x000460, fn_000460}, {0x000468, fn_000460},
    {0x000480, fn_000480}, {0x000486, fn_000480}, {0x000500, fn_000500}, {0x00050C, fn_00050C},
};
const NativeRange kRanges[] = {
    {0x000400, 0x000406}, {0x000406, 0x000410}, {0x000410, 0x000414}, {0x000420, 0x000422},
    {0x000422, 0x00042A}, {0x000440, 0x000444}, {0x000460, 0x000468}, {0x000468, 0x00046A},
    {0x000480, 0x000486}, {0x000486, 0x00048A}, {0x000500, 0x00050E}, {0x00050C, 0x00050E},
};
const uint32_t kHookSites[] = {0x000440};

void zfn_0110(Z80& z);

// 0100 zmain
void zfn_0100(Z80& z) {
  switch (z.pc) {
    case 0x0100: goto b_0100;
    case 0x0102: goto b_0102;
    case 0x0108: goto b_0108;
    default: z80native::NotHere(z, 0x0100);
  }
b_0100:
  if (z.cycles >= z.limit) { z.pc = 0x0100; return; }
  // 0100 ld b,10
  z.r++;
  z.regs[Z80::kRegB] = 10;
  z.cycles += 7;
b_0102:
  if (z.cycles >= z.limit) { z.pc = 0x0102; return; }
  // 0102 inc a
  z.r++;
  z.regs[Z80::kRegA] = z.Inc(z.regs[Z80::kRegA]);
  z.cycles += 4;
  // 0103 djnz 0102
  z.r++;
  if (--z.regs[Z80::kRegB] != 0) {
    z.cycles += 13;
    goto b_0102;
  }
  z.cycles += 8;
  // 0105 call 0110
  z.r++;
  z.Push(0x0108);
  z.cycles += 17;
  z.pc = 0x0110;
  if (z.depth > 31) return;
  z.depth++;
  zfn_0110(z);
  z.depth--;
  if (z.pc != 0x0108) return;
b_0108:
  if (z.cycles >= z.limit) { z.pc = 0x0108; return; }
  // 0108 jr 0100
  z.r++;
  z.cycles += 12;
  goto b_0100;
}

// 0110 zsub
void zfn_0110(Z80& z) {
  if (z.pc != 0x0110) z80native::NotHere(z, 0x0110);
  if (z.cycles >= z.limit) { z.pc = 0x0110; return; }
  // 0110 ld (0x8000),a
  z.r++;
  z.Wr(0x8000, z.regs[Z80::kRegA]);
  z.cycles += 13;
  // 0113 ret
  z.r++;
  z.pc = z.Pop();
  z.cycles += 10;
}

const Z80Block kZ80Blocks[] = {{0x0100, zfn_0100}, {0x0102, zfn_0100}, {0x0108, zfn_0100}, {0x0110, zfn_0110}};
const Z80Range kZ80Ranges[] = {{0x0100, 0x0102}, {0x0102, 0x0108}, {0x0108, 0x010A}, {0x0110, 0x0114}};

}  // namespace

const NativeCodeTable kNativeCode = {kBlocks, std::size(kBlocks), kRanges, std::size(kRanges),
                                     kHookSites, std::size(kHookSites)};
const Z80CodeTable kZ80Code = {kZ80Blocks, std::size(kZ80Blocks), kZ80Ranges, std::size(kZ80Ranges)};

}  // namespace kbx2recomp
