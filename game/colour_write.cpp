// Colour files written from the program: every character's own colours as
// a starting point, and one character's changes from the colour editor.
// Each file is written whole, so a failed write leaves the older file.
#include <cstdio>
#include <filesystem>

#include "core/file/write_file.h"
#include "game/colours.h"
#include "game/colours_internal.h"

namespace kbx2recomp::colours {

namespace {

// Writes colour files in the form ReadColourText takes. WriteGameColours writes one file a
// character from the kept copy of the game's colours, while SaveColours compares one character's
// present colours with those kept during the load and writes just the lines that differ. Both
// build the whole text in memory before WriteText is called.
std::string SetHeader(int32_t set) { return std::string("\n[") + TheDescription().sets[size_t(set)] + "]\n"; }

}  // namespace

// The caller picks the source by passing the reader: GameColour for the untouched copy, Colour for
// what the program holds now.
std::string ColourLine(ColourAt colour, int32_t id, int32_t set, int32_t line) {
  std::string text;
  for (int32_t index = 0; index < 16; index++) {
    if (index > 0) text += ' ';
    text += ColourText(colour(id, set, line, index));
  }
  return text + '\n';
}

bool WriteText(const std::string& path, const std::string& text) {
  return WriteFileWhole(path, text.data(), text.size());
}

// Looks at the entry itself without following a link, so a link to nothing still counts as there.
bool EntryExists(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  return !error && std::filesystem::exists(status);
}

void WriteGameColours() {
  // The copy of the game's colours is taken by a load, so one must have run before the check
  // below.
  if (!Loaded()) LoadColours();
  const std::string folder = PalettesFolder();
  if (folder.empty() || GameColourCopy().bytes.empty()) {
    std::fputs("custom colours: no data folder to write to\n", stderr);
    return;
  }
  const std::string original = folder + "/original";
  std::error_code ignored;
  std::filesystem::create_directories(original, ignored);

  const Description& d = TheDescription();
  // One failed file doesn't stop the rest; it only holds back the closing message.
  bool all = true;
  for (const Character& character : d.characters) {
    std::string text = std::string("# ") + character.name;
    if (character.export_name) text += std::string(" (") + character.export_name + ")";
    text += ": the game's own colours.\n";
    text += d.header;
    for (int32_t set = 0; set < int32_t(d.sets.size()); set++) {
      text += SetHeader(set);
      for (int32_t line = 0; line < d.lines; line++) text += ColourLine(GameColour, character.id, set, line);
    }
    const std::string path = original + "/" + character.name + ".txt";
    if (!WriteText(path, text)) {
      std::fprintf(stderr, "custom colours: cannot write %s\n", path.c_str());
      all = false;
    }
  }
  if (all) std::fprintf(stderr, "custom colours: the game's colours written to %s\n", original.c_str());
}

bool SaveColours(int32_t id) {
  const Description& d = TheDescription();
  const Character* character = nullptr;
  for (const Character& row : d.characters) {
    if (row.id == id) {
      character = &row;
      break;
    }
  }
  if (!character) return false;
  const std::string folder = PalettesFolder();
  if (folder.empty()) return false;
  // a file under the other name goes on being used
  std::string path = folder + "/" + character->name + ".txt";
  // Keeps to the order LoadColours looks in: the character's name first, the export name only when
  // there is no file under the first.
  if (character->export_name && !EntryExists(path) && EntryExists(folder + "/" + character->export_name + ".txt"))
    path = folder + "/" + character->export_name + ".txt";

  // what equals the load's colours before the character files is left to
  // them: "-" keeps it, a set left out too
  std::string sets;
  for (int32_t set = 0; set < int32_t(d.sets.size()); set++) {
    std::string lines;
    bool changed = false;
    for (int32_t line = 0; line < d.lines; line++) {
      bool same = true;
      // LoadedColour is the state after the ROM file and before the character files, the same
      // ground the next load lays this file over.
      for (int32_t index = 0; index < 16; index++)
        same = same && Colour(id, set, line, index) == LoadedColour(id, set, line, index);
      // One changed colour writes all 16 of its line. An unchanged line still needs its "-" to
      // hold its place: with only the second line changed, the set reads "-" and then 16 colours.
      lines += same ? "-\n" : ColourLine(Colour, id, set, line);
      changed = changed || !same;
    }
    if (changed) sets += SetHeader(set) + lines;
  }
  std::error_code ignored;
  if (sets.empty()) {
    // With nothing changed the file has to go, or the next load would bring its old colours back.
    std::filesystem::remove(path, ignored);
    return true;
  }
  // An error here needs no check of its own, as the write that follows fails without the folder
  // and its result is returned.
  std::filesystem::create_directories(folder, ignored);
  return WriteText(path, std::string("# ") + character->name +
                         ": colours made with the colour editor (the sets and lines that are not the game's;\n"
                         "# a line that is - is the game's). The format is in palettes/original, \"Write the "
                         "game's colours\".\n" +
                         sets);
}

}  // namespace kbx2recomp::colours
