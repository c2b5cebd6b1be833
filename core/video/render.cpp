// The line renderers. A row is built with, per pixel, the set of tile draw
// positions that put an opaque pixel there and whether an object took it,
// beside the colours: with the baseline's vector code (SSE2) as colour
// indices into the palette cache that one lookup pass makes 32-bit pixels;
// with AVX-512 and GFNI as finished pixels, a tile row's 16 colours looked up
// in registers as it is drawn. The wide renderer is the plain one with a
// wider row, the layers displaced by the margin and their shifts, objects by
// the margin and their own shift, and the tiles beyond the board's window
// from wide_tile.
#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KBX2_LINE_AVX512 1
#endif

#include "core/video/video.h"
#include "core/video/video_ram.h"

namespace kbx2recomp {

namespace {

// a row's groups are read as words, the left one in the low half
static_assert(std::endian::native == std::endian::little);

constexpr uint8_t kTransparentPen = 15;
// tile graphics start 8 MiB into the graphics image; objects at its start
constexpr uint64_t kTileGraphics = 0x800000;

// The working row's marks. Per pixel: the set of draw positions whose tile
// layers put an opaque pixel there (bit 0 bottom .. bit 2 top) as the one
// bit it selects in a priority mask, 1 << set, and whether an object has
// taken it (the layer set's value 31). Tile rows and object block rows that
// hang over either end are drawn whole into room kept there, which is never
// shown: no row is clipped.
struct LineMarks {
  static constexpr int kRoom = 32;  // the widest row less a pixel, rounded up
  static constexpr int kStore = kRoom + kMaxPictureColumns + kRoom;
  alignas(64) uint8_t set_bit_store[kStore];
  alignas(64) uint8_t taken_store[kStore];
  // column 0 of the line, worked out from the line's own place rather than
  // kept: the drawing's stores could change a kept pointer as far as the
  // compiler knows, so it would load it again for every row
  uint8_t* set_bit() { return set_bit_store + kRoom; }
  const uint8_t* set_bit() const { return set_bit_store + kRoom; }
  uint8_t* taken() { return taken_store + kRoom; }  // 0xFF once an object took the pixel
  const uint8_t* taken() const { return taken_store + kRoom; }
  int width = 0;

  // True when objects took all 16 pixels from column left (-16 < left < the
  // width; pixels outside the line count as well): a block row there can
  // change nothing that is shown.
  bool Covered(int left) const {
    uint64_t first, second;
    std::memcpy(&first, taken() + left, 8);
    std::memcpy(&second, taken() + left + 8, 8);
    return (first & second) == ~uint64_t(0);
  }
};

// The graphics image, taken into a local at the start of a row: kept in the
// Video, it would be read again after every store of the drawing.
struct Image {
  const uint8_t* bytes;
  uint64_t size;
  explicit Image(const Video& video) : bytes(video.graphics), size(video.graphics_size) {}
  // A graphics row of length bytes at address lies wholly in the image; one
  // that does not is not drawn.
  bool Holds(uint64_t address, uint32_t length) const { return address <= size && length <= size - address; }
};

// A graphics row of groups of four plane bytes, read as words (the left
// group in the low half); every pen of a group is 15 when all its plane
// bits are set.
inline uint32_t GroupAt(const uint8_t* bytes) {
  uint32_t group;
  std::memcpy(&group, bytes, 4);
  return group;
}
inline uint64_t GroupsAt(const uint8_t* bytes) {
  uint64_t groups;
  std::memcpy(&groups, bytes, 8);
  return groups;
}
inline bool Transparent(uint64_t groups) { return (uint32_t(groups) & uint32_t(groups >> 32)) == 0xFFFFFFFF; }

#if defined(__SSE2__)
// 16 pens, one pixel a byte; a colour base, a draw position's bit and a
// priority mask, each in every lane
using Pens = __m128i;
using Lanes = __m128i;
inline Lanes ColourBase(uint16_t base) { return _mm_set1_epi16(int16_t(base)); }
inline Lanes PositionBit(uint8_t bit) { return _mm_cvtsi32_si128(bit); }
inline Lanes HiddenMask(uint8_t hidden) { return _mm_set1_epi8(int8_t(hidden)); }

// Plane kPlane's part of 16 pens, one pixel a byte: from words (plane byte
// twice) kPlane and 4 + kPlane of the planes, 1 << kPlane in every lane
// whose bit in place is set in its plane byte.
template <int kPlane>
inline __m128i PlanePens(__m128i planes, __m128i place) {
  constexpr int kWord = kPlane * 0x55;  // the word in every place of a half
  const __m128i plane = _mm_shufflehi_epi16(_mm_shufflelo_epi16(planes, kWord), kWord);
  return _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(plane, place), place), _mm_set1_epi8(1 << kPlane));
}

// Pens of 16 pixels, pixel k in byte k, from two groups of eight (the
// left eight's in the low half). A group's pixels take their bits from bit
// 7 down, or mirrored from bit 0 up, the right group's pixels then first.
inline Pens Pens16(uint64_t groups, bool mirror) {
  alignas(16) static constexpr uint8_t kPlace[2][16] = {
      {0x80, 0x40, 0x20, 0x10, 8, 4, 2, 1, 0x80, 0x40, 0x20, 0x10, 8, 4, 2, 1},
      {1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80, 1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80}};
  const __m128i place = _mm_load_si128(reinterpret_cast<const __m128i*>(kPlace[mirror]));
  if (mirror) groups = groups >> 32 | groups << 32;
  const __m128i bytes = _mm_cvtsi64_si128(int64_t(groups));
  const __m128i planes = _mm_unpacklo_epi8(bytes, bytes);
  return _mm_or_si128(_mm_or_si128(PlanePens<0>(planes, place), PlanePens<1>(planes, place)),
                      _mm_or_si128(PlanePens<2>(planes, place), PlanePens<3>(planes, place)));
}

// Colours: the new ones where the byte mask is set, the old ones elsewhere.
inline void BlendColours8(__m128i pens8, __m128i mask8, Lanes base, uint16_t* colour) {
  const __m128i fresh = _mm_add_epi16(_mm_unpacklo_epi8(pens8, _mm_setzero_si128()), base);
  const __m128i mask = _mm_unpacklo_epi8(mask8, mask8);
  const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(colour),
                   _mm_or_si128(_mm_and_si128(mask, fresh), _mm_andnot_si128(mask, old)));
}

