// The custom_colours feature: its registration, the palettes folder, and the
// load that puts the game's colours back and lays the folder's files over
// them: a copy of the program ROM file changed with a palette tool, whose
// changed colour words are taken where they are characters' colours and
// nowhere else, then the colour text files, one a character, with set
// headers in square brackets, colours as #RGB or #RRGGBB and comments after
// a "#" that starts no colour. The game takes changed colours when it next
// colours a player.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "core/file/read_file.h"
#include "game/colour_editor.h"
#include "game/colours.h"
#include "game/colours_internal.h"
#include "game/services.h"
#include "recomp/game.h"

namespace kbx2recomp::colours {

namespace {

bool loaded = false;       // a load has run
bool loaded_with = false;  // custom_colours at the last load

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

void Problem(std::string& messages, const std::string& path, int number, const std::string& text) {
  messages += path + ", line " + std::to_string(number) + ": " + text + "\n";
}

}  // namespace

bool Loaded() { return loaded; }

void ForgetLoads() {
  loaded = false;
  loaded_with = false;
}

void Register(const Description& d) {
  Description& kept = KeptDescription();
  if (&d != &kept) kept = d;
  if (kept.lines < 2) kept.lines = 1;
  if (kept.lines > 8) kept.lines = 8;

  Game& game = *TheGame();
  game.features.push_back({"custom_colours", "Display", "Custom colours", kept.help, 0x2, {}});
  RegisterEditor();
  game.commands.push_back({"colours_reload", "Colour editor", "Load colour files again",
                           "Reads the palettes folder again, for files changed while the game runs. They are taken "
                           "when a player is next coloured.",
                           [](Machine&) {
                             SettleEditor();
                             LoadColours();
                           },
                           0});
  game.commands.push_back({"colours_write", "Colour editor", "Write the game's colours",
                           "Writes every character's own colours as files in palettes/original, to copy into the "
                           "palettes folder and change.",
                           [](Machine&) { WriteGameColours(); }, 0});
}

void BeforeFrame(Machine&) {
  EditorCheck();
  if (loaded && FeatureOn("custom_colours") == loaded_with) return;
  LoadColours();
}

std::string PalettesFolder() {
  const std::string& settings = SettingsPath();
  if (settings.empty()) return "";
  const size_t separator = settings.find_last_of("/\\");
  const std::string folder = separator == std::string::npos ? "." : settings.substr(0, separator);
  return folder + "/palettes";
}

void LoadColours() {
  loaded = true;
  if (!KeepGameColours()) return;
  // every load starts from the game's own colours
  PutBackGameColours();
  loaded_with = FeatureOn("custom_colours");
  const std::string folder = PalettesFolder();
  if (!loaded_with || folder.empty()) {
    KeepLoadedColours();
    return;
  }

  std::string messages;
  TakeRomFile(folder, messages);
  KeepLoadedColours();

  // the character files after the ROM file: what they set goes before it
  const Description& d = TheDescription();
  int sets = 0, characters = 0;
  for (const Character& character : d.characters) {
    std::string path = folder + "/" + character.name + ".txt";
    std::string text;
    if (!ReadTextFile(path, text)) {
      if (!character.export_name) continue;
      path = folder + "/" + character.export_name + ".txt";
      if (!ReadTextFile(path, text)) continue;
    }
    const int good = ReadColourText(text, path, character.id, messages);
    sets += good;
    if (good > 0) characters++;
  }
  if (sets > 0)
    messages += Printed("custom colours: %d set%s for %d character%s from %s\n", sets, sets == 1 ? "" : "s",
                        characters, characters == 1 ? "" : "s", folder.c_str());
  std::fputs(messages.c_str(), stderr);
}

// ---- the colour text files

bool NextLine(std::string_view text, size_t& start, std::string_view& line) {
  if (start >= text.size()) return false;
  size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(start, end - start);
  start = end + 1;
  return true;
}

std::string Printed(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(size_t(length > 0 ? length : 0), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

const char* CountWord(int32_t count, bool capital) {
  static const char* const lower[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight"};
  static const char* const upper[] = {"No", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};
  if (count < 0 || count > 8) return "several";
  return capital ? upper[count] : lower[count];
}

std::vector<std::string> SplitColourLine(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && Blank(line[i])) i++;
    const size_t start = i;
    while (i < line.size() && !Blank(line[i])) i++;
    if (i == start) break;
    const std::string_view word = line.substr(start, i - start);
    if (word[0] == '#' && (word.size() < 2 || HexDigit(word[1]) < 0)) break;
    words.emplace_back(word);
  }
  return words;
}

int32_t ParseColour(std::string_view word) {
  if (word.size() != 4 && word.size() != 7) return -1;
  if (word[0] != '#') return -1;
  int digits[6];
  for (size_t k = 1; k < word.size(); k++) {
    digits[k - 1] = HexDigit(word[k]);
    if (digits[k - 1] < 0) return -1;
  }
  if (word.size() == 4) return digits[0] << 8 | digits[1] << 4 | digits[2];
  // each channel to the nearest of the board's 16 levels
  int32_t colour = 0;
  for (int channel = 0; channel < 3; channel++) {
    const int value = digits[2 * channel] * 16 + digits[2 * channel + 1];
    colour = colour << 4 | (value + 8) / 17;
  }
  return colour;
}

std::string ColourText(uint16_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", (colour >> 8 & 0xF) * 17, (colour >> 4 & 0xF) * 17,
                (colour & 0xF) * 17);
  return text;
}

bool ReadTextFile(const std::string& path, std::string& text) {
  std::string why;
  return ReadWholeFile(path, kMaxTextFileSize, text, why) == FileRead::kRead;
}

int ReadColourText(std::string_view text, const std::string& path, int32_t id, std::string& messages) {
  const Description& d = TheDescription();
  int good_headers = 0;
  int set = -1;  // none until a good header
  int filled = 0;
  int number = 0;
  size_t start = 0;
  for (std::string_view line; NextLine(text, start, line);) {
    number++;
    const std::vector<std::string> words = SplitColourLine(line);
    if (words.empty()) continue;

    if (words[0][0] == '[') {
      // the name runs to the first "]", or to the word's end without one
      const size_t close = words[0].find(']');
      std::string name = words[0].substr(1, close == std::string::npos ? close : close - 1);
      for (char& c : name) c = Upper(c);
      set = -1;
      for (size_t k = 0; k < d.sets.size(); k++)
        if (name == d.sets[k]) set = int(k);
      if (set >= 0) {
        good_headers++;
        filled = 0;
      } else {
        std::string names;
        for (const char* known : d.sets) {
          if (!names.empty()) names += ' ';
          names += known;
        }
        Problem(messages, path, number, "not a set's name (" + names + ")");
      }
      continue;
    }

    if (set < 0) continue;
    if (filled >= d.lines) {
      Problem(messages, path, number, std::string("a set has ") + CountWord(d.lines, false) + " lines of colours");
      continue;
    }
    if (words.size() > 16) Problem(messages, path, number, "more than 16 colours: the rest are left out");
    for (size_t k = 0; k < words.size() && k < 16; k++) {
      if (words[k] == "-") continue;
      const int32_t colour = ParseColour(words[k]);
      if (colour >= 0)
        SetColour(id, set, filled, int32_t(k), uint16_t(colour));
      else
        Problem(messages, path, number, "not a colour (#RRGGBB, #RGB, or - for the game's own)");
    }
    filled++;
  }
  return good_headers;
}

// ---- a changed copy of the program ROM file

namespace {

// Missing: it cannot be opened, or is a folder (nothing is said). Other: of
// another size or kind, unwanted, or reading failed. Whole: bytes holds it.
enum class Read { Missing, Other, Whole };

// Reads the file only when wanted and a regular file of exactly size bytes:
// nothing is read from a file of another size.
Read ReadRomFile(const std::string& path, uint64_t size, bool wanted, std::vector<uint8_t>& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Read::Missing;
  struct stat info;
  Read result = Read::Other;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    result = Read::Missing;
  } else if (wanted && S_ISREG(info.st_mode) && uint64_t(info.st_size) == size) {
    bytes.resize(size);
    uint64_t got = 0;
    while (got < size) {
      const ssize_t n = read(fd, bytes.data() + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += uint64_t(n);
    }
    if (got == size) result = Read::Whole;
  }
  close(fd);
  return result;
}

// The colour ranges sorted and joined, for a quick test of each word.
std::vector<ColourRange> Joined(std::vector<ColourRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const ColourRange& a, const ColourRange& b) { return a.first < b.first; });
  std::vector<ColourRange> joined;
  for (const ColourRange& range : ranges) {
    if (range.first >= range.end) continue;
    if (!joined.empty() && range.first <= joined.back().end)
      joined.back().end = std::max(joined.back().end, range.end);
    else
      joined.push_back(range);
  }
  return joined;
}

