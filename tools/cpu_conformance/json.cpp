/*
 * Turns the bytes of a test file into a Json tree, and finds the files to read. A runner lists a
 * directory, inflates each path into one string and hands it to a recursive-descent parser, which
 * fills the tree in place while one cursor moves forward over the text. Failures travel back as
 * false with a message in the error string. Lookups on the finished tree give a shared null value
 * for whatever is absent, so chains of indexing need no checks in between.
 */
#include "tools/cpu_conformance/json.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace conformance {

namespace {

// The text is held by reference and must outlive the parser; i never moves back, so one Parser
// serves one document.
struct Parser {
  const std::string& s;
  size_t i = 0;
  std::string error;

  void Space() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) i++;
  }

  bool Fail(const char* what) {
    if (error.empty()) error = std::string(what) + " at offset " + std::to_string(i);
    return false;
  }

  // Compares a clipped range, so a text ending in "tru" gives a mismatch and no read past the end.
  bool Literal(const char* word, Json& out, Json::Kind kind, int64_t value) {
    size_t n = strlen(word);
    if (s.compare(i, n, word) != 0) return Fail("bad literal");
    i += n;
    out.kind = kind;
    out.number = value;
    return true;
  }

  bool String(std::string& out) {
    i++;  // opening quote
    while (i < s.size() && s[i] != '"') {
      char c = s[i++];
      if (c == '\\' && i < s.size()) {
        char e = s[i++];
        switch (e) {
          case 'n': c = '\n'; break;
          case 't': c = '\t'; break;
          case 'r': c = '\r'; break;
          // A skip that runs past the text ends the loop and is reported as an unterminated
          // string.
          case 'u': c = '?'; i += 4; break;  // not used by the test files
          default: c = e; break;
        }
      }
      out.push_back(c);
    }
    if (i >= s.size()) return Fail("unterminated string");
    i++;
    return true;
  }

  bool Value(Json& out) {
    Space();
    if (i >= s.size()) return Fail("unexpected end");
    char c = s[i];
    if (c == '{') {
      out.kind = Json::kObject;
      i++;
      Space();
      if (i < s.size() && s[i] == '}') return ++i, true;
      for (;;) {
        Space();
        if (i >= s.size() || s[i] != '"') return Fail("expected key");
        // The pair is created first and filled in place, which spares copying a subtree. Equal
        // keys are both kept, and lookups find the first.
        out.members.emplace_back();
        if (!String(out.members.back().first)) return false;
        Space();
        if (i >= s.size() || s[i] != ':') return Fail("expected colon");
        i++;
        if (!Value(out.members.back().second)) return false;
        Space();
        // After a comma the loop demands another key, so {"a":1,} fails with "expected key".
        if (i < s.size() && s[i] == ',') { i++; continue; }
        if (i < s.size() && s[i] == '}') return ++i, true;
        return Fail("expected , or }");
      }
    }
    if (c == '[') {
      out.kind = Json::kArray;
      i++;
      Space();
      if (i < s.size() && s[i] == ']') return ++i, true;
      for (;;) {
        out.items.emplace_back();
        if (!Value(out.items.back())) return false;
        Space();
        if (i < s.size() && s[i] == ',') { i++; continue; }
        if (i < s.size() && s[i] == ']') return ++i, true;
        return Fail("expected , or ]");
      }
    }
    if (c == '"') {
      out.kind = Json::kString;
      return String(out.text);
    }
    if (c == 't') return Literal("true", out, Json::kBool, 1);
    if (c == 'f') return Literal("false", out, Json::kBool, 0);
    if (c == 'n') return Literal("null", out, Json::kNull, 0);
    char* end = nullptr;
    // Integers out of range come back clamped to the limits of long long.
    long long v = strtoll(s.c_str() + i, &end, 10);
    if (end == s.c_str() + i) return Fail("bad value");
    i = end - s.c_str();
    // strtoll stops at the dot of 1.5, which would otherwise pass as 1 with the rest left over.
    if (i < s.size() && (s[i] == '.' || s[i] == 'e' || s[i] == 'E')) return Fail("fractions are not expected");
    out.kind = Json::kNumber;
    out.number = v;
    return true;
  }
};

}  // namespace

const Json& Json::operator[](const std::string& key) const {
  static const Json null;
  for (const auto& member : members)
    if (member.first == key) return member.second;
  return null;
}

const Json& Json::operator[](size_t index) const {
  static const Json null;
  return index < items.size() ? items[index] : null;
}

bool Json::Has(const std::string& key) const {
  for (const auto& member : members)
    if (member.first == key) return true;
  return false;
}

bool ParseJson(const std::string& text, Json& out, std::string& error) {
  Parser parser{text};
  out = Json();
  if (!parser.Value(out)) {
    error = parser.error;
    return false;
  }
  return true;
}

bool ReadMaybeGzip(const std::string& path, std::string& out, std::string& error) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  out.clear();
  char buffer[1 << 16];
  int n;
  while ((n = gzread(file, buffer, sizeof(buffer))) > 0) out.append(buffer, n);
  // gzread gives 0 at the end of the data and a negative count on an error.
  bool good = n == 0;
  gzclose(file);
  if (!good) error = "cannot read " + path;
  return good;
}

std::vector<std::string> ListTestFiles(const std::string& directory) {
  std::vector<std::string> files;
  // With an error code, a directory that cannot be opened gives an empty list, which the runners
  // report.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
    std::string name = entry.path().string();
    if (name.size() > 8 && name.compare(name.size() - 8, 8, ".json.gz") == 0) files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace conformance