// Opaque pens of a tile set the colour and move the layer set's bit up by
// the draw position's: each position draws a pixel at most once, so no
// byte's bit passes bit 7, and a 16-bit shift moves none into the next.
inline void PutTilePens8(Pens p, Lanes base, Lanes bit, uint16_t* colour, uint8_t* set_bit) {
  const __m128i opaque = _mm_xor_si128(_mm_cmpeq_epi8(p, _mm_set1_epi8(kTransparentPen)), _mm_set1_epi8(-1));
  BlendColours8(p, opaque, base, colour);
  const __m128i was = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(set_bit));
  const __m128i moved = _mm_sll_epi16(was, bit);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(set_bit),
                   _mm_or_si128(_mm_and_si128(opaque, moved), _mm_andnot_si128(opaque, was)));
}

inline void PutTilePens16(Pens p, Lanes base, Lanes bit, uint16_t* colour, uint8_t* set_bit) {
  const __m128i opaque = _mm_xor_si128(_mm_cmpeq_epi8(p, _mm_set1_epi8(kTransparentPen)), _mm_set1_epi8(-1));
  BlendColours8(p, opaque, base, colour);
  BlendColours8(_mm_srli_si128(p, 8), _mm_srli_si128(opaque, 8), base, colour + 8);
  const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(set_bit));
  const __m128i moved = _mm_sll_epi16(was, bit);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(set_bit),
                   _mm_or_si128(_mm_and_si128(opaque, moved), _mm_andnot_si128(opaque, was)));
}

// Opaque pens of an object block take their pixels; they show where no
// object took the pixel before and no tile of the layer set hides them.
inline void PutObjectPens16(Pens p, Lanes base, Lanes hidden, uint16_t* colour, const uint8_t* set_bit,
                            uint8_t* taken) {
  const __m128i transparent = _mm_cmpeq_epi8(p, _mm_set1_epi8(kTransparentPen));
  const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(taken));
  const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(set_bit));
  const __m128i clear = _mm_cmpeq_epi8(_mm_and_si128(bits, hidden), _mm_setzero_si128());
  const __m128i shown = _mm_andnot_si128(_mm_or_si128(transparent, was), clear);
  BlendColours8(p, shown, base, colour);
  BlendColours8(_mm_srli_si128(p, 8), _mm_srli_si128(shown, 8), base, colour + 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(taken), _mm_or_si128(was, _mm_xor_si128(transparent, _mm_set1_epi8(-1))));
}

#else
// Without SSE2 the same steps, a pixel at a time.
struct Pens {
  uint8_t pen[16];
};
using Lanes = uint32_t;
inline Lanes ColourBase(uint16_t base) { return base; }
inline Lanes PositionBit(uint8_t bit) { return bit; }
inline Lanes HiddenMask(uint8_t hidden) { return hidden; }

inline Pens Pens16(uint64_t groups, bool mirror) {
  Pens pens;
  for (int k = 0; k < 16; k++) {
    // pixel k of the left eight is bit 7 - k of its group's plane bytes
    const int group = k / 8, bit = 7 - k % 8;
    uint8_t pen = 0;
    for (int plane = 0; plane < 4; plane++) pen |= uint8_t((groups >> (32 * group + 8 * plane + bit) & 1) << plane);
    pens.pen[mirror ? 15 - k : k] = pen;
  }
  return pens;
}

inline void PutTilePens(const Pens& p, int count, Lanes base, Lanes bit, uint16_t* colour, uint8_t* set_bit) {
  for (int m = 0; m < count; m++) {
    if (p.pen[m] == kTransparentPen) continue;
    colour[m] = uint16_t(base + p.pen[m]);
    set_bit[m] = uint8_t(set_bit[m] << bit);
  }
}
inline void PutTilePens8(const Pens& p, Lanes base, Lanes bit, uint16_t* colour, uint8_t* set_bit) {
  PutTilePens(p, 8, base, bit, colour, set_bit);
}
inline void PutTilePens16(const Pens& p, Lanes base, Lanes bit, uint16_t* colour, uint8_t* set_bit) {
  PutTilePens(p, 16, base, bit, colour, set_bit);
}

inline void PutObjectPens16(const Pens& p, Lanes base, Lanes hidden, uint16_t* colour, const uint8_t* set_bit,
                            uint8_t* taken) {
  for (int m = 0; m < 16; m++) {
    if (p.pen[m] == kTransparentPen) continue;
    if (!taken[m] && !(set_bit[m] & hidden)) colour[m] = uint16_t(base + p.pen[m]);
    taken[m] = 0xFF;
  }
}

#endif

// The row as colour indices into the palette cache, made pixels by one
// lookup pass at the end.
struct ColourLine : LineMarks {
  alignas(64) uint16_t colour_store[kStore];
  uint16_t* colour() { return colour_store + kRoom; }  // column 0 of the line
  const uint16_t* colour() const { return colour_store + kRoom; }

  // the line and the room on both sides: the background, no tile drawn,
  // nothing taken (plain loops, which this file's build keeps loops: as
  // string instructions they took long to start for a few hundred bytes)
  void Begin(const Video&, int line_width) {
    width = line_width;
    const size_t store = size_t(width) + 2 * kRoom;
    for (size_t x = 0; x < store; x++) {
      colour_store[x] = kBackgroundColour;
      set_bit_store[x] = 1;
      taken_store[x] = 0;
    }
  }
  // a tile row's 8 or 16 pixels from column left, in colours from base,
  // at the draw position whose set bit is bit
  void Tile8(uint32_t group, bool mirror, uint16_t base, uint8_t bit, int left) {
    PutTilePens8(Pens16(group | uint64_t(group) << 32, mirror), ColourBase(base), PositionBit(bit), colour() + left,
                 set_bit() + left);
  }
  void Tile16(uint64_t groups, bool mirror, uint16_t base, uint8_t bit, int left) {
    PutTilePens16(Pens16(groups, mirror), ColourBase(base), PositionBit(bit), colour() + left, set_bit() + left);
  }
  // an object block row's 16 pixels, hidden where the set meets hidden
  void Object16(uint64_t groups, bool mirror, uint16_t base, uint8_t hidden, int left) {
    PutObjectPens16(Pens16(groups, mirror), ColourBase(base), HiddenMask(hidden), colour() + left, set_bit() + left,
                    taken() + left);
  }
  void Finish(const Video& video, uint32_t* pixels) const {
    if (video.mark == 1) {
      // the marking: 0x80 + the palette number of the colour shown, where
      // an object took the pixel
      for (int x = 0; x < width; x++) {
        const uint32_t taken_here = taken()[x];  // 0 or 0xFF
        pixels[x] = (video.palette_cache[colour()[x]] & ~(taken_here << 24)) |
                    (taken_here & (0x80 | ((colour()[x] >> 4) & 0x1F))) << 24;
      }
    } else {
#pragma GCC unroll 4
      for (int x = 0; x < width; x++) pixels[x] = video.palette_cache[colour()[x]];
    }
  }
};

