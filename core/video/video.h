// The board's video: tile maps, row scroll and colours in video RAM, the
// object list in object RAM, positions, bases, order and priorities in three
// register blocks. The video reads them through views of the board's memory
// and keeps only what the hardware latches: ready colours (filled on a write
// to the palette-base register) and the object list with the layer-priority
// word (taken at the start of vertical blank). Pictures are drawn a line at
// a time, 384 columns, or up to 512 with the widescreen margins.
#pragma once

#include <cstdint>

#include "core/archive.h"

namespace kbx2recomp {

// video RAM at 0x900000; map, row-scroll and palette bases reach 0x3FFFF, and
// what lies past the RAM reads as zero words
constexpr uint32_t kVideoRamSize = 0x30000;
constexpr int kPictureColumns = 384;  // the board's own picture
constexpr int kPictureRows = 224;     // board lines 16..239
constexpr int kMaxSide = 64;          // widescreen margin on each side
constexpr int kMaxPictureColumns = kPictureColumns + 2 * kMaxSide;
constexpr uint16_t kBackgroundColour = 0xBFF;  // last colour of palette 5

struct Video {
  // True hides the object (18-bit tile code, attribute word) for the line.
  using ObjectTest = bool (*)(uint32_t code, uint16_t attribute);
  // Rewrites the latched list (4096 host-order words) and its last-entry
  // index, which must stay a multiple of 4 from -4 to 4092.
  using ObjectFilter = void (*)(uint16_t* objects, int32_t* last_object);
  // Pixels added to an object's horizontal place in the wide picture;
  // number is the entry's place in the list (word index / 4).
  using ObjectShift = int32_t (*)(uint32_t code, uint16_t attribute, uint32_t number);
  // Code and attribute (both preset to 0) of a tile outside the board's 384
  // columns; false keeps the tile map's entry. layer 0..2 (8x8, 16x16,
  // 32x32), column and row in the map (0..63), x the picture column of the
  // tile's left edge.
  using WideTile = bool (*)(int32_t layer, int32_t column, int32_t row, int32_t x, uint16_t* code,
                            uint16_t* attribute);

  // Register words the video reads: word n of block A is at 0x800100 + 2n,
  // of block B at 0x800140 + 2n, of the output block at 0x400000 + 2n.
  static constexpr int kMapBase = 1;           // A 1, 2, 3: 8x8, 16x16, 32x32 maps
  static constexpr int kRowScrollBase = 4;     // A
  static constexpr int kPaletteBase = 5;       // A; a write starts CopyPalette
  static constexpr int kScroll = 6;            // A 6, 8, 10: x of each layer, y next
  static constexpr int kRowScrollStart = 16;   // A
  static constexpr int kVideoControl = 17;     // A: bit 0 row scroll, 2-3 enables
  static constexpr int kLayerControl = 19;     // B: draw positions, enables
  static constexpr int kPaletteControl = 24;   // B: palettes CopyPalette copies
  static constexpr int kLayerPriorities = 2;   // output, latched with the list
  static constexpr int kObjectOffsetX = 4;     // output
  static constexpr int kObjectOffsetY = 5;     // output

  // options, set by others between frames and never changed by the video
  uint32_t layers = 0xF;  // bit 0 objects, bits 1-3 the 8x8, 16x16, 32x32 layers
  ObjectTest hide = nullptr;
  uint8_t mark = 0;  // 1: objects' pixels carry 0x80 + palette in bits 24-31
  ObjectFilter filter = nullptr;
  // widescreen
  int32_t side = 0;  // margin in columns, 0..64
  int32_t layer_shift[3] = {0, 0, 0};
  ObjectShift object_shift = nullptr;
  WideTile wide_tile = nullptr;

  // views of the board (not owned)
  const uint8_t* graphics = nullptr;
  uint64_t graphics_size = 0;
  const uint8_t* video_ram = nullptr;  // kVideoRamSize bytes, big-endian words
  const uint16_t* regs_a = nullptr;    // 32 words at 0x800100, host order
  const uint16_t* regs_b = nullptr;    // 32 words at 0x800140
  const uint16_t* output = nullptr;    // 6 words at 0x400000

  // latched state
  uint32_t palette_cache[3072] = {};  // six palettes of 512 ready pixels
  uint16_t object_list[4096] = {};    // 1024 entries of four words, host order
  uint16_t layer_priorities = 0;
  int32_t last_object = -4;  // first word of the last entry drawn; -4 none

  // --- video.cpp: state, registers, palettes, latch ---
  // Points the video at the board's memories, takes the layer mask from
  // KBX2RECOMP_LAYERS (0xF when unset), clears the other options, resets.
  void Init(const uint8_t* graphics_image, uint64_t graphics_bytes, const uint8_t* vram,
            const uint16_t* block_a, const uint16_t* block_b, const uint16_t* output_registers);
  // Clears the latched state; options, widescreen fields and views stay.
  void Reset();
  // Refreshes the palettes chosen by the palette control from video RAM.
  void CopyPalette();
  // Takes the shown 8 KiB object-RAM bank (big-endian words).
  void LatchObjects(const uint8_t* bank);
  // Draws picture row 0..223 into 384 + 2 x side pixels (side taken as
  // 0..64); wide when any widescreen field is set, else plain.
  void RenderLine(int32_t row, uint32_t* pixels) const;
  // Section VIDE: the palettes, the list, its priority word and last entry.
  void Serialize(Archive& archive);
};

// The mask KBX2RECOMP_LAYERS gives: 0x hexadecimal, leading 0 octal, else
// decimal; 0 when the text starts with no number; 0xF when it is not set.
uint32_t LayersFromEnvironment();

// --- render.cpp: the two line renderers behind RenderLine ---
// The vector code a line is drawn with: the build's baseline (SSE2 on
// x86-64), or AVX-512 with GFNI where the processor has them. Every path
// draws the same pixels; RenderLine takes the fastest the processor has.
enum class LinePath : uint8_t { kBaseline, kAvx512 };
bool LinePathSupported(LinePath path);
LinePath FastestLinePath();  // chosen once
// The board's 384 columns.
void RenderLinePlain(const Video& video, int32_t row, uint32_t* pixels, LinePath path = FastestLinePath());
// 384 + 2 x side columns (side taken as 0..64), with the layer and object
// shifts and the wide-tile source.
void RenderLineWide(const Video& video, int32_t row, uint32_t* pixels, LinePath path = FastestLinePath());

}  // namespace kbx2recomp
