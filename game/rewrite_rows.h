// A table of rewrites as an area registers them: each row the game
// routine's address, the name it is registered under, the rewrite and its
// cycle charge; every row with the same compare mask.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/runtime/runtime.h"

namespace kbx2recomp {

struct RewriteRow {
  uint32_t address;
  const char* name;
  void (*rewrite)(M68K&);
  uint32_t cycles;
};

inline void AddRewrites(std::initializer_list<RewriteRow> rows, uint32_t mask) {
  for (const RewriteRow& row : rows) AddRewrite(row.address, row.name, row.rewrite, mask, row.cycles);
}

}  // namespace kbx2recomp