#if defined(KBX2_LINE_AVX512)
// AVX-512 (foundation, bytes and words, 128/256-bit forms) and GFNI: what
// the row of finished pixels is drawn with, chosen at run time.
#define KBX2_AVX512 gnu::target("avx512f,avx512bw,avx512vl,gfni")

// Pens of 16 pixels, pixel k in byte k, as Pens16 makes them. One affine
// byte transform per group turns it: result bit i of byte j is the parity of
// byte j of the place constant (the one bit of pixel j in a plane byte) and
// matrix byte 7 - i, so with planes 0..3 in matrix bytes 7..4 and zeros
// below it is bit i of pixel j's pen. One byte shuffle makes the matrices:
// the left group's planes in the low half, the right's in the high half, or
// the other way round when mirrored.
[[KBX2_AVX512]] inline __m128i PlanarPens16(uint64_t groups, bool mirror) {
  constexpr int8_t kZero = -128;  // a shuffle index that gives 0
  alignas(16) static constexpr int8_t kMatrices[2][16] = {
      {kZero, kZero, kZero, kZero, 3, 2, 1, 0, kZero, kZero, kZero, kZero, 7, 6, 5, 4},
      {kZero, kZero, kZero, kZero, 7, 6, 5, 4, kZero, kZero, kZero, kZero, 3, 2, 1, 0}};
  alignas(16) static constexpr uint64_t kPlace[2][2] = {{0x0102040810204080, 0x0102040810204080},
                                                        {0x8040201008040201, 0x8040201008040201}};
  const __m128i matrices = _mm_shuffle_epi8(_mm_cvtsi64_si128(int64_t(groups)),
                                            _mm_load_si128(reinterpret_cast<const __m128i*>(kMatrices[mirror])));
  const __m128i place = _mm_load_si128(reinterpret_cast<const __m128i*>(kPlace[mirror]));
  return _mm_gf2p8affine_epi64_epi8(place, matrices, 0);
}

// The row as finished pixels: a tile or block row's 16 colours are one
// 64-byte run of the palette cache, looked up by pen in a register and
// stored where the row's pixels show. The lookup pass becomes a copy.
struct PixelLine : LineMarks {
  alignas(64) uint32_t pixel_store[kStore];
  uint32_t* pixel() { return pixel_store + kRoom; }
  const uint32_t* pixel() const { return pixel_store + kRoom; }
  const uint32_t* palettes = nullptr;
  // with the marking on, each pixel carries the palette number of its
  // colour in bits 24-31, which ready colours leave 0, until Finish
  bool marking = false;

  [[KBX2_AVX512]] void Begin(const Video& video, int line_width) {
    width = line_width;
    palettes = video.palette_cache;
    marking = video.mark == 1;
    const uint32_t background = palettes[kBackgroundColour] | (marking ? PaletteMark(kBackgroundColour) : 0);
    const size_t store = size_t(width) + 2 * kRoom;
    for (size_t x = 0; x < store; x++) {
      pixel_store[x] = background;
      set_bit_store[x] = 1;
      taken_store[x] = 0;
    }
  }
  // the palette number of the colours from base, in bits 24-31
  static uint32_t PaletteMark(uint16_t base) { return uint32_t((base >> 4) & 0x1F) << 24; }
  // the colours of 16 pens from base, in the lanes of the mask
  [[KBX2_AVX512]] __m512i Colours(__m128i pens, __mmask16 lanes, uint16_t base) const {
    const __m512i colours = _mm512_maskz_permutexvar_epi32(lanes, _mm512_maskz_cvtepu8_epi32(lanes, pens),
                                                           _mm512_loadu_si512(palettes + base));
    return marking ? _mm512_or_si512(colours, _mm512_set1_epi32(int(PaletteMark(base)))) : colours;
  }
  [[KBX2_AVX512]] void PutTile(__m128i pens, __mmask16 opaque, uint16_t base, uint8_t bit, int left) {
    _mm512_mask_storeu_epi32(pixel() + left, opaque, Colours(pens, opaque, base));
    const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(set_bit() + left));
    // a 16-bit shift: no byte's one bit passes bit 7 (see PutTilePens8)
    _mm_mask_storeu_epi8(set_bit() + left, opaque, _mm_sll_epi16(was, _mm_cvtsi32_si128(bit)));
  }
  [[KBX2_AVX512]] void Tile8(uint32_t group, bool mirror, uint16_t base, uint8_t bit, int left) {
    const __m128i pens = PlanarPens16(group | uint64_t(group) << 32, mirror);
    PutTile(pens, _mm_cmpneq_epi8_mask(pens, _mm_set1_epi8(kTransparentPen)) & 0xFF, base, bit, left);
  }
  [[KBX2_AVX512]] void Tile16(uint64_t groups, bool mirror, uint16_t base, uint8_t bit, int left) {
    const __m128i pens = PlanarPens16(groups, mirror);
    PutTile(pens, _mm_cmpneq_epi8_mask(pens, _mm_set1_epi8(kTransparentPen)), base, bit, left);
  }
  [[KBX2_AVX512]] void Object16(uint64_t groups, bool mirror, uint16_t base, uint8_t hidden, int left) {
    const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(taken() + left));
    const __m128i pens = PlanarPens16(groups, mirror);
    const __mmask16 opaque = _mm_cmpneq_epi8_mask(pens, _mm_set1_epi8(kTransparentPen));
    const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(set_bit() + left));
    const __mmask16 shown =
        opaque & _mm_testn_epi8_mask(was, was) & _mm_testn_epi8_mask(bits, _mm_set1_epi8(int8_t(hidden)));
    _mm512_mask_storeu_epi32(pixel() + left, shown, Colours(pens, shown, base));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(taken() + left), _mm_or_si128(was, _mm_movm_epi8(opaque)));
  }
  [[KBX2_AVX512]] void Finish(const Video&, uint32_t* pixels) const {
    if (!marking) {
      std::memcpy(pixels, pixel(), size_t(width) * sizeof(uint32_t));
      return;
    }
    // as the colour line marks its pixels: 0x80 + the palette number where
    // an object took the pixel, else nothing
    // (the row's own pointers and width in locals: the stores to pixels
    // could change them as far as the compiler knows, which kept the loop
    // from being vectorised)
    const uint32_t* const drawn = pixel();
    const uint8_t* const taken_by_objects = taken();
    const int count = width;
    for (int x = 0; x < count; x++) {
      const uint32_t taken_here = taken_by_objects[x];  // 0 or 0xFF
      pixels[x] = (drawn[x] & 0xFFFFFF) | (taken_here & (0x80 | drawn[x] >> 24)) << 24;
    }
  }
};
#endif