bool Inside(const std::vector<ColourRange>& joined, uint32_t address) {
  auto after = std::upper_bound(joined.begin(), joined.end(), address,
                                [](uint32_t a, const ColourRange& range) { return a < range.first; });
  return after != joined.begin() && address < (after - 1)->end;
}

}  // namespace

void TakeRomFile(const std::string& folder, std::string& messages) {
  const Description& d = TheDescription();
  if (!d.rom_file) return;
  const std::string path = folder + "/" + d.rom_file;
  const uint64_t place = d.rom_place, size = d.rom_size;
  // the file's span and the version range must lie in the program, and the
  // words whole in both (a word's two bytes trade places in the file)
  const bool fits = place + size <= ProgramSize() && place % 2 == 0 && size % 2 == 0 &&
                    d.version_first >= place && d.version_first <= d.version_end &&
                    d.version_end <= place + size;
  std::vector<uint8_t> file;
  const Read got = ReadRomFile(path, size, fits, file);
  if (got == Read::Missing) return;
  const uint32_t s = d.swapped ? 1 : 0;
  bool same_version = got == Read::Whole;
  for (uint64_t a = d.version_first; same_version && a < d.version_end; a++)
    same_version = file[(a - place) ^ s] == *Program(uint32_t(a));
  if (!same_version) {
    messages += Printed("%s: not this set's %s (%s), changed or not; left alone\n", path.c_str(), d.rom_file,
                        d.version);
    return;
  }

  const std::vector<ColourRange> joined = Joined(ColourRanges());
  uint8_t* program = Program(uint32_t(place));
  int colours = 0, outside = 0;
  uint32_t first_outside = 0;
  for (uint64_t offset = 0; offset < size; offset += 2) {
    const uint8_t high = file[offset ^ s], low = file[(offset + 1) ^ s];
    uint8_t* word = program + offset;
    if (word[0] == high && word[1] == low) continue;
    const uint32_t a = uint32_t(place + offset);
    if (Inside(joined, a)) {
      // the whole word, the palette's brightness bits too
      word[0] = high;
      word[1] = low;
      colours++;
    } else if (outside++ == 0) {
      first_outside = a;
    }
  }
  if (outside > 0)
    messages += Printed("%s: %d word%s changed outside the characters' colours (the first at %06X) left as the game's\n",
                        path.c_str(), outside, outside == 1 ? "" : "s", first_outside);
  if (colours > 0)
    messages += Printed("custom colours: %d colour%s from %s/%s\n", colours, colours == 1 ? "" : "s", folder.c_str(),
                        d.rom_file);
}

}  // namespace kbx2recomp::colours
