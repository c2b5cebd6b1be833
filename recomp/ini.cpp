#include "recomp/ini.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/file/read_file.h"
#include "core/file/write_file.h"

namespace recomp {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool HoldsLineEnd(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

}  // namespace

std::string IniTrim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && Blank(text[begin])) begin++;
  while (end > begin && Blank(text[end - 1])) end--;
  return text.substr(begin, end - begin);
}

bool IniSection(const std::string& line, std::string& name) {
  const std::string text = IniTrim(line);
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
  name = IniTrim(text.substr(1, text.size() - 2));
  return true;
}

bool IniKeyValue(const std::string& line, std::string& key, std::string& value) {
  std::string name;
  if (IniSection(line, name)) return false;
  const std::string text = IniTrim(line);
  if (text.empty() || text[0] == '#' || text[0] == ';') return false;
  const size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  key = IniTrim(text.substr(0, equals));
  value = IniTrim(text.substr(equals + 1));
  return true;
}

Ini::Ini(std::filesystem::path path) : path(std::move(path)) {}

void Ini::load() {
  lines.clear();
  unread.clear();
  std::string text;
  using kbx2recomp::FileRead;
  const FileRead read = kbx2recomp::ReadWholeFile(path, kMaxSize, text, unread);
  if (read == FileRead::kRead || read == FileRead::kMissing) unread.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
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
  std::string current, name, line_key, value;
  for (const std::string& line : lines) {
    if (IniSection(line, name)) {
      current = name;
    } else if (current == section && IniKeyValue(line, line_key, value) && line_key == key) {
      return value;
    }
  }
  return "";
}

void Ini::set(const std::string& section, const std::string& key, const std::string& value) {
  if (HoldsLineEnd(section) || HoldsLineEnd(key) || HoldsLineEnd(value)) return;
  const std::string line = key + "=" + value;
  constexpr size_t kNone = size_t(-1);
  size_t after_section = kNone, after_header = kNone;
  std::string current, name, line_key, line_value;
  for (size_t i = 0; i < lines.size(); i++) {
    if (IniSection(lines[i], name)) {
      current = name;
      if (name == section) after_header = i + 1;
      continue;
    }
    if (current != section) continue;
    after_section = i + 1;
    if (IniKeyValue(lines[i], line_key, line_value) && line_key == key) {
      lines[i] = line;
      return;
    }
  }
  if (after_section != kNone) {
    lines.insert(lines.begin() + after_section, line);
  } else if (after_header != kNone) {
    lines.insert(lines.begin() + after_header, line);
  } else {
    if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
    lines.push_back("[" + section + "]");
    lines.push_back(line);
  }
}

}  // namespace recomp