int ClampedSide(const Video& video) { return std::clamp(video.side, 0, kMaxSide); }

// Offset of tile (column, row) from the map base: each map is 64 x 64
// entries of four bytes, stored a column at a time in strips of 32, 16 or 8
// rows.
uint32_t MapEntryOffset(int layer, uint32_t column, uint32_t row) {
  switch (layer) {
    case 0: return column * 128 + (row & 31) * 4 + ((row >> 5) & 1) * 0x2000;
    case 1: return column * 64 + (row & 15) * 4 + ((row >> 4) & 3) * 0x1000;
    default: return column * 32 + (row & 7) * 4 + ((row >> 3) & 7) * 0x800;
  }
}

// Graphics address and length of pixel row p of a tile. The 8x8 layer uses
// the halves of 16-pixel rows: even map columns the left four bytes, odd
// columns the right four.
uint64_t TileRowAddress(int layer, uint32_t code, uint32_t column, uint32_t p) {
  switch (layer) {
    case 0: return kTileGraphics + uint64_t(code) * 64 + (column & 1) * 4 + p * 8;
    case 1: return kTileGraphics + uint64_t(code) * 128 + p * 8;
    default: return kTileGraphics + uint64_t(code & 0x3FFF) * 512 + p * 16;
  }
}

#if defined(KBX2_LINE_AVX512)
// The 8x8 layer's row on a line of finished pixels, eight tiles (64 pixels)
// at a time from column left (map column column, pixel row p of unflipped
// tiles). Their map entries are read, their graphics addresses worked out in
// a vector and their groups of four plane bytes gathered; one affine
// transform makes the 64 pens, and each pair of tiles' colours is looked up
// in their two palettes by one two-table permute. A graphics row not wholly
// in the image reads as transparent, as do the tiles past the line's end.
// The map's strip must lie wholly in video RAM. (The larger tiles gain
// nothing drawn this way: their own loop already does a vector's work a
// tile.)
[[KBX2_AVX512]] void DrawTileRow8x8(const uint8_t* video_ram, uint32_t row_entries, uint32_t column, uint32_t p,
                                    int left, const Image& image, uint8_t bit, PixelLine& line) {
  constexpr uint32_t kPaletteBase = 512;
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m512i lanes16 = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  // a map entry's code and attribute, big-endian, as code << 16 | attribute
  const __m256i swap_words = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6,
                                              5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  // a tile's plane bytes 0..3 into bytes 7..4 of its matrix, as PlanarPens16
  // makes them; mirrored tiles take the other place constant
  constexpr int8_t kZero = -128;  // a shuffle index that gives 0
  const __m512i matrix_bytes = _mm512_maskz_broadcast_i32x4(
      0xFFFF, _mm_setr_epi8(kZero, kZero, kZero, kZero, 3, 2, 1, 0, kZero, kZero, kZero, kZero, 11, 10, 9, 8));
  const __m512i place = _mm512_set1_epi64(0x0102040810204080), mirrored_place = _mm512_set1_epi64(0x8040201008040201);
  // the second tile of a pair takes its colours from the permute's second table
  const __m512i second_table = _mm512_maskz_set1_epi32(0xFF00, 16);
  // a graphics row lies in the image when its address is at most last
  const bool any_held = image.size >= 4;
  const __m256i last = _mm256_set1_epi32(int(uint32_t(std::min<uint64_t>(image.size - 4, 0xFFFFFFFF))));
  const __m128i shift = _mm_cvtsi32_si128(bit);
  // taken into locals: the line's fields would be read again after every store
  const uint32_t* const palettes = line.palettes;
  const bool marking = line.marking;
  uint8_t* const set_bit = line.set_bit();
  uint32_t* const pixel = line.pixel();
  const int width = line.width;
  for (; left < width; left += 64, column = (column + 8) & 63) {
    const int count = std::min(8, (width - left + 7) / 8);  // tiles before the line's end
    uint32_t entries[8];  // as read
    for (uint32_t t = 0; t < 8; t++)
      std::memcpy(&entries[t], video_ram + row_entries + MapEntryOffset(0, (column + t) & 63, 0), 4);
    // made from registers: a wide load of what narrow stores just wrote
    // would wait for them to leave the store queue
    const __m256i words = _mm256_shuffle_epi8(
        _mm256_setr_epi32(int(entries[0]), int(entries[1]), int(entries[2]), int(entries[3]), int(entries[4]),
                          int(entries[5]), int(entries[6]), int(entries[7])),
        swap_words);
    // the pixel row, of a tile mirrored vertically (attribute bit 6) 7 - p
    const __mmask8 flipped = _mm256_test_epi32_mask(words, _mm256_set1_epi32(0x40));
    const __m256i rows = _mm256_mask_xor_epi32(_mm256_set1_epi32(int(p)), flipped, _mm256_set1_epi32(int(p)),
                                               _mm256_set1_epi32(7));
    // as TileRowAddress: code x 64, the right half for odd map columns, row x 8
    const __m256i odd = _mm256_and_si256(_mm256_add_epi32(_mm256_set1_epi32(int(column)), lanes), _mm256_set1_epi32(1));
    const __m256i address = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_set1_epi32(int(kTileGraphics)), _mm256_slli_epi32(_mm256_srli_epi32(words, 16), 6)),
        _mm256_add_epi32(_mm256_slli_epi32(odd, 2), _mm256_slli_epi32(rows, 3)));
    const __mmask8 in_line = __mmask8(0xFF >> (8 - count));
    const __mmask8 held = any_held ? in_line & _mm256_cmple_epu32_mask(address, last) : __mmask8(0);
    const __m256i groups = _mm256_mmask_i32gather_epi32(_mm256_set1_epi32(-1), held, address, image.bytes, 1);
    if (_mm256_cmpneq_epi32_mask(groups, _mm256_set1_epi32(-1)) == 0) continue;  // all transparent
    const __mmask8 mirror = _mm256_test_epi32_mask(words, _mm256_set1_epi32(0x20));
    const __m512i matrices = _mm512_shuffle_epi8(_mm512_maskz_cvtepu32_epi64(0xFF, groups), matrix_bytes);
    const __m512i pens =
        _mm512_gf2p8affine_epi64_epi8(_mm512_mask_blend_epi64(mirror, place, mirrored_place), matrices, 0);
    const __mmask64 opaque = _mm512_cmpneq_epi8_mask(pens, _mm512_set1_epi8(kTransparentPen));
    // a 16-bit shift: no byte's one bit passes bit 7 (see PutTilePens8)
    const __mmask64 in_line_pixels = count == 8 ? ~__mmask64(0) : (__mmask64(1) << (8 * count)) - 1;
    const __m512i was = _mm512_maskz_loadu_epi8(in_line_pixels, set_bit + left);
    _mm512_mask_storeu_epi8(set_bit + left, opaque, _mm512_sll_epi16(was, shift));
    for (int pair = 0; pair < 4; pair++) {
      // attribute bits 0-4 (byte 3 of the entry as read): the palette
      const uint32_t first_base = kPaletteBase + ((entries[2 * pair] >> 24) & 31) * 16;
      const uint32_t second_base = kPaletteBase + ((entries[2 * pair + 1] >> 24) & 31) * 16;
      // the pair's 16 pens (a permute, as an unrolled extract's index must
      // be a constant, which the sanitizer build's loop does not have)
      const __m128i pair_pens = _mm512_maskz_extracti32x4_epi32(
          0xF, _mm512_maskz_permutexvar_epi32(0xF, _mm512_add_epi32(_mm512_set1_epi32(4 * pair), lanes16), pens), 0);
      const __m512i index = _mm512_or_si512(_mm512_maskz_cvtepu8_epi32(0xFFFF, pair_pens), second_table);
      __m512i colours = _mm512_permutex2var_epi32(_mm512_loadu_si512(palettes + first_base), index,
                                                  _mm512_loadu_si512(palettes + second_base));
      if (marking)
        colours = _mm512_or_si512(colours, _mm512_mask_blend_epi32(
                                               0xFF00, _mm512_set1_epi32(int(PixelLine::PaletteMark(first_base))),
                                               _mm512_set1_epi32(int(PixelLine::PaletteMark(second_base)))));
      _mm512_mask_storeu_epi32(pixel + left + 16 * pair, __mmask16(opaque >> (16 * pair)), colours);
    }
  }
}
#endif

