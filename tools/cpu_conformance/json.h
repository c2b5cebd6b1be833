// A small JSON reader for the single-step test files: enough for arrays,
// objects, integers, strings, true, false and null.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace conformance {

struct Json {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  int64_t number = 0;  // also 0/1 for booleans
  std::string text;
  std::vector<Json> items;                            // array elements
  std::vector<std::pair<std::string, Json>> members;  // object members in order

  // The member with this key, or a shared null value.
  const Json& operator[](const std::string& key) const;
  // The element at this index, or a shared null value past the end.
  const Json& operator[](size_t index) const;
  bool Has(const std::string& key) const;
  size_t size() const { return kind == kArray ? items.size() : members.size(); }
  bool IsNull() const { return kind == kNull; }
  uint32_t U32() const { return uint32_t(number); }
};

// Parses a whole document. Returns false and fills error on malformed text.
bool ParseJson(const std::string& text, Json& out, std::string& error);

// Reads a file, inflating it when it is gzip-compressed.
bool ReadMaybeGzip(const std::string& path, std::string& out, std::string& error);

// The *.json.gz files of a directory, sorted by name.
std::vector<std::string> ListTestFiles(const std::string& directory);

}  // namespace conformance
