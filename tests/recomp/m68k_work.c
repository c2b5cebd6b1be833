/* The 68000 test workload: CRC, sorting, multiplication and division,
   deep recursion, switch statements through jump tables and traps. The
   results go to work RAM and to the device at 0x800000. */
#define DEVICE ((volatile unsigned short*)0x800000)
#define ROUNDS (*(volatile unsigned short*)0x800010)

int trap_add(int value, int n);
unsigned int read_timer(void);
unsigned int divide_words(unsigned int a, unsigned short b);

/* the program lies in ROM: its variables are placed in work RAM by hand */
#define crc_table ((unsigned int*)0xFF1000)
/* The places must not overlap: crc_table takes 0x400 bytes and ends exactly here, and 300 numbers
   take 0x4B0, ending at 0xFF18B0, below results. */
#define numbers ((int*)0xFF1400)
#define results ((unsigned int*)0xFF1900)
#define seed (*(unsigned int*)0xFF1980)

static void make_crc_table(void) {
  for (unsigned int i = 0; i < 256; i++) {
    unsigned int c = i;
    for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crc_table[i] = c;
  }
}

/* Needs make_crc_table first. Inverting on entry and exit lets a result be passed back in as crc
   to continue over more data; length 0 returns crc unchanged. */
static unsigned int crc32(const unsigned char* data, int length, unsigned int crc) {
  crc = ~crc;
  while (length--) crc = crc_table[(crc ^ *data++) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

static int next_random(void) {
  /* Wraps modulo 2^32; the value returned lies between -4194304 and 12582911, so both signs occur. */
  seed = seed * 1103515245u + 12345u;
  return (int)(seed >> 8) - 0x400000;
}

static void quick_sort(int* v, int low, int high) {
  while (low < high) {
    int pivot = v[(low + high) / 2], i = low, j = high;
    while (i <= j) {
      while (v[i] < pivot) i++;
      while (v[j] > pivot) j--;
      /* Elements equal to the pivot are swapped too: both indexes then move on, and a run of equal
         values still ends. */
      if (i <= j) {
        int t = v[i];
        v[i++] = v[j];
        v[j--] = t;
      }
    }
    /* Recursing into the smaller part and looping on the larger keeps the stack shallow, at most
       about 8 calls deep for 300 numbers. */
    if (j - low < high - i) {
      quick_sort(v, low, j);
      low = i;
    } else {
      quick_sort(v, i, high);
      high = j;
    }
  }
}

/* deeper than any native call limit */
static int __attribute__((noinline)) depth_sum(int n) {
  if (n == 0) return 0;
  return n + depth_sum(n - 1) * 3 % 1000;
}

static int __attribute__((noinline)) classify(int value) {
  /* The mask gives 0 to 15 for negative values too (-1 gives 15); 12 to 15 take the default. */
  switch (value & 15) {
    case 0: return value * 3;
    case 1: return value + 7;
    case 2: return value ^ 0x55;
    case 3: return value - 100;
    case 4: return value << 2;
    case 5: return value >> 1;
    case 6: return ~value;
    case 7: return value & 0xF0F0;
    case 8: return value | 0x101;
    case 9: return -value;
    case 10: return value * value;
    case 11: return value / 3;
    default: return 1;
  }
}

static unsigned int mul_div(void) {
  unsigned int total = 0;
  for (int i = 1; i < 60; i++) {
    /* The remainder has the dividend's sign, -999 to 999, so b is 2 to 2000 and never a zero
       divisor. */
    int a = next_random(), b = next_random() % 1000 + 1001;
    total += (unsigned int)(a * b) + (unsigned int)(a / b) + (unsigned int)(a % b);
    total += divide_words((unsigned int)i * 1000u, (unsigned short)(i + 3));
    /* The cut to 16 bits can turn a negative, and then the signed and unsigned products differ. */
    short x = (short)a, y = (short)b;
    total += (unsigned int)((int)x * y) + (unsigned int)((unsigned short)x * (unsigned short)y);
  }
  return total;
}

int work_main(void) {
  unsigned int rounds = ROUNDS;
  unsigned int total = 0;
  seed = 12345;
  make_crc_table();
  for (unsigned int round = 0; round < rounds; round++) {
    for (int i = 0; i < 300; i++) numbers[i] = next_random();
    quick_sort(numbers, 0, 299);
    /* The previous round's CRC is the starting value, so an early difference carries through to
       the end. */
    results[0] = crc32((const unsigned char*)numbers, 300 * sizeof(int), results[0]);
    results[1] += mul_div();
    results[2] += depth_sum(90 + round % 7);
    for (int i = 0; i < 64; i++) results[3] += classify(next_random() + i);
    for (int i = 0; i < 8; i++) results[4] = trap_add(results[4], i);
    results[5] ^= read_timer();
    DEVICE[0] = (unsigned short)results[0];
    total += results[0] ^ results[1] ^ results[2] ^ results[3];
  }
  /* The range covers results[6] itself, read before this assignment stores to it. */
  results[6] = crc32((const unsigned char*)results, 16 * sizeof(int), 0);
  return (int)(total ^ results[6]);
}