// One tile layer's pixels for line y (kLayer 0..2: the 8x8, 16x16, 32x32
// layer). Plain: the board's window at column 0; wide: displaced by the
// margin and the layer's shift.
template <bool kWide, int kLayer, typename Line>
void DrawTileRow(const Video& video, int y, Line& line, uint8_t bit) {
  const uint16_t* a = video.regs_a;
  const int size = 8 << kLayer;
  const uint32_t wrap = 64 * size - 1;
  uint32_t sx = a[Video::kScroll + 2 * kLayer];
  const uint32_t sy = a[Video::kScroll + 2 * kLayer + 1];
  if (kLayer == 1 && (a[Video::kVideoControl] & 1)) {
    // row scroll: a table of 1024 words, entry (start + y) for line y
    const uint32_t table = (uint32_t(a[Video::kRowScrollBase]) << 8) & 0x3F800;
    sx += VideoRamWord(video.video_ram, table + ((a[Video::kRowScrollStart] + uint32_t(y)) & 0x3FF) * 2);
  }
  int64_t displacement = 0;
  if constexpr (kWide) displacement = int64_t(ClampedSide(video)) + video.layer_shift[kLayer];
  // the map pixel column shown at picture column 0
  const uint32_t x0 = (sx - uint32_t(displacement) + 64) & wrap;
  uint32_t column = x0 / size;
  const uint32_t yy = (uint32_t(y) + sy) & wrap;
  const uint32_t row = yy / size;
  const uint32_t p = yy & (size - 1);
  const uint32_t map = (uint32_t(a[Video::kMapBase + kLayer]) << 8) & 0x3C000;
  const uint32_t palette_base = uint32_t(kLayer + 1) * 512;
  // every entry lies less than 16 KiB from the base: most maps lie wholly
  // inside the RAM, and their reads need no test
  const bool inside = map + 0x4000 <= kVideoRamSize;
  const uint32_t row_entries = map + MapEntryOffset(kLayer, 0, row);
  // the pixel row of a tile, and of one mirrored vertically
  const uint32_t rows[2] = {p, uint32_t(size) - 1 - p};
  const int width = line.width;
  const Image image(video);
  const uint8_t* const video_ram = video.video_ram;
#if defined(KBX2_LINE_AVX512)
  if constexpr (kLayer == 0 && std::is_same_v<Line, PixelLine>) {
    if (inside && !(kWide && video.wide_tile))
      return DrawTileRow8x8(video_ram, row_entries, column, p, -int(x0 & 7), image, bit, line);
  }
#endif

  for (int left = -int(x0 & (size - 1)); left < width; left += size, column = (column + 1) & 63) {
    const uint32_t entry = row_entries + MapEntryOffset(kLayer, column, 0);
    uint16_t code, attribute;
    if (inside) {
      uint32_t words;
      std::memcpy(&words, video_ram + entry, 4);
      words = __builtin_bswap32(words);  // code, then attribute, big-endian
      code = uint16_t(words >> 16);
      attribute = uint16_t(words);
    } else {
      code = VideoRamWord(video_ram, entry);
      attribute = VideoRamWord(video_ram, entry + 2);
    }
    if constexpr (kWide) {
      if (video.wide_tile && (left < displacement || left > displacement + kPictureColumns - size)) {
        uint16_t wide_code = 0, wide_attribute = 0;
        if (video.wide_tile(kLayer, int32_t(column), int32_t(row), left, &wide_code, &wide_attribute)) {
          code = wide_code;
          attribute = wide_attribute;
        }
      }
    }
    const uint64_t address = TileRowAddress(kLayer, code, column, rows[(attribute >> 6) & 1]);
    constexpr uint32_t kLength = kLayer == 0 ? 4 : uint32_t(8 << kLayer) / 2;
    if (!image.Holds(address, kLength)) continue;
    const uint8_t* bytes = image.bytes + address;
    const bool mirror = attribute & 0x20;
    const uint16_t base = uint16_t(palette_base + (attribute & 31) * 16);
    if constexpr (kLayer == 0) {
      const uint32_t group = GroupAt(bytes);
      if (group == 0xFFFFFFFF) continue;
      line.Tile8(group, mirror, base, bit, left);
    } else if constexpr (kLayer == 1) {
      const uint64_t groups = GroupsAt(bytes);
      if (Transparent(groups)) continue;
      line.Tile16(groups, mirror, base, bit, left);
    } else {
      // 32 pixels: the left sixteen's groups, then the right's; mirrored,
      // the right's come first
      const uint64_t left_groups = GroupsAt(bytes), right_groups = GroupsAt(bytes + 8);
      if (Transparent(left_groups & right_groups)) continue;
      line.Tile16(mirror ? right_groups : left_groups, mirror, base, bit, left);
      line.Tile16(mirror ? left_groups : right_groups, mirror, base, bit, left + 16);
    }
  }
}

