// A hand-made frame for the model viewer's picture: a stone 8x8 layer, the
// character in palettes 10 and 11 with its shadow, the panel, player 2 in
// palette 16, a stage object behind the character (palette 24) and one in
// front of it (palette 26), on a rig whose colours are chosen so that a
// person can tell them apart. The board's picture is drawn as the viewer
// has the game draw it (without the fighters), and the viewer is put in its
// shown state with its anchor at player 1's feet.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/video/video.h"
#include "game/model_viewer_state.h"
#include "recomp/game.h"
#include "recomp/ram_words.h"
#include "tests/game/rig.h"

namespace kbx2recomp::testing {

constexpr uint64_t kSceneTiles = 0x800000;  // tile graphics after the objects'
constexpr uint32_t kCharacterCode = 0x200, kEffectCode = 0x280, kPlainCode = 0x300, kShadowCode = 0xF8E0;
constexpr int kCharacterX = 150, kCharacterY = 100;  // 3 x 6 blocks
constexpr int kFeetX = 174, kFeetY = 190;
constexpr uint16_t kFront = 0xE000;  // x's priority bits: over every layer
// palettes
constexpr int kBody = 10, kEffect = 11, kPanel = 2, kPlayer2 = 16, kShadowPalette = 22, kBehind = 24, kInFront = 26;
// where the object in front of the character lies over it
constexpr int kFrontX = 166, kFrontY = 150, kBehindX = 120, kBehindY = 60;

inline uint32_t Rgb(int r, int g, int b) {
  return uint32_t(std::clamp(r, 0, 255)) | uint32_t(std::clamp(g, 0, 255)) << 8 | uint32_t(std::clamp(b, 0, 255)) << 16;
}

// The colour of object palette p, pen n.
inline uint32_t ObjectColour(int p, int n) {
  if (p < 5) return Rgb(210, 40, 40);
  if (p <= 15) return p == kEffect ? Rgb(250, 240, 90) : Rgb(240, 190 - 7 * n, 140 - 6 * n);
  if (p <= 21) return Rgb(70, 100, 230 - 6 * n);
  if (p == kShadowPalette) return Rgb(25, 25, 30);
  return p == kInFront ? Rgb(40, 170 - 5 * n, 70) : Rgb(120, 80 + 3 * n, 160);
}

class ModelScene {
 public:
  ModelScene() : rig(Program(), std::vector<uint8_t>(kSceneTiles + 0x40000, 0xFF)) { Build(); }

  // The board's picture as the frame drew it, without the fighters.
  void DrawBoardPicture() {
    Machine& m = rig.machine;
    m.picture.assign(size_t(m.width) * kPictureRows, 0);
    const Video::ObjectTest hide = m.video.hide;
    m.video.hide = NotTheStage;
    for (int row = 0; row < kPictureRows; row++)
      m.video.RenderLine(row, m.picture.data() + size_t(row) * size_t(m.width));
    m.video.hide = hide;
  }

  // The viewer as it shows a round, the anchor at player 1's feet.
  void Show(int background) {
    SetFeatureValue("model_character", 0);
    SetFeatureValue("model_background", background);
    ModelViewerState& v = TheModelViewer();
    v = ModelViewerState{};
    v.running = true;
    v.background_choice = background;
    v.anchor_x = kFeetX;
    v.anchor_y = kFeetY;
    PutRamWord(kGameVariables, 2);  // the game runs
    DrawBoardPicture();
  }

  uint32_t Pixel(int x, int y) const { return rig.machine.picture[size_t(y) * size_t(rig.machine.width) + size_t(x)]; }

  Rig rig;

 private:
  static std::vector<uint8_t> Program() { return {}; }

  void PutRow(uint64_t address, const uint8_t* pens, int count) {
    for (int g = 0; g < count / 8; g++)
      for (int plane = 0; plane < 4; plane++) {
        uint8_t byte = 0;
        for (int k = 0; k < 8; k++)
          if (pens[8 * g + k] >> plane & 1) byte |= uint8_t(0x80 >> k);
        rig.set.graphics[address + 4 * uint64_t(g) + uint64_t(plane)] = byte;
      }
  }

  template <typename PenOf>
  void PaintBlock(uint32_t code, PenOf pen_of) {
    for (int q = 0; q < 16; q++) {
      uint8_t pens[16];
      for (int m = 0; m < 16; m++) pens[m] = uint8_t(pen_of(m, q));
      PutRow(uint64_t(code) * 128 + uint64_t(q) * 8, pens, 16);
    }
  }

