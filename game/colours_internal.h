// What the colour code's files share beyond game/colours.h.
#pragma once

#include "game/colours.h"

namespace kbx2recomp::colours {

// colour_words.cpp: the kept record, which Register fills
Description& KeptDescription();

// colour_load.cpp: whether a load has run; ForgetLoads: none has
bool Loaded();
void ForgetLoads();
// a count as a word ("no", "one" ... "eight", "several"),
// capitalised when asked ("several" never is)
const char* CountWord(int32_t count, bool capital);
// The next line of a text from start (its line feed dropped); false at the
// text's end.
bool NextLine(std::string_view text, size_t& start, std::string_view& line);
// printf into a string
std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));

// colour_write.cpp: a line of 16 colours as written, with its line feed;
// a whole file written in place of the old; whether there is a file system
// entry of any kind at a path (one whose state cannot be read counts as none)
using ColourAt = uint16_t (*)(int32_t id, int32_t set, int32_t line, int32_t index);
std::string ColourLine(ColourAt colour, int32_t id, int32_t set, int32_t line);
bool WriteText(const std::string& path, const std::string& text);
bool EntryExists(const std::string& path);

}  // namespace kbx2recomp::colours