// A layer's row on a line of colour indices; on a line of finished pixels
// with everything the row's loop calls inlined, so that the whole loop is
// compiled for AVX-512 (as the objects' loop is, DrawAllObjects).
template <bool kWide, int kLayer>
void DrawTiles(const Video& video, int y, ColourLine& line, uint8_t bit) {
  DrawTileRow<kWide, kLayer>(video, y, line, bit);
}
#if defined(KBX2_LINE_AVX512)
template <bool kWide, int kLayer>
[[KBX2_AVX512, gnu::flatten]] void DrawTiles(const Video& video, int y, PixelLine& line, uint8_t bit) {
  DrawTileRow<kWide, kLayer>(video, y, line, bit);
}
#endif

// What every entry of a line shares.
struct ObjectPass {
  int y;
  int width;  // the line's
  uint32_t offset_x, offset_y;
  uint32_t side;  // the wide picture's margin
  const uint8_t* hidden;
  bool ask;  // a hide test or an object shift wants every entry
  Image image;
};

// Top line of an entry's first block row; the rows follow every 16 lines,
// wrapping at 1024.
inline uint32_t EntryTop(uint32_t y_word, uint16_t attribute, uint32_t offset_y) {
  // attribute bit 7: the offsets do not apply
  const uint32_t oy = (attribute & 0x80) ? 0 : offset_y;
  return (y_word - oy + 16) & 0x3FF;
}

// What drawing an entry's block row needs of it, in 16 bytes (the table
// of a full list then stays within the first-level data cache). Made for
// each entry on the line, or once a frame for the entries of the list
// (LineObjects).
struct EntryRow {
  // graphics address of the first block's pixel row drawn on the entry's
  // top line (below 2^27); the row drawn j block rows and q lines further
  // down is 8 x (256 j + q) bytes after it, or before it when flipped
  uint32_t first;
  uint16_t x;            // the entry's x word
  uint16_t top;          // line of its first block row (EntryTop)
  uint16_t colour_base;
  uint8_t down, across;  // block rows and columns
  // the first block's code's low four bits, and the mask its columns' codes
  // wrap in: 15 for unmirrored objects (a row of 16 codes), else none
  uint8_t code_low, wrap;
  uint8_t flips;         // bit 0 mirrored horizontally, bit 1 vertically
  uint8_t own_place;     // attribute bit 7: the offsets do not apply
  // the priority is x's bits 13-15, before any offset
  bool FlipX() const { return flips & 1; }
  bool FlipY() const { return flips & 2; }
};
static_assert(sizeof(EntryRow) == 16);

// An entry's 18-bit tile code: word 2, bits 16-17 from word 1's bits 13-14.
inline uint32_t EntryCode(const uint16_t* entry) { return entry[2] + ((uint32_t(entry[1]) & 0x6000) << 3); }

inline EntryRow DecodeEntry(const uint16_t* entry, uint32_t offset_y) {
  const uint16_t attribute = entry[3];
  const uint32_t code = EntryCode(entry);
  EntryRow row;
  row.x = entry[0];
  row.top = uint16_t(EntryTop(entry[1], attribute, offset_y));
  row.colour_base = uint16_t((attribute & 31) * 16);
  row.down = uint8_t((attribute >> 12) + 1);
  row.across = uint8_t(((attribute >> 8) & 15) + 1);
  row.code_low = uint8_t(code & 15);
  row.wrap = (attribute & 0x60) ? 0xFF : 15;
  row.flips = uint8_t((attribute >> 5) & 3);
  // flipped vertically, the last block row's last pixel row comes first
  row.first = row.FlipY() ? (code + 16 * (row.down - 1u)) * 128 + 15 * 8 : code * 128;
  row.own_place = (attribute & 0x80) != 0;
  return row;
}

// One block's pixel row at column left (wrapped, less the margin), from
// graphics address: drawn when it lies on the line, is not hidden already
// by objects visited before, and lies in the image.
template <typename Line>
[[gnu::always_inline]] inline void DrawBlockRow(const ObjectPass& pass, uint64_t address, int left, bool flip_x,
                                                uint16_t colour_base, uint8_t hidden, Line& line) {
  if (left < -15 || left > pass.width - 1 || line.Covered(left)) return;
  if (!pass.image.Holds(address, 8)) return;
  const uint64_t groups = GroupsAt(pass.image.bytes + address);
  if (Transparent(groups)) return;
  line.Object16(groups, flip_x, colour_base, hidden, left);
}

// The picture column of an entry's x word plus a margin that keeps it from
// wrapping (64 plain, 16 wide), given its offset and widescreen shift.
template <bool kWide>
constexpr int kObjectMargin = kWide ? 16 : 64;

// The block row of an entry on the line: j the row (0..down-1), q the
// line within it (0..15), shift the entry's widescreen shift.
template <bool kWide, typename Line>
void DrawEntryRow(const EntryRow& e, uint32_t j, uint32_t q, uint32_t shift, const ObjectPass& pass, Line& line) {
  const uint32_t ox = e.own_place ? 0 : pass.offset_x;
  const uint32_t down = 8 * (256 * j + q);
  const uint32_t row_address = e.first + (e.FlipY() ? 0u - down : down);
  const uint8_t hidden = pass.hidden[e.x >> 13];
  constexpr int kMargin = kObjectMargin<kWide>;
  uint32_t x = e.x - ox + shift + uint32_t(kMargin);
  if constexpr (kWide) x += pass.side;
  for (uint32_t i_block = 0; i_block < e.across; i_block++, x += 16) {
    const uint32_t ii = e.FlipX() ? e.across - 1 - i_block : i_block;
    // the block's code less the first's (unmirrored ones wrap in 16 codes)
    const uint32_t step = ((e.code_low + ii) & e.wrap) - e.code_low;
    DrawBlockRow(pass, uint32_t(row_address + step * 128), int(x & 0x3FF) - kMargin, e.FlipX(), e.colour_base, hidden,
                 line);
  }
}