  void Object(int& index, int x, int y, uint32_t code, int across, int down, int palette) {
    const uint16_t words[4] = {uint16_t(kFront | x), uint16_t(y), uint16_t(code),
                               uint16_t((down - 1) << 12 | (across - 1) << 8 | palette)};
    for (int w = 0; w < 4; w++) PutRamVideoWord(0x700000 + 8 * uint32_t(index) + 2 * uint32_t(w), words[w]);
    index++;
  }
  void PutRamVideoWord(uint32_t address, uint16_t value) {
    rig.machine.object_ram[address - 0x700000] = uint8_t(value >> 8);
    rig.machine.object_ram[address - 0x700000 + 1] = uint8_t(value);
  }

  void Build() {
    Machine& m = rig.machine;
    m.width = kPictureColumns;
    Video& video = m.video;
    // the 8x8 layer alone, map pixel (0, 0) at picture (0, 0)
    m.regs_b[Video::kLayerControl] = 0x390E;
    m.regs_a[Video::kVideoControl] = 0x000C;
    m.regs_a[Video::kMapBase] = 0x0000;
    m.regs_a[Video::kMapBase + 1] = 0x0040;
    m.regs_a[Video::kMapBase + 2] = 0x0080;
    m.regs_a[Video::kScroll] = uint16_t(-64);
    m.regs_a[Video::kScroll + 1] = uint16_t(-16);
    for (uint32_t offset = 0; offset < 0x4000; offset += 4) {  // every tile of its map: tile 1
      m.video_ram[offset + 1] = 1;
      m.video_ram[offset + 3] = 0;
    }
    for (int p = 0; p < 8; p++) {  // tile 1: stones, both halves of its 16-pixel rows
      uint8_t pens[16];
      for (int k = 0; k < 16; k++) pens[k] = uint8_t((k % 8 == 7 || p == 7) ? 3 : 1 + ((k % 8) / 4 + p / 4) % 2);
      PutRow(kSceneTiles + 64 + uint64_t(p) * 8, pens, 16);
    }
    for (int i = 0; i < 3072; i++) {
      const int block = i / 512, p = i / 16 % 32, n = i % 16;
      video.palette_cache[i] = block == 0 ? ObjectColour(p, n)
                                          : n == 3 ? Rgb(60, 55, 50) : Rgb(120 + 25 * n, 110 + 20 * n, 95 + 15 * n);
    }
    video.palette_cache[kBackgroundColour] = Rgb(20, 30, 60);
    // the character: a body shaded from its head down, outlined
    for (int j = 0; j < 6; j++)
      for (int i = 0; i < 3; i++)
        PaintBlock(kCharacterCode + uint32_t(i + 16 * j), [i, j](int x, int y) {
          const int cx = 16 * i + x, cy = 16 * j + y;
          const bool head = cy < 20, shape = head ? (cx >= 14 && cx < 34) : (cx >= 4 && cx < 44);
          if (!shape) return 15;
          const bool edge = cx == 4 || cx == 43 || (head && (cx == 14 || cx == 33)) || cy == 0 || cy == 95;
          return edge ? 14 : 1 + cy / 8;
        });
    PaintBlock(kEffectCode, [](int x, int y) { return (x - 8) * (x - 8) + (y - 8) * (y - 8) < 40 ? 2 : 15; });
    for (uint32_t j = 0; j < 4; j++)
      for (uint32_t i = 0; i < 4; i++) {
        PaintBlock(kPlainCode + i + 16 * j, [](int x, int y) { return (x + y) % 4 == 0 ? 6 : 2; });
        PaintBlock(kShadowCode + i, [](int, int y) { return y >= 4 && y < 12 ? 1 : 15; });
      }
    int index = 0;
    Object(index, 10, 4, kPlainCode, 8, 1, kPanel);
    Object(index, kBehindX, kBehindY, kPlainCode, 4, 4, kBehind);
    Object(index, kCharacterX - 4, kFeetY - 8, kShadowCode, 4, 1, kShadowPalette);
    Object(index, kCharacterX, kCharacterY, kCharacterCode, 3, 6, kBody);
    Object(index, kCharacterX + 40, kCharacterY + 30, kEffectCode, 1, 1, kEffect);
    Object(index, 260, kCharacterY, kCharacterCode, 3, 6, kPlayer2);
    Object(index, kFrontX, kFrontY, kPlainCode, 2, 2, kInFront);
    PutRamVideoWord(0x700000 + 8 * uint32_t(index) + 2, 0x8000);  // the list's end
    m.object_bank = 0;
    video.LatchObjects(m.object_ram.data());
    PutRamWord(kGameVariables, 2);
    PutRamWord(0xFF8410, uint16_t(kFeetX));
    PutRamWord(0xFF8414, uint16_t(239 - kFeetY));
  }
};

}  // namespace kbx2recomp::testing
