/* A compute workload for the 68000 interpreter's benchmark: CRC-32 over a
   48 KiB buffer, an insertion sort of 2,000 words, and a loop of MULU, MULS,
   DIVU and DIVS. Runs several rounds and leaves its results in memory.
   bench_m68k also compiles it for the host, as the native time that the
   interpreter's and the translated code's are held against. */
#include <stdint.h>

#define ROUNDS 6

static uint32_t crc_table[256];
/* linked into work RAM (0xFF0000), below the stack at its top */
static uint8_t buffer[49152];
static uint16_t words[2000];
#ifdef __mc68000__
/* at a fixed address, where the tests read them */
#define results ((volatile uint32_t*)0x00F00000)
#define ENTRY main
#else
/* on the host, where the benchmark reads them */
volatile uint32_t workload_results[ROUNDS * 3];
#define results workload_results
#define ENTRY workload_main
#endif

#ifdef __mc68000__
/* the compiler may call these for block moves */
void* memset(void* to, int value, unsigned long size) {
  uint8_t* p = to;
  while (size--) *p++ = (uint8_t)value;
  return to;
}
void* memcpy(void* to, const void* from, unsigned long size) {
  uint8_t* p = to;
  const uint8_t* q = from;
  while (size--) *p++ = *q++;
  return to;
}
#endif

static void MakeTable(void) {
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t c = i;
    for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crc_table[i] = c;
  }
}

static uint32_t Crc32(const uint8_t* p, uint32_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  while (size--) crc = crc_table[(crc ^ *p++) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

static uint32_t seed; /* set by main: no initialised data, all of it in work RAM */
static uint32_t Next(void) {
  seed = seed * 1103515245u + 12345u;
  return seed >> 8;
}

static void InsertionSort(uint16_t* a, int n) {
  for (int i = 1; i < n; i++) {
    uint16_t key = a[i];
    int j = i - 1;
    while (j >= 0 && a[j] > key) {
      a[j + 1] = a[j];
      j--;
    }
    a[j + 1] = key;
  }
}

/* MULU.W, DIVU.W, MULS.W and DIVS.W of a data register by the low word of
   another; on the host, the same results in C (a division whose quotient
   does not fit in a word leaves the register as it was; the divisors here
   are never 0) */
#ifdef __mc68000__
#define MULU(to, from) __asm__("mulu.w %1,%0" : "+d"(to) : "d"(from))
#define DIVU(to, from) __asm__("divu.w %1,%0" : "+d"(to) : "d"(from))
#define MULS(to, from) __asm__("muls.w %1,%0" : "+d"(to) : "d"(from))
#define DIVS(to, from) __asm__("divs.w %1,%0" : "+d"(to) : "d"(from))
#else
#define MULU(to, from) ((to) = ((to) & 0xFFFF) * ((from) & 0xFFFF))
#define DIVU(to, from) ((to) = DivideUnsigned((to), (from) & 0xFFFF))
#define MULS(to, from) ((to) = (uint32_t)((int32_t)(int16_t)(to) * (int16_t)(from)))
#define DIVS(to, from) ((to) = DivideSigned((to), (int16_t)(from)))
static uint32_t DivideUnsigned(uint32_t dividend, uint32_t divisor) {
  uint32_t quotient = dividend / divisor;
  return quotient > 0xFFFF ? dividend : (dividend % divisor) << 16 | quotient;
}
static uint32_t DivideSigned(uint32_t dividend, int32_t divisor) {
  int64_t quotient = (int64_t)(int32_t)dividend / divisor;
  if (quotient < -32768 || quotient > 32767) return dividend;
  return (uint32_t)((int64_t)(int32_t)dividend % divisor) << 16 | ((uint32_t)quotient & 0xFFFF);
}
#endif

static uint32_t MultiplyDivide(uint32_t iterations) {
  uint32_t sum = 0;
  uint32_t a = 0x1234, b = 0x5678;
  for (uint32_t i = 0; i < iterations; i++) {
    uint32_t p = a, q = b;
    MULU(p, q);
    DIVU(p, q | 1);
    uint32_t r = a ^ i, s = b + i;
    MULS(r, s);
    DIVS(r, s | 0x100);
    sum += p + r;
    a = (a + 0x3B) & 0xFFFF;
    b = (b * 5 + 1) & 0xFFFF;
  }
  return sum;
}

/* in .text, after the start-up's vectors (not in .text.startup, which the
   linker would place at address 0) */
__attribute__((section(".text"))) int ENTRY(void) {
  seed = 12345;
  MakeTable();
  for (int round = 0; round < ROUNDS; round++) {
    for (uint32_t i = 0; i < sizeof buffer; i++) buffer[i] = (uint8_t)Next();
    results[round * 3] = Crc32(buffer, sizeof buffer);
    for (int i = 0; i < 2000; i++) words[i] = (uint16_t)Next();
    InsertionSort(words, 2000);
    results[round * 3 + 1] = words[0] | (uint32_t)words[1999] << 16;
    results[round * 3 + 2] = MultiplyDivide(40000);
  }
  return 0;
}
