// Custom colours: the record through which the colour code knows this game's
// characters and colour sets, the colour words in the program as stored and
// the copy of the game's own, the palettes folder and its colour files, the
// files written from the game's colours and the editor's, and the library of
// saved sets. Main thread only, like every frame step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/board/machine.h"

namespace kbx2recomp {

// colours_game.cpp: this game's record, handed to colours::Register
void RegisterColours();

namespace colours {

// ---- colour_words.cpp: the record kept for the run, and single colours

struct Character {
  int32_t id;               // the game's character number
  const char* name;         // file names, messages, the editor
  const char* export_name;  // a second file name looked for; nullptr: none
};

// A part of the program that holds characters' colours: [first, end).
struct ColourRange {
  uint32_t first;
  uint32_t end;
};

// Texts and tables pointed to are constants of the registering code; the
// vectors are copied with the record.
struct Description {
  std::vector<Character> characters;  // files are read and written in this order
  std::vector<const char*> sets;      // set names in upper case; the index is the set number
  int32_t lines = 4;                  // lines of 16 colour words a set; kept within 1 to 8
  std::vector<const char*> line_names;
  // program address of the set's first colour word: colour k of line l lies
  // 32 * l + 2 * k after it
  uint32_t (*set_address)(int32_t id, int32_t set) = nullptr;
  std::vector<ColourRange> (*colour_ranges)() = nullptr;
  const char* rom_file = nullptr;  // program ROM file a palette tool may change; nullptr: none
  uint32_t rom_place = 0;          // program address of its first byte
  uint32_t rom_size = 0;
  uint32_t version_first = 0;  // [version_first, version_end) must match the program
  uint32_t version_end = 0;
  bool swapped = true;     // the file stores each word low byte first
  const char* version = "";  // names the program version in a message
  const char* help = "";     // of custom_colours
  const char* header = "";   // comment lines under the first line of the game's colour files
  // makes the model viewer's character wear a set; gives the lines shown
  // and the palette RAM address of its colours
  uint32_t (*apply)(Machine& machine, int32_t id, int32_t set, int32_t& lines) = nullptr;
  // the model viewer's entries, for the editor
  void (*start_viewer)(Machine& machine) = nullptr;
  bool (*viewer_running)() = nullptr;
  int32_t (*viewer_character)() = nullptr;
  int32_t (*choice_character)(int32_t choice) = nullptr;  // -1 past the last choice
  int32_t (*animation_step)(Machine& machine, int32_t current, int32_t step) = nullptr;
  const std::vector<std::string>& (*animation_names)() = nullptr;
  int32_t (*animation_for_line)(Machine& machine, int32_t line) = nullptr;
  std::vector<const char*> backgrounds;  // the model viewer's, in its choices' order
};

// The kept record; a new record's values until Register.
const Description& TheDescription();
// The first character's name with this id; "" when none has it.
const char* Name(int32_t id);

// The big-endian long at a program address; 0 where it would reach past
// the program (a forged set's tables can point anywhere).
uint32_t ProgramLong(uint32_t address);

// Colour words are the low 12 bits of a palette word: red 8-11, green 4-7,
// blue 0-3. A place outside the program reads 0 and is never written.
uint32_t SetAddress(int32_t id, int32_t set);
uint16_t Colour(int32_t id, int32_t set, int32_t line, int32_t index);
// The game's own colour at a place: from the copy once there is one.
uint16_t GameColour(int32_t id, int32_t set, int32_t line, int32_t index);
// Keeps the program word's top four bits (the palette's brightness).
void SetColour(int32_t id, int32_t set, int32_t line, int32_t index, uint16_t colour);

// Makes the copy of the game's colours once (before anything changes them);
// false, with one message a run, when the colour ranges do not lie inside
// the ROM file and the program.
bool KeepGameColours();

// The copied span: the program's bytes from the lowest to the highest colour
// address, as the game has them.
struct ColourCopy {
  uint32_t start = 0;
  std::vector<uint8_t> bytes;
};
const ColourCopy& GameColourCopy();
// The colour ranges as read for the copy; after a failed attempt the last
// one is {0, 0}.
const std::vector<ColourRange>& ColourRanges();
// Writes the copy back over the program: the game's colours again.
void PutBackGameColours();
// The colours a load has before the character files: the game's, or those
// of a changed ROM file. The writers compare with these, so that what a
// character file leaves out ("-") is what comes back.
void KeepLoadedColours();
uint16_t LoadedColour(int32_t id, int32_t set, int32_t line, int32_t index);

// For tests and fuzzers, which run several games in one process: forgets
// the copies and the loads, as at the start of a run.
void ForgetColoursForTesting();

// ---- colour_load.cpp: the feature, the palettes folder, the load, and the
// files it reads

// Keeps a copy of d and registers custom_colours, the editor's page and
// rows, colours_reload and colours_write.
void Register(const Description& d);
// kbx2recomp::colours::BeforeFrame is in game/services.h: the editor's
// check, then a load on the first frame and whenever custom_colours changed.
// From the game's colours: the changed ROM file, then the character files.
void LoadColours();
// "palettes" beside the settings file; "" without a settings file.
std::string PalettesFolder();

// The colour text files. The words of a line; a word of "#" and anything but a hexadecimal digit
// starts a comment that runs to the line's end.
std::vector<std::string> SplitColourLine(std::string_view line);
// "#RGB" or "#RRGGBB" (channels to the board's 16 levels); -1 for any other word.
int32_t ParseColour(std::string_view word);
// A colour as written: "#RRGGBB", each channel two equal digits.
std::string ColourText(uint16_t colour);
// Reads a file whole; false when it cannot be opened as a regular file (a
// folder, a pipe or a device is never read) or is larger than a colour text
// file can sensibly be (a character's file is a few KiB).
constexpr uint64_t kMaxTextFileSize = 1u << 20;
bool ReadTextFile(const std::string& path, std::string& text);
// One character's colour file: every colour to that character's current set
// and line. The problems are added to messages, each line beginning with
// path. Gives the number of good set headers.
int ReadColourText(std::string_view text, const std::string& path, int32_t id, std::string& messages);

// A changed copy of the program ROM file: takes the colour words of
// folder/rom_file that differ from the program's, inside the colour ranges
// only; what it says is added to messages.
void TakeRomFile(const std::string& folder, std::string& messages);

// ---- colour_write.cpp: colour files written from the program

// colours_write: every character's own colours into palettes/original.
void WriteGameColours();
// The character's file in palettes with the sets that differ from what the
// load had before the character files; removed when none does. False for an
// unknown id, no palettes folder or a failed write.
bool SaveColours(int32_t id);

// ---- colour_library.cpp: a character's saved sets

// palettes/library/NAME; "" without a palettes folder or a name.
std::string SavedSetsFolder(int32_t id);
// Digit runs compare as numbers of any length, letters without case.
bool NaturalBefore(std::string_view a, std::string_view b);
std::vector<std::string> SavedSets(int32_t id);
// Saves the set's colours as "NAME n" with the smallest free n; name gets it.
bool SaveSet(int32_t id, int32_t set, std::string& name);
// Colour lines into colours[line][index]; "-" and other words leave what the
// caller put there. True when at least one line was read.
bool ReadSavedSet(int32_t id, const std::string& name, uint16_t (*colours)[16]);
bool ReadSavedSetText(std::string_view text, uint16_t (*colours)[16]);
bool RemoveSavedSet(int32_t id, const std::string& name);

}  // namespace colours
}  // namespace kbx2recomp
