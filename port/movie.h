// An input movie: the two players' input words over a run, kept as the
// frames at which they change, in a text file of one line an entry.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace port {

struct Movie {
  // frame -> player 1's and player 2's input words, ascending by frame
  std::map<uint64_t, std::pair<uint16_t, uint16_t>> entries;

  // movie.cpp: adds the file's entries (a later line for a frame replaces
  // an earlier one); false only when the file cannot be opened.
  bool Load(const std::string& path);
  // Writes the header and every entry, replacing the file whole; false when
  // it cannot be written (an older file is then as it was).
  bool Save(const std::string& path) const;
};

}  // namespace port
