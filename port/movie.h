// An input movie: the two players' input words over a run, kept as the
// frames at which they change, in a text file of one line an entry.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace port {

struct Movie {
  // A line an entry, at most one a frame: 17 hours of play in which the
  // input changed at every frame fit. A larger file is not read.
  static constexpr uint64_t kMaxSize = 64u << 20;

  // frame -> player 1's and player 2's input words, ascending by frame
  std::map<uint64_t, std::pair<uint16_t, uint16_t>> entries;

  // movie.cpp: adds the file's entries (a later line for a frame replaces
  // an earlier one); false only when the file cannot be read, with why
  // (when given) saying why when something is there, empty when nothing is.
  bool Load(const std::string& path, std::string* why = nullptr);
  // Writes the header and every entry, replacing the file whole; false when
  // it cannot be written (an older file is then as it was).
  bool Save(const std::string& path) const;
};

}  // namespace port
