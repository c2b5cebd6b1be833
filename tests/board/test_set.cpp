/*
 * Draws tile, object and sample data in memory, joins it with two program files and turns the
 * result into a ROM set. BuildTestSet runs the whole path: the programs are read, WriteTestSet
 * adds the drawn images, WriteImagesSet makes the zip, and LoadRomSet reads it back. A step that
 * fails returns false with its message in error, and the steps after it are skipped.
 */
#include "tests/board/test_set.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "tests/board/colour_tables.h"
#include "tools/make_synthetic_set/synthetic_set.h"

namespace kbx2recomp::testing {

namespace {

// The tile graphics start at 8 MiB: eight files of this size hold them.
constexpr uint32_t kGraphicsFile = 0x100400;

}  // namespace

// Overwrites eight bytes, which graphics must already hold: bytes 0 to 3 are the planes of the
// left eight pixels, 4 to 7 those of the right.
void DrawRow(std::vector<uint8_t>& graphics, size_t offset, const uint8_t (&pens)[16]) {
  for (int group = 0; group < 2; group++) {
    for (int plane = 0; plane < 4; plane++) {
      uint8_t byte = 0;
      // The leftmost pixel lands in bit 7. Pen 5 at pixel 0 sets 0x80 in planes 0 and 2.
      for (int k = 0; k < 8; k++) byte |= uint8_t(((pens[group * 8 + k] >> plane) & 1) << (7 - k));
      graphics[offset + group * 4 + plane] = byte;
    }
  }
}

void MarkForDriver(std::vector<uint8_t>& sound) {
  // Grows a short program so that index 0xD5 exists; a longer one keeps its length.
  if (sound.size() < 0xD6) sound.resize(0xD6, 0);
  std::memcpy(&sound[22], "2.01b /KBX2     ", 16);
  // Overlaps the text before it in bytes 35 to 37, which are blanks in both.
  std::memcpy(&sound[35], "    1996  /APRIL", 16);
  sound[0xD5] = 0xE3;
}

bool ReadImage(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // A file that cannot be opened also yields no bytes, so one test covers both cases.
  if (bytes.empty()) error = "cannot read " + path;
  return !bytes.empty();
}

std::vector<uint8_t> TestGraphics() {
  // A tile takes 16 rows of 8 bytes, 128 in all. The tail holds three, the first left blank.
  std::vector<uint8_t> graphics(0x800000 + 3 * 128, 0);
  uint8_t pens[16];
  for (int row = 0; row < 16; row++) {
    for (int k = 0; k < 16; k++) pens[k] = uint8_t((k + row) % 15);  // tile 1: stripes
    DrawRow(graphics, 0x800000 + 1 * 128 + row * 8, pens);
    for (int k = 0; k < 16; k++) pens[k] = (row == 0 || k == 0) ? 1 : 7;  // tile 2: framed
    DrawRow(graphics, 0x800000 + 2 * 128 + row * 8, pens);
  }
  // object blocks 3, 4, 19, 20: a ball of 32 x 32 pixels, pen 15 around it
  const int blocks[2][2] = {{3, 4}, {19, 20}};
  for (int y = 0; y < 32; y++) {
    for (int bx = 0; bx < 2; bx++) {
      for (int k = 0; k < 16; k++) {
        // Measured from the centre of the 32 x 32 square. Squared distances below 225 give pens 1
        // to 12, so the ball never uses the surrounding pen 15.
        int dx = bx * 16 + k - 16, dy = y - 16;
        pens[k] = dx * dx + dy * dy < 225 ? uint8_t(1 + (dx * dx + dy * dy) / 20) : 15;
      }
      DrawRow(graphics, size_t(blocks[y / 16][bx]) * 128 + (y % 16) * 8, pens);
    }
  }
  // object block 5: a dot of 12 pixels across, for the program's counts
  for (int y = 0; y < 16; y++) {
    for (int k = 0; k < 16; k++) {
      // Doubled coordinates put the centre between pixels 7 and 8. 144 is then 12 squared, a
      // radius of 6 pixels, and the pens stay within 9 to 13.
      int dx = 2 * k - 15, dy = 2 * y - 15;
      pens[k] = dx * dx + dy * dy < 144 ? uint8_t(9 + (dx * dx + dy * dy) / 30) : 15;
    }
    DrawRow(graphics, 5 * 128 + size_t(y) * 8, pens);
  }
  return graphics;
}

std::vector<uint8_t> TestSamples() {
  std::vector<uint8_t> samples(0x100);
  // Sixteen bytes of each level make a period of 32, eight periods in all.
  for (int k = 0; k < 256; k++) samples[k] = uint8_t((k / 16) % 2 ? 0x40 : 0xC0);
  return samples;
}

bool BuildTestSet(const std::string& board_program, const std::string& sound_program, RomSet& set,
                  std::string& error) {
  std::vector<uint8_t> sound;
  return ReadImage(sound_program, sound, error) && BuildTestSet(board_program, std::move(sound), set, error);
}

bool WriteTestSet(const std::string& board_program, std::vector<uint8_t> sound_program,
                  const std::string& folder, std::string& rom_path, std::string& error) {
  SyntheticImages images;
  if (!ReadImage(board_program, images.program, error)) return false;
  // the game's colour tables, as the colour feature reads them on the first frame
  AddColourTables(images.program);
  images.sound = std::move(sound_program);
  images.graphics = TestGraphics();
  images.samples = TestSamples();
  return WriteImagesSet(images, folder, rom_path, error);
}

bool WriteImagesSet(const SyntheticImages& images, const std::string& folder, std::string& rom_path,
                    std::string& error) {
  SyntheticSizes sizes;
  // Eight files of 0x100400 bytes give 0x802000, enough for the tiles just past 8 MiB.
  sizes.graphics_file = kGraphicsFile;
  const RomList list = GameRomList();
  SyntheticSet made;
  return MakeSyntheticSet(list, images, sizes, made, error) &&
         WriteSyntheticSet(made, list, SyntheticForm::Zip, folder, rom_path, error);
}

bool BuildTestSet(const std::string& board_program, std::vector<uint8_t> sound_program, RomSet& set,
                  std::string& error) {
  std::string rom_path;
  // tests run side by side, each in its own process
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("board_test_set_" + std::to_string(getpid()));
  // Calls in one process share this folder name, so they must follow one another.
  bool ok = WriteTestSet(board_program, std::move(sound_program), folder.string(), rom_path, error) &&
            LoadRomSet(rom_path, GameRomList(), set, error);
  std::error_code ignored;
  // Runs after a failure too; the error_code form does not throw, and its outcome leaves ok
  // unchanged.
  std::filesystem::remove_all(folder, ignored);
  return ok;
}

}  // namespace kbx2recomp::testing
