// Registers, palettes, the object latch, construction and the saved state.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/video/video.h"
#include "tests/video/video_fixture.h"

namespace kbx2recomp::test {
namespace {

// A word holds brightness in bits 12-15, then red, green and blue in four bits each; the pixel has
// red in its low byte, so 0xF123 turns round into 0x332211.
struct ColourCase {
  uint16_t word;
  uint32_t pixel;
};

TEST(VideoPalette, ColourWordsBecomeReadyPixels) {
  const ColourCase cases[] = {
      {0xF123, 0x332211},  // full brightness: c x 17
      {0x0FFF, 0x555555},  // brightness 0: a third
      {0xFFFF, 0xFFFFFF}, {0x0000, 0x000000}, {0xF000, 0x000000},
      {0x8F00, 0x0000AF},  // 15 x (255 + 272) / 45 = 175.6
      {0x1001, 0x060000},  // 1 x 289 / 45 = 6.4
      {0x7A5C, 0x83366D},  // 493: 10 -> 109, 5 -> 54, 12 -> 131
  };
  TestBoard board;
  // The base register counts in steps of 256 bytes, so 0x0100 below points at 0x10000, where the
  // words go.
  for (int k = 0; k < 8; k++) board.PutWord(0x10000 + 2 * k, cases[k].word);
  board.regs_a[Video::kPaletteBase] = 0x0100;
  board.regs_b[Video::kPaletteControl] = 0x01;
  board.video.CopyPalette();
  for (int k = 0; k < 8; k++) EXPECT_EQ(board.video.palette_cache[k], cases[k].pixel) << std::hex << cases[k].word;
}

// Every one of the 65,536 colour words, 3,072 at a time (all six
// palettes), against the rule: each component c x (255 + 34 x brightness)
// / 45, rounded down.
TEST(VideoPalette, EveryColourWordFollowsTheRule) {
  TestBoard board;
  board.regs_a[Video::kPaletteBase] = 0x0100;
  board.regs_b[Video::kPaletteControl] = 0x3F;
  // Takes 22 passes. The last starts at 64,512 and has only 1,024 new words; the rest wrap to 0 in
  // the cast, and the bound on the checking loop leaves them out.
  for (uint32_t first = 0; first < 0x10000; first += 3072) {
    for (uint32_t k = 0; k < 3072; k++) board.PutWord(0x10000 + 2 * k, uint16_t(first + k));
    board.video.CopyPalette();
    for (uint32_t k = 0; k < 3072 && first + k < 0x10000; k++) {
      const uint32_t word = first + k, brightness = word >> 12;
      auto component = [&](uint32_t c) { return c * (255 + 34 * brightness) / 45; };
      const uint32_t pixel = component(word >> 8 & 15) | component(word >> 4 & 15) << 8 | component(word & 15) << 16;
      ASSERT_EQ(board.video.palette_cache[k], pixel) << std::hex << word;
    }
  }
}

// Bit p of the control word chooses palette p. Palettes skipped before the first chosen one take
// no room, but from there on each one takes 1 KiB, chosen or not: 0x05 reads palette 0 at 0 and
// palette 2 at 2 KiB.
struct PackingCase {
  uint16_t control;
  int palette_source[6];  // KiB from the base each palette is read at; -1 kept
};

TEST(VideoPalette, ChosenPalettesLiePackedFromTheBase) {
  const PackingCase cases[] = {
      {0x00, {-1, -1, -1, -1, -1, -1}},
      {0x24, {-1, -1, 0, -1, -1, 3}},  // 3 and 4 skipped after the first still step
      {0x3F, {0, 1, 2, 3, 4, 5}},
      {0x06, {-1, 0, 1, -1, -1, -1}},
      {0x05, {0, -1, 2, -1, -1, -1}},
      {0x30, {-1, -1, -1, -1, 0, 1}},
  };
  for (const PackingCase& c : cases) {
    TestBoard board;
    // colour k of the 1 KiB at base + n KiB: brightness 15, red n + 1
    for (int n = 0; n < 6; n++)
      for (int k = 0; k < 512; k++) board.PutWord(0x20000 + n * 1024 + 2 * k, uint16_t(0xF000 | (n + 1) << 8 | (k & 0xFF)));
    // The converted pixels have a zero top byte, so this filler cannot be mistaken for one and
    // shows which palettes were left alone.
    for (uint32_t& pixel : board.video.palette_cache) pixel = 0x12345678;
    board.regs_a[Video::kPaletteBase] = 0x0200;
    board.regs_b[Video::kPaletteControl] = c.control;
    board.video.CopyPalette();
    for (int p = 0; p < 6; p++) {
      for (int k : {0, 1, 255, 511}) {
        const uint32_t got = board.video.palette_cache[p * 512 + k];
        if (c.palette_source[p] < 0) {
          EXPECT_EQ(got, 0x12345678u) << "control " << c.control << " palette " << p;
        } else {
          // The red component tells which KiB was read: a source of 3 holds red 4, which at full
          // brightness is 4 x 17 = 68.
          const uint32_t red = (c.palette_source[p] + 1) * 17;
          const uint32_t green = ((k & 0xFF) >> 4) * 17, blue = (k & 15) * 17;
          EXPECT_EQ(got, red | green << 8 | blue << 16) << "control " << c.control << " palette " << p << " colour " << k;
        }
      }
    }
  }
}

TEST(VideoPalette, BasePastVideoRamReadsZeroAndWrapsAt256KiB) {
  TestBoard board;
  board.PutWord(0x0000, 0xF00F);
  // The last word of the RAM is white, so a read past the end that was held to the last word would
  // show up as a wrong colour.
  board.PutWord(0x2FFFE, 0xFFFF);
  for (uint32_t& pixel : board.video.palette_cache) pixel = 0x12345678;
  // The register gives 0x3FF00, and the base is rounded down to a whole KiB. Without the rounding
  // the second palette would start at 0x300 and miss the word at offset 0.
  board.regs_a[Video::kPaletteBase] = 0x03FF;  // 0x3FC00, past the RAM's 0x30000
  board.regs_b[Video::kPaletteControl] = 0x03;
  board.video.CopyPalette();
  EXPECT_EQ(board.video.palette_cache[0], 0u);
  EXPECT_EQ(board.video.palette_cache[511], 0u);
  // the second palette's source, 0x40000, wraps to offset 0
  EXPECT_EQ(board.video.palette_cache[512], 0xFF0000u);
  EXPECT_EQ(board.video.palette_cache[1024], 0x12345678u);
}

// An entry ends the list when bit 15 of its y is set or the high byte of its attribute is 0xFF.
// The last entry is kept as a word index, four words to an entry: an end at 3 leaves entry 2 as
// the last, 2 x 4 = 8, and an empty list gives -4.
TEST(VideoLatch, EndMarkersSetTheLastEntry) {
  struct Case {
    int end_at;  // entry that ends the list, -1 none
    uint16_t y, attribute;
    int32_t last;
  };
  const Case cases[] = {
      {0, 0x8000, 0x0000, -4},   {0, 0x0000, 0xFF00, -4}, {3, 0x8000, 0x0000, 8},
      {3, 0x0000, 0xFFFF, 8},    {3, 0x0000, 0xFEFF, 4092},  // 0xFEFF does not end it
      {1023, 0xE000, 0x0000, 4088}, {-1, 0, 0, 4092},
  };
  for (const Case& c : cases) {
    TestBoard board;
    // The filler's y has bits 13 and 14 set, which must not end the list.
    for (int i = 0; i < 1024; i++) board.SetObject(i, 0x1234, 0x6000, 0x5678, 0x0F1F);
    if (c.end_at >= 0) board.SetObject(c.end_at, 0, c.y, 0, c.attribute);
    board.Latch();
    EXPECT_EQ(board.video.last_object, c.last) << "end at " << c.end_at;
  }
}

TEST(VideoLatch, CopiesTheListInHostOrderWithThePriorityWord) {
  TestBoard board;
  board.SetObject(0, 0xA001, 0x2002, 0x3003, 0x0404);
  board.SetObject(1023, 0x1111, 0x2222, 0x3333, 0x4444);
  board.output[Video::kLayerPriorities] = 0x4321;
  board.Latch();
  EXPECT_EQ(board.video.object_list[0], 0xA001);
  EXPECT_EQ(board.video.object_list[3], 0x0404);
  // Entry i takes words 4i to 4i + 3, so the attribute of entry 1023 is the last word, 4095.
  EXPECT_EQ(board.video.object_list[4095], 0x4444);
  EXPECT_EQ(board.video.layer_priorities, 0x4321);
  // the register is read at the latch, not while drawing
  board.output[Video::kLayerPriorities] = 0;
  EXPECT_EQ(board.video.layer_priorities, 0x4321);
}

uint16_t* filtered_list = nullptr;
// Changes the third word of entry 1 and makes that entry the last, so two entries count. It also
// keeps the pointer it was given, for the test to compare.
void RaiseToTwo(uint16_t* objects, int32_t* last) {
  filtered_list = objects;
  objects[4 + 2] = 0x0777;
  *last = 4;
}

TEST(VideoLatch, FilterRunsLastAndMayRaiseTheEnd) {
  TestBoard board;
  // The list is empty, so the search for the end gives -4. The 4 found afterwards can only stand
  // if the filter runs after that search.
  board.EndObjects(0);
  board.video.filter = RaiseToTwo;
  board.Latch();
  // The filter works on the latched list itself, so its writes need no copying back.
  EXPECT_EQ(filtered_list, board.video.object_list);
  EXPECT_EQ(board.video.last_object, 4);
  EXPECT_EQ(board.video.object_list[6], 0x0777);
}

TEST(VideoState, InitAndResetKeepOptionsAndViews) {
  TestBoard board;
  Video& video = board.video;
  // Holds only while KBX2RECOMP_LAYERS is unset, as the variable sets the layers when a board is
  // built.
  EXPECT_EQ(video.layers, 0xFu);
  EXPECT_EQ(video.last_object, -4);
  EXPECT_EQ(video.side, 0);
  // Each option gets a value other than its first one, so a reset that put the defaults back would
  // be noticed.
  video.layers = 3;
  video.mark = 1;
  video.side = 64;
  video.layer_shift[2] = -7;
  video.filter = RaiseToTwo;
  board.SetObject(0, 1, 2, 3, 4);
  board.Latch();
  video.Reset();
  EXPECT_EQ(video.last_object, -4);
  EXPECT_EQ(video.object_list[0], 0);
  EXPECT_EQ(video.palette_cache[5], 0u);
  EXPECT_EQ(video.layer_priorities, 0);
  EXPECT_EQ(video.layers, 3u);
  EXPECT_EQ(video.mark, 1);
  EXPECT_EQ(video.side, 64);
  EXPECT_EQ(video.layer_shift[2], -7);
  EXPECT_EQ(video.filter, RaiseToTwo);
  EXPECT_EQ(video.video_ram, board.video_ram.data());
}

TEST(VideoState, LayersFromTheEnvironment) {
  struct Case {
    const char* text;  // null: unset
    uint32_t layers;
  };
  // The base follows the prefix, so "010" is octal 8, and text after the number is ignored. Text
  // with no number gives 0, no layers, unlike an unset variable, which gives all four.
  const Case cases[] = {{nullptr, 0xF}, {"0x1", 1}, {"6", 6}, {"010", 8}, {"0xE rest", 0xE}, {"all", 0}, {"", 0}};
  for (const Case& c : cases) {
    // The variable must be set before the board is built, since construction reads it.
    if (c.text)
      setenv("KBX2RECOMP_LAYERS", c.text, 1);
    else
      unsetenv("KBX2RECOMP_LAYERS");
    TestBoard board;
    EXPECT_EQ(board.video.layers, c.layers) << (c.text ? c.text : "unset");
  }
  // Tests that run later in this process expect the default layers.
  unsetenv("KBX2RECOMP_LAYERS");
}

std::vector<uint8_t> SaveVideo(Video& video) {
  std::vector<uint8_t> image;
  // After the position come the direction, 1 to save and 0 to load, and the ok flag, which starts
  // at 1 and is cleared by a damaged section.
  Archive archive{&image, 0, 1, 1};
  video.Serialize(archive);
  return image;
}

TEST(VideoState, SectionRoundTrip) {
  TestBoard board;
  // The odd factor gives all 3,072 colours different values, modulo 32 bits, so a colour loaded
  // into the wrong place is found.
  for (int i = 0; i < 3072; i++) board.video.palette_cache[i] = 0x01000193u * i;
  for (int i = 0; i < 40; i++) board.SetObject(i, uint16_t(i), uint16_t(i * 3), uint16_t(i * 5), 0x0101);
  board.EndObjects(40);
  board.output[Video::kLayerPriorities] = 0x2468;
  board.Latch();
  std::vector<uint8_t> image = SaveVideo(board.video);
  // The tag, 3,072 colours of four bytes, 4,096 list words of two, the priority word and the last
  // entry: 20,490 bytes.
  ASSERT_EQ(image.size(), 4u + 12288 + 8192 + 2 + 4);
  EXPECT_EQ(image[0], 'E');  // the tag VIDE, least significant byte first
  EXPECT_EQ(image[3], 'V');

  TestBoard other;
  other.video.layers = 5;
  Archive load{&image, 0, 0, 1};
  other.video.Serialize(load);
  EXPECT_EQ(load.ok, 1);
  EXPECT_EQ(load.pos, image.size());
  EXPECT_EQ(0, memcmp(other.video.palette_cache, board.video.palette_cache, sizeof(board.video.palette_cache)));
  EXPECT_EQ(0, memcmp(other.video.object_list, board.video.object_list, sizeof(board.video.object_list)));
  EXPECT_EQ(other.video.layer_priorities, 0x2468);
  // Forty entries, so the last is 39 x 4 = 156.
  EXPECT_EQ(other.video.last_object, 156);
  EXPECT_EQ(other.video.layers, 5u);  // options are not state
}

TEST(VideoState, DamagedSectionsClearOk) {
  TestBoard board;
  board.SetObject(0, 1, 2, 3, 4);
  board.EndObjects(1);
  board.Latch();
  const std::vector<uint8_t> good = SaveVideo(board.video);
  // The last entry is the final four bytes of the section.
  const size_t last_at = good.size() - 4;
  // Each case damages one thing: a tag_byte of 9 leaves the tag as it is, and a stored_last of 0
  // leaves the stored value.
  struct Case {
    const char* what;
    size_t cut;           // bytes kept
    int32_t stored_last;  // written over the stored last entry
    size_t tag_byte;      // changed when below 4
  };
  // The bad last entries sit just outside the rule: 4096 is one entry past 4092, 6 falls inside an
  // entry, and -8 is below the -4 of an empty list.
  const Case cases[] = {
      {"wrong tag", good.size(), 0, 0},  {"cut short", 100, 0, 9},     {"no last entry", last_at, 0, 9},
      {"last entry 4096", good.size(), 4096, 9}, {"last entry not a multiple of 4", good.size(), 6, 9},
      {"last entry below -4", good.size(), -8, 9},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image(good.begin(), good.begin() + c.cut);
    if (c.tag_byte < 4) image[c.tag_byte] ^= 0x20;
    // The shortened images have stored_last 0, which keeps this write from landing past their end.
    if (c.stored_last != 0) memcpy(&image[last_at], &c.stored_last, 4);
    TestBoard other;
    Archive load{&image, 0, 0, 1};
    other.video.Serialize(load);
    EXPECT_EQ(load.ok, 0) << c.what;
    // The good section holds one object, whose index is 0, so either that or the empty -4 may
    // remain, but not the damaged value.
    EXPECT_TRUE(other.video.last_object == -4 || other.video.last_object == 0) << c.what;
  }
}

}  // namespace
}  // namespace kbx2recomp::test
