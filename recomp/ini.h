// The settings file model: a file held as its lines, read and changed one
// key at a time, so that everything the program does not touch (comments,
// blank lines, unknown sections and keys, their order and their spacing)
// survives a save. Used for settings.ini and launcher.ini by both programs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace recomp {

// ini.cpp: the line tests that get and set share, each also on views into
// the line (no copies: files of many lines are walked quickly).
// Trimming takes away leading and trailing space, TAB and CR, nothing else.
std::string IniTrim(const std::string& text);
std::string_view IniTrimView(std::string_view text);
// A header is a trimmed line of two or more characters from "[" to "]"; its
// name is the text between the brackets, trimmed.
bool IniSection(const std::string& line, std::string& name);
bool IniSectionView(std::string_view line, std::string_view& name);
// A key line is no header, not blank, not begun by "#" or ";", and holds an
// "="; key and value are the trimmed texts before and after the first "=".
bool IniKeyValue(const std::string& line, std::string& key, std::string& value);
bool IniKeyValueView(std::string_view line, std::string_view& key, std::string_view& value);

struct Ini {
  // A settings file is a few KiB; one larger than this is not read.
  static constexpr uint64_t kMaxSize = 16u << 20;

  std::filesystem::path path;
  std::vector<std::string> lines;  // without their line ends, in file order
  // Why the file the last load found could not be read (a folder, a fifo, no
  // permission, too large); empty when it was read or was not there. Such a
  // file is never saved over: it holds the player's lines.
  std::string unread;

  // ini.cpp
  explicit Ini(std::filesystem::path path = {});  // reads nothing yet
  // Replaces the lines with the file's; a file that cannot be read gives none.
  void load();
  // Creates the missing folders, then writes every line and a "\n" as a new
  // file that replaces the old one only when it was written whole. False,
  // with one message, when it was not written.
  bool save() const;
  bool save(std::string& message) const;
  // The value of the first key line of section with that key; "" for none.
  std::string get(const std::string& section, const std::string& key) const;
  // Writes the line key "=" value: over the section's first line of that key,
  // else after the section's last line, else after its last header, else at
  // the end under a new header. A section, key or value holding a line end
  // would put lines into the file that were never set: nothing is stored then,
  // and the result is false.
  bool set(const std::string& section, const std::string& key, const std::string& value);
};

}  // namespace recomp
