/*
 * Reads a settings file into a list of lines, looks up and changes single keys in that list, and
 * writes it back. get and set both walk the lines from the top, following the current section with
 * IniSectionView and testing other lines with IniKeyValueView, so they agree on which line holds a
 * key. load also records why a file could not be read, and save refuses to write while that reason
 * stands.
 */
#include "recomp/ini.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/file/read_file.h"
#include "core/file/write_file.h"

namespace recomp {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// load splits at LF only, but a CR matters too: one at the end of a value would be gone after the
// next load.
bool HoldsLineEnd(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

}  // namespace

std::string_view IniTrimView(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && Blank(text[begin])) begin++;
  while (end > begin && Blank(text[end - 1])) end--;
  return text.substr(begin, end - begin);
}

std::string IniTrim(const std::string& text) { return std::string(IniTrimView(text)); }

bool IniSectionView(std::string_view line, std::string_view& name) {
  const std::string_view text = IniTrimView(line);
  // The length test keeps a lone bracket from serving as both ends, and size() - 2 from wrapping.
  // "[]" passes and gives an empty name.
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
  name = IniTrimView(text.substr(1, text.size() - 2));
  return true;
}

bool IniSection(const std::string& line, std::string& name) {
  std::string_view view;
  if (!IniSectionView(line, view)) return false;
  name = view;
  return true;
}

bool IniKeyValueView(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view name;
  if (IniSectionView(line, name)) return false;
  const std::string_view text = IniTrimView(line);
  if (text.empty() || text[0] == '#' || text[0] == ';') return false;
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return false;
  key = IniTrimView(text.substr(0, equals));
  value = IniTrimView(text.substr(equals + 1));
  return true;
}

bool IniKeyValue(const std::string& line, std::string& key, std::string& value) {
  std::string_view key_view, value_view;
  if (!IniKeyValueView(line, key_view, value_view)) return false;
  key = key_view;
  value = value_view;
  return true;
}

Ini::Ini(std::filesystem::path path) : path(std::move(path)) {}

void Ini::load() {
  lines.clear();
  unread.clear();
  std::string text;
  using kbx2recomp::FileRead;
  const FileRead read = kbx2recomp::ReadWholeFile(path, kMaxSize, text, unread);
  // A missing file counts as an empty one, so that save may create it. After any other failure the
  // reason stays and blocks save.
  if (read == FileRead::kRead || read == FileRead::kMissing) unread.clear();
  size_t start = 0;
  lines.reserve(size_t(std::count(text.begin(), text.end(), '\n')) + 1);
  // "a\r\nb" gives "a" (end 2, length 1) and "b". A line end at the very end of the text adds no
  // empty line.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const size_t length = end - start - (end > start && text[end - 1] == '\r' ? 1 : 0);
    lines.emplace_back(text, start, length);
    start = end + 1;
  }
}

bool Ini::save() const {
  std::string ignored;
  return save(ignored);
}

bool Ini::save(std::string& message) const {
  if (!unread.empty()) {
    message = path.string() + " could not be read (" + unread + "), so it is not written over";
    return false;
  }
  if (path.has_parent_path()) {
    // A failure here is not reported on its own: if the folder is still missing, the write below
    // fails and sets the message.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
  }
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  if (kbx2recomp::WriteFileWhole(path, text.data(), text.size())) return true;
  message = "cannot write " + path.string() + ": " + std::strerror(errno);
  return false;
}

std::string Ini::get(const std::string& section, const std::string& key) const {
  // The section starts out empty, so key lines above the first header are found under section "".
  std::string_view current, name, line_key, value;
  for (const std::string& line : lines) {
    if (IniSectionView(line, name)) {
      current = name;
    } else if (current == section && IniKeyValueView(line, line_key, value) && line_key == key) {
      return std::string(value);
    }
  }
  return "";
}

bool Ini::set(const std::string& section, const std::string& key, const std::string& value) {
  if (HoldsLineEnd(section) || HoldsLineEnd(key) || HoldsLineEnd(value)) return false;
  const std::string line = key + "=" + value;
  constexpr size_t kNone = size_t(-1);
  // Both are insert positions, one past the line found. In "[a]", "x=1", "", "[b]", setting y in a
  // ends with after_section 3, so the new line goes after the blank one and just before "[b]".
  // after_header serves a section that has a header but no lines.
  size_t after_section = kNone, after_header = kNone;
  std::string_view current, name, line_key, line_value;
  for (size_t i = 0; i < lines.size(); i++) {
    if (IniSectionView(lines[i], name)) {
      current = name;
      if (name == section) after_header = i + 1;
      continue;
    }
    if (current != section) continue;
    after_section = i + 1;
    if (IniKeyValueView(lines[i], line_key, line_value) && line_key == key) {
      lines[i] = line;
      return true;
    }
  }
  if (after_section != kNone) {
    lines.insert(lines.begin() + after_section, line);
  } else if (after_header != kNone) {
    lines.insert(lines.begin() + after_header, line);
  } else {
    // A blank line sets the new section apart, unless the file is empty or already ends in one.
    if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
    lines.push_back("[" + section + "]");
    lines.push_back(line);
  }
  return true;
}

}  // namespace recomp
