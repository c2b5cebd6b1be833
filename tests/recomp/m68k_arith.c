/* 32-bit division for the plain 68000 (the cross compiler's own library
   uses 68020 instructions); multiplication is in m68k_start.s. */
unsigned int __udivsi3(unsigned int n, unsigned int d) {
  unsigned int q = 0, bit = 1;
  if (d == 0) return 0xFFFFFFFF;
  while (d < n && !(d & 0x80000000)) {
    d <<= 1;
    bit <<= 1;
  }
  while (bit) {
    if (n >= d) {
      n -= d;
      q |= bit;
    }
    d >>= 1;
    bit >>= 1;
  }
  return q;
}

unsigned int __umodsi3(unsigned int n, unsigned int d) { return n - __udivsi3(n, d) * d; }

int __divsi3(int n, int d) {
  int negative = (n < 0) != (d < 0);
  unsigned int q = __udivsi3(n < 0 ? -n : n, d < 0 ? -d : d);
  return negative ? -(int)q : (int)q;
}

int __modsi3(int n, int d) { return n - __divsi3(n, d) * d; }
