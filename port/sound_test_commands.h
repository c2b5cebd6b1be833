// The sound test's own work, apart from the run that drives it: the seeded
// generator, the made-up records written once into the sound program image
// (short records and whole tunes in the sound program's byte-code, in free
// entries of its code table) and the commands put into the shared RAM as
// the game's 68000 would.
#pragma once

#include <cstdint>
#include <vector>

namespace port {

// sound_test_commands.cpp: one step of the generator, and a draw: a step whose new
// state's top 31 bits are the value.
uint64_t SoundTestStep(uint64_t& state);
uint32_t SoundTestDraw(uint64_t& state);

// The instrument-table bytes and the 150 records, written into the image in
// place (its size never changes). Offsets taken from the image itself are
// bounded: bytes past its end are neither read nor written and an entry past
// its end is not free, while every draw still happens, so the generator's
// course is that of any other image. Returns the number of records placed.
int WriteSoundTestRecords(std::vector<uint8_t>& image, uint64_t& state);

// One command into the shared RAM's first 16 bytes, the slot's flag (byte
// 15) written last as 0; count is the next song number.
void WriteSoundTestCommand(uint8_t* shared, uint64_t& state, uint16_t& count);

}  // namespace port