// One entry, at word index i, on the line, when a hide test or an object
// shift wants to see it. The hide test sees every entry it is handed, the
// object shift every entry that passes it.
template <bool kWide, typename Line>
void DrawAskedEntry(const Video& video, int i, const ObjectPass& pass, Line& line) {
  const uint16_t* entry = &video.object_list[i];
  const EntryRow e = DecodeEntry(entry, pass.offset_y);
  const uint32_t code = EntryCode(entry);
  // positions wrap at 1024: only one block row can hold the line
  const int j = int(((uint32_t(pass.y) - e.top) & 0x3FF) >> 4);
  const int64_t q = int64_t(pass.y) - int64_t((e.top + 16 * j) & 0x3FF);
  const bool on_line = j < e.down && q >= 0 && q <= 15;
  if (video.hide && video.hide(code, entry[3])) return;
  uint32_t shift = 0;
  if constexpr (kWide) {
    if (video.object_shift) shift = uint32_t(video.object_shift(code, entry[3], uint32_t(i / 4)));
  }
  if (on_line) DrawEntryRow<kWide, Line>(e, uint32_t(j), uint32_t(q), shift, pass, line);
}

// What drawing a block's pixel row needs of it, once a frame.
struct BlockRow {
  // graphics address of its pixel row on its top line; the one q lines
  // further down is 8 q bytes after it, or before it when flipped
  uint32_t first;
  uint16_t x;     // its column before the offsets: the entry's x + 16 i, wrapped at 1024
  uint16_t top;   // its top line
  uint16_t colour_base;
  uint8_t priority;
  uint8_t flips;  // bit 0 mirrored horizontally, bit 1 vertically, bit 2 own place
};

// The blocks with a pixel row on each line of the picture: for each of the
// board's lines 16..239 a run of block numbers in the order they are
// visited, and the blocks' facts. They follow from the list up to its last
// entry and the y offset alone, so they are made once for those and kept
// while all three stay as they were: once a frame, or once a line when the
// y offset changes between lines. Kept per thread, apart from the Video,
// which drawing leaves as it is.
struct LineObjects {
  static constexpr int kFirstLine = 16;
  uint16_t list[4096];      // the entries the lines were made from
  int last = -8;            // their last entry; -8 when nothing is made
  uint32_t offset_y = 0;
  std::vector<BlockRow> blocks;
  // line y's blocks are on_line[start[y - 16]] up to on_line[start[y - 15]]
  uint32_t start[kPictureRows + 1];
  std::vector<uint32_t> on_line;
};

const LineObjects& ObjectsByLine(const Video& video, int last, uint32_t offset_y) {
  static thread_local LineObjects lines;
  const size_t bytes = size_t(last + 4) * sizeof(uint16_t);
  if (lines.last == last && lines.offset_y == offset_y && std::memcmp(lines.list, video.object_list, bytes) == 0)
    return lines;
  std::memcpy(lines.list, video.object_list, bytes);
  lines.last = last;
  lines.offset_y = offset_y;
  // the blocks of the block rows on the picture, the first entry's first;
  // a block row covers 16 lines from its top and does not wrap
  constexpr int kFirst = LineObjects::kFirstLine, kEnd = kFirst + kPictureRows;
  std::vector<BlockRow>& blocks = lines.blocks;
  blocks.clear();
  uint32_t count[kPictureRows] = {};
  for (int i = 0; i <= last; i += 4) {
    const EntryRow e = DecodeEntry(&video.object_list[i], offset_y);
    for (uint32_t j = 0; j < e.down; j++) {
      const int top = int((e.top + 16 * j) & 0x3FF);
      const int first = std::max(top, kFirst), end = std::min(top + 16, kEnd);
      if (first >= end) continue;
      for (int y = first; y < end; y++) count[y - kFirst] += e.across;
      const uint32_t row_address = e.first + (e.FlipY() ? 0u - 2048 * j : 2048 * j);
      for (uint32_t i_block = 0; i_block < e.across; i_block++) {
        const uint32_t ii = e.FlipX() ? e.across - 1 - i_block : i_block;
        // the block's code less the first's (unmirrored ones wrap in 16 codes)
        const uint32_t step = ((e.code_low + ii) & e.wrap) - e.code_low;
        blocks.push_back({row_address + step * 128, uint16_t((e.x + 16 * i_block) & 0x3FF), uint16_t(top),
                          e.colour_base, uint8_t(e.x >> 13), uint8_t(e.flips | e.own_place << 2)});
      }
    }
  }
  // each line's run is filled from its end back, so the last entry's blocks
  // come first
  uint32_t* start = lines.start;
  start[0] = 0;
  for (int row = 0; row < kPictureRows; row++) start[row + 1] = start[row] + count[row];
  for (int row = 0; row < kPictureRows; row++) count[row] = start[row + 1];
  if (lines.on_line.size() < start[kPictureRows]) lines.on_line.resize(start[kPictureRows]);
  for (uint32_t k = 0; k < blocks.size(); k++) {
    const int top = blocks[k].top;
    for (int y = std::max(top, kFirst), end = std::min(top + 16, kEnd); y < end; y++)
      lines.on_line[--count[y - kFirst]] = k;
  }
  return lines;
}

