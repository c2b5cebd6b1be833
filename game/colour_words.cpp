// The kept colour record, single colours in the program as stored, and the
// copies of the game's colours and of what a load starts the character files
// from.
#include <algorithm>
#include <cstdio>

#include "game/colours.h"
#include "game/colours_internal.h"
#include "recomp/game.h"

namespace kbx2recomp::colours {

namespace {

Description& Kept() {
  static Description description;
  return description;
}

ColourCopy game_copy;
std::vector<uint8_t> loaded_bytes;  // over the copy's span
std::vector<ColourRange> ranges;

// The program address of a place, wide enough that no sum wraps.
uint64_t Place(int32_t id, int32_t set, int32_t line, int32_t index) {
  return uint64_t(SetAddress(id, set)) + 32 * uint64_t(uint32_t(line)) + 2 * uint64_t(uint32_t(index));
}

bool InProgram(uint64_t address) { return address + 2 <= ProgramSize(); }

// the low 12 bits of the big-endian word at bytes
uint16_t Word12(const uint8_t* bytes) { return uint16_t((bytes[0] & 0x0F) << 8 | bytes[1]); }

// A colour of bytes laid over the copy's span; 0 outside it.
uint16_t SpanColour(const std::vector<uint8_t>& bytes, uint64_t address) {
  if (address < game_copy.start || address + 2 > game_copy.start + uint64_t(bytes.size())) return 0;
  return Word12(&bytes[address - game_copy.start]);
}

}  // namespace

const Description& TheDescription() { return Kept(); }

Description& KeptDescription() { return Kept(); }

const char* Name(int32_t id) {
  for (const Character& character : Kept().characters)
    if (character.id == id) return character.name;
  return "";
}

uint32_t ProgramLong(uint32_t address) {
  if (uint64_t(address) + 4 > ProgramSize()) return 0;
  const uint8_t* p = Program(address);
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t SetAddress(int32_t id, int32_t set) { return Kept().set_address ? Kept().set_address(id, set) : 0; }

uint16_t Colour(int32_t id, int32_t set, int32_t line, int32_t index) {
  const uint64_t address = Place(id, set, line, index);
  return InProgram(address) ? Word12(Program(uint32_t(address))) : 0;
}

uint16_t GameColour(int32_t id, int32_t set, int32_t line, int32_t index) {
  if (!KeepGameColours()) return Colour(id, set, line, index);
  return SpanColour(game_copy.bytes, Place(id, set, line, index));
}

void SetColour(int32_t id, int32_t set, int32_t line, int32_t index, uint16_t colour) {
  const uint64_t address = Place(id, set, line, index);
  if (!InProgram(address)) return;
  uint8_t* word = Program(uint32_t(address));
  word[0] = uint8_t((colour >> 8 & 0x0F) | (word[0] & 0xF0));
  word[1] = uint8_t(colour);
}

bool KeepGameColours() {
  if (!game_copy.bytes.empty()) return true;
  const Description& d = Kept();
  if (!ranges.empty() || !d.colour_ranges) return false;
  ranges = d.colour_ranges();
  bool whole = !ranges.empty();
  uint64_t lo = UINT64_MAX, hi = 0;
  for (const ColourRange& range : ranges) {
    // an end below the first is a range that wrapped past 4 GiB
    whole = whole && range.first <= range.end;
    lo = std::min<uint64_t>(lo, range.first);
    hi = std::max<uint64_t>(hi, range.end);
  }
  const bool in_file = !d.rom_file || (lo >= d.rom_place && hi <= uint64_t(d.rom_place) + d.rom_size);
  if (whole && lo < hi && in_file && hi <= ProgramSize()) {
    game_copy.start = uint32_t(lo);
    game_copy.bytes.assign(Program(uint32_t(lo)), Program(uint32_t(lo)) + (hi - lo));
    return true;
  }
  std::fputs("custom colours: the ROM is not as expected; left alone\n", stderr);
  ranges.push_back({0, 0});
  return false;
}

const ColourCopy& GameColourCopy() { return game_copy; }

const std::vector<ColourRange>& ColourRanges() { return ranges; }

void PutBackGameColours() {
  std::copy(game_copy.bytes.begin(), game_copy.bytes.end(), Program(game_copy.start));
}

void KeepLoadedColours() {
  loaded_bytes.assign(Program(game_copy.start), Program(game_copy.start) + game_copy.bytes.size());
}

uint16_t LoadedColour(int32_t id, int32_t set, int32_t line, int32_t index) {
  if (loaded_bytes.empty()) return GameColour(id, set, line, index);
  return SpanColour(loaded_bytes, Place(id, set, line, index));
}

void ForgetColoursForTesting() {
  game_copy = ColourCopy();
  loaded_bytes.clear();
  ranges.clear();
  ForgetLoads();
}

}  // namespace kbx2recomp::colours
