#include "core/video/video.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "core/video/video_ram.h"

namespace kbx2recomp {

namespace {

constexpr uint32_t kVideoTag = MakeTag("VIDE");

constexpr int kPalettes = 6;
constexpr int kColoursPerPalette = 512;
constexpr uint32_t kPaletteBytes = kColoursPerPalette * 2;

// A 4-bit component c at brightness b becomes c * (255 + 34 b) / 45: full
// brightness gives c * 17 (0..255), brightness 0 a third of that.
constexpr uint32_t Component(uint32_t brightness, uint32_t c) { return c * (255 + 34 * brightness) / 45; }

// Colour word: brightness in bits 12-15, red 8-11, green 4-7, blue 0-3. The
// pixel's red and green come from the word's top twelve bits in one table,
// its blue from the brightness and blue in another (8 KiB and 1 KiB).
struct ColourTables {
  uint16_t red_green[4096];  // by bits 4-15: red, green x 0x100
  uint32_t blue[256];        // by brightness x 16 + blue: blue x 0x10000
};
constexpr ColourTables BuildColourTables() {
  ColourTables tables{};
  for (uint32_t top = 0; top < 4096; top++) {
    const uint32_t brightness = top >> 8;
    tables.red_green[top] = uint16_t(Component(brightness, top >> 4 & 15) | Component(brightness, top & 15) << 8);
  }
  for (uint32_t k = 0; k < 256; k++) tables.blue[k] = Component(k >> 4, k & 15) << 16;
  return tables;
}
constexpr ColourTables kColourTables = BuildColourTables();

uint32_t ColourPixel(uint16_t word) {
  return kColourTables.red_green[word >> 4] | kColourTables.blue[(word >> 8 & 0xF0) | (word & 15)];
}

// An entry ends the list when its y word has bit 15 set or its attribute
// word's high byte is 0xFF.
bool EndsList(const uint16_t* entry) { return (entry[1] & 0x8000) || entry[3] >= 0xFF00; }

}  // namespace

uint32_t LayersFromEnvironment() {
  const char* text = std::getenv("KBX2RECOMP_LAYERS");
  if (!text) return 0xF;
  return uint32_t(std::strtoul(text, nullptr, 0));
}

void Video::Init(const uint8_t* graphics_image, uint64_t graphics_bytes, const uint8_t* vram,
                 const uint16_t* block_a, const uint16_t* block_b, const uint16_t* output_registers) {
  layers = LayersFromEnvironment();
  hide = nullptr;
  mark = 0;
  filter = nullptr;
  side = 0;
  for (int32_t& shift : layer_shift) shift = 0;
  object_shift = nullptr;
  wide_tile = nullptr;
  graphics = graphics_image;
  graphics_size = graphics_image ? graphics_bytes : 0;
  video_ram = vram;
  regs_a = block_a;
  regs_b = block_b;
  output = output_registers;
  Reset();
}

void Video::Reset() {
  std::memset(palette_cache, 0, sizeof(palette_cache));
  std::memset(object_list, 0, sizeof(object_list));
  layer_priorities = 0;
  last_object = -4;
}

void Video::CopyPalette() {
  const uint32_t base = (uint32_t(regs_a[kPaletteBase]) << 8) & 0x3FC00;
  const uint16_t chosen = regs_b[kPaletteControl];
  // the chosen palettes lie packed from the base: those skipped before the
  // first one take no room, those skipped after it still take their 1 KiB
  uint32_t source = base;
  for (int p = 0; p < kPalettes; p++) {
    if (chosen & (1 << p)) {
      uint32_t* cache = &palette_cache[p * kColoursPerPalette];
      if (source + kPaletteBytes <= kVideoRamSize) {
        // the whole palette in the RAM, the usual case: no wrap, no test
        const uint8_t* words = video_ram + source;
        for (uint32_t k = 0; k < kColoursPerPalette; k++)
          cache[k] = ColourPixel(uint16_t(words[2 * k] << 8 | words[2 * k + 1]));
      } else {
        for (uint32_t k = 0; k < kColoursPerPalette; k++)
          cache[k] = ColourPixel(VideoRamWord(video_ram, (source + 2 * k) & 0x3FFFF));
      }
      source += kPaletteBytes;
    } else if (source != base) {
      source += kPaletteBytes;
    }
  }
}

void Video::LatchObjects(const uint8_t* bank) {
  layer_priorities = output[kLayerPriorities];
  for (int i = 0; i < 4096; i++) object_list[i] = uint16_t(bank[2 * i] << 8 | bank[2 * i + 1]);
  last_object = 4092;
  for (int i = 0; i < 4096; i += 4) {
    if (EndsList(&object_list[i])) {
      last_object = i - 4;
      break;
    }
  }
  if (filter) filter(object_list, &last_object);
}

void Video::Serialize(Archive& archive) {
  SerializeTag(archive, kVideoTag);
  SerializeField(archive, palette_cache);
  SerializeField(archive, object_list);
  SerializeField(archive, layer_priorities);
  // a damaged state must not name an entry outside the list
  int32_t last = last_object;
  SerializeField(archive, last);
  if (archive.saving) return;
  if (last < -4 || last > 4092 || (last & 3) != 0) {
    archive.ok = 0;
    return;
  }
  last_object = last;
}

void Video::RenderLine(int32_t row, uint32_t* pixels) const {
  const bool wide = side != 0 || layer_shift[0] != 0 || layer_shift[1] != 0 ||
                    layer_shift[2] != 0 || object_shift != nullptr || wide_tile != nullptr;
  if (wide)
    RenderLineWide(*this, row, pixels);
  else
    RenderLinePlain(*this, row, pixels);
}

}  // namespace kbx2recomp