// The objects' pixels for line y, from the last entry to the first. An
// object pixel, shown or hidden behind a tile, keeps every object visited
// after it out, so where objects overlap the one later in the list shows.
template <bool kWide, typename Line>
[[gnu::always_inline]] inline void DrawObjects(const Video& video, int y, Line& line, const uint8_t* hidden) {
  if (video.last_object < 0) return;
  ObjectPass pass{y,      line.width,
                  video.output[Video::kObjectOffsetX],
                  video.output[Video::kObjectOffsetY],
                  0,
                  hidden,
                  video.hide != nullptr || (kWide && video.object_shift != nullptr),
                  Image(video)};
  if constexpr (kWide) pass.side = uint32_t(ClampedSide(video));
  const int last = std::min(video.last_object, 4092) & ~3;
  const uint32_t row = uint32_t(y) - LineObjects::kFirstLine;
  if (pass.ask || row >= uint32_t(kPictureRows)) {
    for (int i = last; i >= 0; i -= 4) DrawAskedEntry<kWide, Line>(video, i, pass, line);
    return;
  }
  const LineObjects& lines = ObjectsByLine(video, last, pass.offset_y);
  const BlockRow* blocks = lines.blocks.data();
  const uint32_t* on_line = lines.on_line.data();
  constexpr int kMargin = kObjectMargin<kWide>;
  uint32_t margin = kMargin;
  if constexpr (kWide) margin += pass.side;
  for (uint32_t k = lines.start[row], end = lines.start[row + 1]; k < end; k++) {
    const BlockRow& b = blocks[on_line[k]];
    // the line is q = y - top below the block's top (0..15)
    const uint32_t down = 8 * (uint32_t(y) - b.top);
    const uint32_t ox = (b.flips & 4) ? 0 : pass.offset_x;
    DrawBlockRow(pass, uint32_t(b.first + ((b.flips & 2) ? 0u - down : down)), int((b.x - ox + margin) & 0x3FF) - kMargin,
                 b.flips & 1, b.colour_base, hidden[b.priority], line);
  }
}

template <bool kWide>
void DrawAllObjects(const Video& video, int y, ColourLine& line, const uint8_t* hidden) {
  DrawObjects<kWide>(video, y, line, hidden);
}
#if defined(KBX2_LINE_AVX512)
template <bool kWide>
[[KBX2_AVX512, gnu::flatten]] void DrawAllObjects(const Video& video, int y, PixelLine& line, const uint8_t* hidden) {
  DrawObjects<kWide>(video, y, line, hidden);
}
#endif

// Layer codes 1-3 in draw order, bottom first, from the four 2-bit
// positions of the layer control; the objects' code (0) only takes a place.
void TileOrder(uint16_t control, int order[3]) {
  int a[4];
  for (int k = 0; k < 4; k++) a[k] = (control >> (6 + 2 * k)) & 3;
  order[0] = a[0] != 0 ? a[0] : a[1];
  order[1] = (a[0] != 0 && a[1] != 0) ? a[1] : a[2];
  order[2] = (a[0] != 0 && a[1] != 0 && a[2] != 0) ? a[2] : a[3];
}

// Bit v of hidden[k] set: an object pixel of priority k is hidden where the
// layer set is v. A layer hides objects whose priority is at most its own,
// unless a layer of lower priority value drew above it.
void PriorityMasks(uint16_t priorities, const int order[3], uint8_t hidden[8]) {
  int p[3];
  for (int i = 0; i < 3; i++) p[i] = (priorities >> (4 * order[i])) & 15;
  uint8_t bottom = 0xAA;  // sets holding the bottom position
  if (p[0] > p[1]) bottom = 0x22;
  if (p[0] > p[2]) bottom &= 0x0A;
  const uint8_t middle = p[1] > p[2] ? 0x0C : 0xCC;
  const uint8_t top = 0xF0;
  hidden[0] = 0xFF;
  for (int k = 1; k < 8; k++)
    hidden[k] = uint8_t((p[0] >= k ? bottom : 0) | (p[1] >= k ? middle : 0) | (p[2] >= k ? top : 0));
}

// The draw order and the priority masks of a layer control and a priority
// word; they change seldom, so the last pair's are kept (per thread).
struct LayerOrder {
  uint64_t key = ~0ull;  // control << 16 | priorities; none made yet
  int order[3];
  uint8_t hidden[8];
};

const LayerOrder& OrderOfLayers(uint16_t control, uint16_t priorities) {
  static thread_local LayerOrder last;
  const uint64_t key = uint64_t(control) << 16 | priorities;
  if (last.key != key) {
    last.key = key;
    TileOrder(control, last.order);
    PriorityMasks(priorities, last.order, last.hidden);
  }
  return last;
}

bool LayerEnabled(const Video& video, int code) {
  const uint16_t control = video.regs_b[Video::kLayerControl];
  const uint16_t video_control = video.regs_a[Video::kVideoControl];
  switch (code) {
    case 1: return control & 0x2;
    case 2: return (control & 0x4) && (video_control & 0x4);
    case 3: return (control & 0x8) && (video_control & 0x8);
    default: return false;
  }
}

template <bool kWide, typename Line>
void RenderRow(const Video& video, int32_t row, uint32_t* pixels) {
  Line line;
  line.Begin(video, kWide ? kPictureColumns + 2 * ClampedSide(video) : kPictureColumns);
  const int y = int(uint32_t(row) + 16u);

  const LayerOrder& layer_order = OrderOfLayers(video.regs_b[Video::kLayerControl], video.layer_priorities);
  const int* order = layer_order.order;
  const uint8_t* hidden = layer_order.hidden;
  for (int i = 0; i < 3; i++) {
    const int code = order[i];
    if (code == 0 || !(video.layers >> code & 1) || !LayerEnabled(video, code)) continue;
    const uint8_t bit = uint8_t(1 << i);
    switch (code) {
      case 1: DrawTiles<kWide, 0>(video, y, line, bit); break;
      case 2: DrawTiles<kWide, 1>(video, y, line, bit); break;
      default: DrawTiles<kWide, 2>(video, y, line, bit);
    }
  }
  if (video.layers & 1) DrawAllObjects<kWide>(video, y, line, hidden);
  line.Finish(video, pixels);
}

template <bool kWide>
void RenderRowOn(LinePath path, const Video& video, int32_t row, uint32_t* pixels) {
#if defined(KBX2_LINE_AVX512)
  if (path == LinePath::kAvx512) return RenderRow<kWide, PixelLine>(video, row, pixels);
#endif
  (void)path;
  RenderRow<kWide, ColourLine>(video, row, pixels);
}

}  // namespace

bool LinePathSupported(LinePath path) {
  if (path == LinePath::kBaseline) return true;
#if defined(KBX2_LINE_AVX512)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("gfni");
#else
  return false;
#endif
}

LinePath FastestLinePath() {
  static const LinePath fastest = LinePathSupported(LinePath::kAvx512) ? LinePath::kAvx512 : LinePath::kBaseline;
  return fastest;
}

void RenderLinePlain(const Video& video, int32_t row, uint32_t* pixels, LinePath path) {
  RenderRowOn<false>(path, video, row, pixels);
}

void RenderLineWide(const Video& video, int32_t row, uint32_t* pixels, LinePath path) {
  RenderRowOn<true>(path, video, row, pixels);
}

}  // namespace kbx2recomp
