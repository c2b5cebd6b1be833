// The library of saved sets: single colour sets of a character kept as text
// files in palettes/library/NAME, to be tried on any set of that character.
#include <algorithm>
#include <filesystem>

#include "game/colours.h"
#include "game/colours_internal.h"

namespace kbx2recomp::colours {

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

unsigned char Lower(char c) { return c >= 'A' && c <= 'Z' ? (unsigned char)(c - 'A' + 'a') : (unsigned char)c; }

// The end of the run of digits from i.
size_t RunEnd(std::string_view text, size_t i) {
  while (i < text.size() && Digit(text[i])) i++;
  return i;
}

std::string SetPath(int32_t id, const std::string& name) { return SavedSetsFolder(id) + "/" + name + ".txt"; }

}  // namespace

std::string SavedSetsFolder(int32_t id) {
  const std::string folder = PalettesFolder();
  const std::string name = Name(id);
  if (folder.empty() || name.empty()) return "";
  return folder + "/library/" + name;
}

bool NaturalBefore(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  for (;;) {
    if (j == b.size()) return false;
    if (i == a.size()) return true;
    if (Digit(a[i]) && Digit(b[j])) {
      // numbers of any length: without their leading zeros the longer is
      // the larger, and of equal length the first differing digit decides
      const size_t a_end = RunEnd(a, i), b_end = RunEnd(b, j);
      while (i < a_end && a[i] == '0') i++;
      while (j < b_end && b[j] == '0') j++;
      if (a_end - i != b_end - j) return a_end - i < b_end - j;
      const int order = a.substr(i, a_end - i).compare(b.substr(j, b_end - j));
      if (order != 0) return order < 0;
      i = a_end;
      j = b_end;
      continue;
    }
    if (Lower(a[i]) != Lower(b[j])) return Lower(a[i]) < Lower(b[j]);
    i++;
    j++;
  }
}

std::vector<std::string> SavedSets(int32_t id) {
  std::vector<std::string> names;
  const std::string folder = SavedSetsFolder(id);
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) return names;
  // an error while listing ends the list with what was found
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code kind;
    const bool regular = entry->is_regular_file(kind);
    if (kind || !regular || entry->path().extension() != ".txt") continue;
    names.push_back(entry->path().stem().string());
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NaturalBefore(a, b); });
  return names;
}

bool SaveSet(int32_t id, int32_t set, std::string& name) {
  const std::string folder = SavedSetsFolder(id);
  if (folder.empty()) return false;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string character = Name(id);
  for (int n = 1;; n++) {
    name = character + " " + std::to_string(n);
    if (!EntryExists(SetPath(id, name))) break;
  }
  const Description& d = TheDescription();
  std::string text = "# " + character + ": a set of colours saved in the colour editor (" + d.sets[size_t(set)] +
                     "), to load into any of the character's sets.\n# " + CountWord(d.lines, true) +
                     " lines of 16 colours: the character's own, then its effects'. A colour is #RRGGBB or #RGB;\n"
                     "# - keeps the colour of the set it is loaded into.\n";
  for (int32_t line = 0; line < d.lines; line++) text += ColourLine(Colour, id, set, line);
  return WriteText(SetPath(id, name), text);
}

bool ReadSavedSet(int32_t id, const std::string& name, uint16_t (*colours)[16]) {
  std::string text;
  return !SavedSetsFolder(id).empty() && ReadTextFile(SetPath(id, name), text) && ReadSavedSetText(text, colours);
}

bool ReadSavedSetText(std::string_view text, uint16_t (*colours)[16]) {
  const int32_t lines = TheDescription().lines;
  int32_t row = 0;
  size_t start = 0;
  for (std::string_view line; row < lines && NextLine(text, start, line);) {
    const std::vector<std::string> words = SplitColourLine(line);
    // a set header reads as nothing: a set from a character's file loads too
    if (words.empty() || words[0][0] == '[') continue;
    for (size_t k = 0; k < words.size() && k < 16; k++) {
      const int32_t colour = ParseColour(words[k]);
      if (colour >= 0) colours[row][k] = uint16_t(colour);
    }
    row++;
  }
  return row > 0;
}

bool RemoveSavedSet(int32_t id, const std::string& name) {
  if (SavedSetsFolder(id).empty()) return false;
  std::error_code error;
  return std::filesystem::remove(SetPath(id, name), error) && !error;
}

}  // namespace kbx2recomp::colours
