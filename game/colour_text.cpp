// The colour text files as they are read: lines of words, set headers in
// square brackets, colours as #RGB or #RRGGBB, comments after a "#" that
// starts no colour.
#include <cstdarg>
#include <cstdio>

#include "core/file/read_file.h"
#include "game/colours.h"
#include "game/colours_internal.h"

namespace kbx2recomp::colours {

namespace {

// Turns the text of a colour file into 12-bit colours stored in the program, and formats such
// colours back as text. ReadColourText drives the reading: NextLine cuts out a line,
// SplitColourLine gives its words without comments, and ParseColour makes a word into the number
// handed to SetColour. A bad header or colour adds a message with the path and line number, and
// reading goes on.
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

// start is the caller's cursor and moves past the newline. A final newline gives no extra empty
// line, but empty lines in between are returned, so the caller's line numbers stay right.
bool NextLine(std::string_view text, size_t& start, std::string_view& line) {
  if (start >= text.size()) return false;
  size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(start, end - start);
  start = end + 1;
  return true;
}

// Formats twice: once to measure, once to fill. The first pass uses up args, so the second needs
// its own copy. A format error gives an empty string.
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
    // "#" followed by a hex digit is kept as a word, so "#FFF" is a colour while "# note" and
    // "#note" end the line. A comment written "#bad" would be read as a colour.
    if (word[0] == '#' && (word.size() < 2 || HexDigit(word[1]) < 0)) break;
    words.emplace_back(word);
  }
  return words;
}

// Gives 0x000 to 0xFFF, or -1 for a word that is no colour. "#F80" gives 0xF80.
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
    // The levels are 17 apart, so adding 8 before dividing rounds to the nearest: 0x7F gives 135 /
    // 17 = 7, 0x80 gives 136 / 17 = 8, and 0xFF gives 15.
    colour = colour << 4 | (value + 8) / 17;
  }
  return colour;
}

// Bits above the low 12 are dropped. Multiplying by 17 repeats the digit: 0xF80 becomes "#FF8800",
// which ParseColour turns back into 0xF80.
std::string ColourText(uint16_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", (colour >> 8 & 0xF) * 17, (colour >> 4 & 0xF) * 17,
                (colour & 0xF) * 17);
  return text;
}

// The reason for a failure is dropped, so the caller can only go on to another name or skip the
// character.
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
      // Cleared first, so the lines under an unknown header are skipped instead of landing in the
      // set before it.
      set = -1;
      for (size_t k = 0; k < d.sets.size(); k++)
        if (name == d.sets[k]) set = int(k);
      if (set >= 0) {
        good_headers++;
        // A header met again starts at the set's first line, so its colours go over the earlier
        // ones.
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
      // Leaves the colour already in the program, which may come from the ROM file.
      if (words[k] == "-") continue;
      const int32_t colour = ParseColour(words[k]);
      if (colour >= 0)
        SetColour(id, set, filled, int32_t(k), uint16_t(colour));
      else
        Problem(messages, path, number, "not a colour (#RRGGBB, #RGB, or - for the game's own)");
    }
    // A line with bad colours still counts, so the lines after it keep their places. Blank and
    // comment lines never get here.
    filled++;
  }
  return good_headers;
}

}  // namespace kbx2recomp::colours
