// The line renderers. A row is built as colour indices into the palette
// cache plus, per pixel, the set of tile draw positions that put an opaque
// pixel there (31 once an object took it); then one lookup pass makes the
// 32-bit pixels. The wide renderer is the plain one with a wider row, the
// layers displaced by the margin and their shifts, objects by the margin and
// their own shift, and the tiles beyond the board's window from wide_tile.
#include <algorithm>
#include <array>

#include "core/video/video.h"
#include "core/video/video_ram.h"

namespace kbx2recomp {

namespace {

// block A words
constexpr int kMapBase = 1;        // 1, 2, 3: the 8x8, 16x16, 32x32 maps
constexpr int kRowScrollBase = 4;
constexpr int kScroll = 6;         // 6, 8, 10: x of each layer, y follows
constexpr int kRowScrollStart = 16;
constexpr int kVideoControl = 17;  // bit 0 row scroll; bits 2, 3 layer enables
// block B words
constexpr int kLayerControl = 19;  // draw positions in bits 6-13; enables 1-3
// output words
constexpr int kObjectOffsetX = 4;
constexpr int kObjectOffsetY = 5;

constexpr uint8_t kTakenByObject = 31;
constexpr uint8_t kTransparentPen = 15;
// tile graphics start 8 MiB into the graphics image; objects at its start
constexpr uint64_t kTileGraphics = 0x800000;

struct Line {
  uint16_t colour[kMaxPictureColumns];
  uint8_t layer_set[kMaxPictureColumns];
  int width;
};

// Spreads a plane byte over the nibbles of a word: bit 7-k lands in bit 4k,
// so that pixel k (leftmost first) finds its plane bit in nibble k.
constexpr std::array<uint32_t, 256> BuildPlaneSpread() {
  std::array<uint32_t, 256> table{};
  for (int byte = 0; byte < 256; byte++)
    for (int k = 0; k < 8; k++)
      if (byte & (0x80 >> k)) table[byte] |= 1u << (4 * k);
  return table;
}
constexpr std::array<uint32_t, 256> kPlaneSpread = BuildPlaneSpread();

// The graphics row at address, or null when any of its bytes lies past the
// image (such a row is not drawn).
const uint8_t* GraphicsRow(const Video& video, uint64_t address, uint32_t length) {
  if (address > video.graphics_size || length > video.graphics_size - address) return nullptr;
  return video.graphics + address;
}

// Pens of a row of 8 x groups pixels: four plane bytes a group of eight,
// plane 0 first. Reversed when mirrored. False when every pen is 15.
bool UnpackRow(const uint8_t* bytes, int groups, bool mirror, uint8_t* pens) {
  uint8_t all = 0xFF;
  for (int i = 0; i < 4 * groups; i++) all &= bytes[i];
  if (all == 0xFF) return false;
  const int count = 8 * groups;
  for (int g = 0; g < groups; g++) {
    const uint8_t* group = bytes + 4 * g;
    const uint32_t word = kPlaneSpread[group[0]] | kPlaneSpread[group[1]] << 1 |
                          kPlaneSpread[group[2]] << 2 | kPlaneSpread[group[3]] << 3;
    for (int k = 0; k < 8; k++) {
      const int m = 8 * g + k;
      pens[mirror ? count - 1 - m : m] = uint8_t((word >> (4 * k)) & 15);
    }
  }
  return true;
}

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

// One tile layer's pixels for line y. Plain: the board's window at column
// 0; wide: displaced by the margin and the layer's shift.
template <bool kWide>
void DrawTileRow(const Video& video, int layer, int y, Line& line, uint8_t bit) {
  const uint16_t* a = video.regs_a;
  const int size = 8 << layer;
  const uint32_t wrap = 64 * size - 1;
  uint32_t sx = a[kScroll + 2 * layer];
  const uint32_t sy = a[kScroll + 2 * layer + 1];
  if (layer == 1 && (a[kVideoControl] & 1)) {
    // row scroll: a table of 1024 words, entry (start + y) for line y
    const uint32_t table = (uint32_t(a[kRowScrollBase]) << 8) & 0x3F800;
    sx += VideoRamWord(video.video_ram, table + ((a[kRowScrollStart] + uint32_t(y)) & 0x3FF) * 2);
  }
  int64_t displacement = 0;
  if constexpr (kWide) displacement = int64_t(ClampedSide(video)) + video.layer_shift[layer];
  // the map pixel column shown at picture column 0
  const uint32_t x0 = (sx - uint32_t(displacement) + 64) & wrap;
  uint32_t column = x0 / size;
  const uint32_t yy = (uint32_t(y) + sy) & wrap;
  const uint32_t row = yy / size;
  const uint32_t p = yy & (size - 1);
  const uint32_t map = (uint32_t(a[kMapBase + layer]) << 8) & 0x3C000;
  const uint16_t palette_base = uint16_t((layer + 1) * 512);

  for (int left = -int(x0 & (size - 1)); left < line.width; left += size, column = (column + 1) & 63) {
    const uint32_t entry = map + MapEntryOffset(layer, column, row);
    uint16_t code = VideoRamWord(video.video_ram, entry);
    uint16_t attribute = VideoRamWord(video.video_ram, entry + 2);
    if constexpr (kWide) {
      if (video.wide_tile && (left < displacement || left > displacement + kPictureColumns - size)) {
        uint16_t wide_code = 0, wide_attribute = 0;
        if (video.wide_tile(layer, int32_t(column), int32_t(row), left, &wide_code, &wide_attribute)) {
          code = wide_code;
          attribute = wide_attribute;
        }
      }
    }
    const uint32_t pixel_row = (attribute & 0x40) ? size - 1 - p : p;
    const uint32_t length = layer == 0 ? 4 : uint32_t(size / 2);
    const uint8_t* bytes = GraphicsRow(video, TileRowAddress(layer, code, column, pixel_row), length);
    uint8_t pens[32];
    if (!bytes || !UnpackRow(bytes, int(length / 4), attribute & 0x20, pens)) continue;
    const uint16_t colour_base = uint16_t(palette_base + (attribute & 31) * 16);
    const int first = std::max(0, -left);
    const int end = std::min(size, line.width - left);
    for (int m = first; m < end; m++) {
      if (pens[m] == kTransparentPen) continue;
      line.colour[left + m] = uint16_t(colour_base + pens[m]);
      line.layer_set[left + m] |= bit;
    }
  }
}

// The objects' pixels for line y, from the last entry to the first. An
// object pixel, shown or hidden behind a tile, keeps every object visited
// after it out, so where objects overlap the one later in the list shows.
template <bool kWide>
void DrawObjects(const Video& video, int y, Line& line, const uint32_t hidden[8]) {
  if (video.last_object < 0) return;
  const uint32_t offset_x = video.output[kObjectOffsetX];
  const uint32_t offset_y = video.output[kObjectOffsetY];
  uint32_t side = 0;
  if constexpr (kWide) side = uint32_t(ClampedSide(video));
  const int last = std::min(video.last_object, 4092) & ~3;

  for (int i = last; i >= 0; i -= 4) {
    const uint16_t* entry = &video.object_list[i];
    const uint32_t x = entry[0], y_word = entry[1];
    const uint16_t attribute = entry[3];
    const uint32_t code = entry[2] + ((y_word & 0x6000) << 3);
    if (video.hide && video.hide(code, attribute)) continue;
    const int priority = int(x >> 13);
    // attribute bit 7: the offsets do not apply
    const uint32_t ox = (attribute & 0x80) ? 0 : offset_x;
    const uint32_t oy = (attribute & 0x80) ? 0 : offset_y;
    uint32_t shift = 0;
    if constexpr (kWide) {
      if (video.object_shift) shift = uint32_t(video.object_shift(code, attribute, uint32_t(i / 4)));
    }
    const int across = ((attribute >> 8) & 15) + 1;
    const int down = (attribute >> 12) + 1;

    // positions wrap at 1024: only one block row can hold the line
    const uint32_t top0 = (y_word - oy + 16) & 0x3FF;
    const int j = int(((uint32_t(y) - top0) & 0x3FF) >> 4);
    if (j >= down) continue;
    const int64_t q = int64_t(y) - int64_t((top0 + 16 * j) & 0x3FF);
    if (q < 0 || q > 15) continue;
    const bool flip_x = attribute & 0x20, flip_y = attribute & 0x40;
    const uint32_t block_row = flip_y ? 15 - uint32_t(q) : uint32_t(q);
    const uint32_t jj = flip_y ? down - 1 - j : j;
    const uint16_t colour_base = uint16_t((attribute & 31) * 16);
    const uint32_t mask = hidden[priority];

    for (int i_block = 0; i_block < across; i_block++) {
      int left;
      if constexpr (kWide)
        left = int((x - ox + side + shift + 16 + 16 * i_block) & 0x3FF) - 16;
      else
        left = int((x - ox + 64 + 16 * i_block) & 0x3FF) - 64;
      if (left < -15 || left > line.width - 1) continue;
      const uint32_t ii = flip_x ? across - 1 - i_block : i_block;
      // unmirrored objects wrap their columns within a row of 16 codes
      const uint32_t block = (attribute & 0x60) ? code + 16 * jj + ii
                                                : (code & ~15u) + 16 * jj + ((code + ii) & 15);
      const uint8_t* bytes = GraphicsRow(video, uint64_t(block) * 128 + block_row * 8, 8);
      uint8_t pens[16];
      if (!bytes || !UnpackRow(bytes, 2, flip_x, pens)) continue;
      const int first = std::max(0, -left);
      const int end = std::min(16, line.width - left);
      for (int m = first; m < end; m++) {
        if (pens[m] == kTransparentPen) continue;
        const int column = left + m;
        if (!((mask >> line.layer_set[column]) & 1)) line.colour[column] = uint16_t(colour_base + pens[m]);
        line.layer_set[column] = kTakenByObject;
      }
    }
  }
}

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
// unless a layer of lower priority value drew above it. Bit 31 keeps pixels
// already taken by an object.
void PriorityMasks(uint16_t priorities, const int order[3], uint32_t hidden[8]) {
  int p[3];
  for (int i = 0; i < 3; i++) p[i] = (priorities >> (4 * order[i])) & 15;
  uint32_t bottom = 0xAA;  // sets holding the bottom position
  if (p[0] > p[1]) bottom = 0x22;
  if (p[0] > p[2]) bottom &= 0x0A;
  const uint32_t middle = p[1] > p[2] ? 0x0C : 0xCC;
  const uint32_t top = 0xF0;
  hidden[0] = 0xFF | 0x80000000u;
  for (int k = 1; k < 8; k++)
    hidden[k] = (p[0] >= k ? bottom : 0) | (p[1] >= k ? middle : 0) | (p[2] >= k ? top : 0) | 0x80000000u;
}

bool LayerEnabled(const Video& video, int code) {
  const uint16_t control = video.regs_b[kLayerControl];
  const uint16_t video_control = video.regs_a[kVideoControl];
  switch (code) {
    case 1: return control & 0x2;
    case 2: return (control & 0x4) && (video_control & 0x4);
    case 3: return (control & 0x8) && (video_control & 0x8);
    default: return false;
  }
}

template <bool kWide>
void RenderRow(const Video& video, int32_t row, uint32_t* pixels) {
  Line line;
  line.width = kWide ? kPictureColumns + 2 * ClampedSide(video) : kPictureColumns;
  std::fill_n(line.colour, line.width, kBackgroundColour);
  std::fill_n(line.layer_set, line.width, uint8_t(0));
  const int y = int(uint32_t(row) + 16u);

  int order[3];
  TileOrder(video.regs_b[kLayerControl], order);
  uint32_t hidden[8];
  PriorityMasks(video.layer_priorities, order, hidden);
  for (int i = 0; i < 3; i++) {
    const int code = order[i];
    if (code != 0 && (video.layers >> code & 1) && LayerEnabled(video, code))
      DrawTileRow<kWide>(video, code - 1, y, line, uint8_t(1 << i));
  }
  if (video.layers & 1) DrawObjects<kWide>(video, y, line, hidden);

  for (int x = 0; x < line.width; x++) pixels[x] = video.palette_cache[line.colour[x]];
  if (video.mark == 1) {
    // the marking: 0x80 + the palette number of the colour shown there
    for (int x = 0; x < line.width; x++)
      if (line.layer_set[x] == kTakenByObject) pixels[x] |= (0x80u + ((line.colour[x] >> 4) & 0x1F)) << 24;
  }
}

}  // namespace

void RenderLinePlain(const Video& video, int32_t row, uint32_t* pixels) { RenderRow<false>(video, row, pixels); }

void RenderLineWide(const Video& video, int32_t row, uint32_t* pixels) { RenderRow<true>(video, row, pixels); }

}  // namespace kbx2recomp
