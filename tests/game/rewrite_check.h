// Checks a rewrite against the game's routine it stands for (the stand-in
// game's, on the rig): from each of a table of states, and from states
// drawn at random, the rewrite runs in the runtime's check mode, which runs
// the routine from the same state and compares registers, flags, work RAM
// (and video RAM where the rewrite's mask asks for it). Registers the
// routine does not set must come out of both as they went in.
//
//   EXPECT_TRUE(SameAsTheGame(rig, 0x1E4F0, {{"at rest", AtRest}, ...}, Random, 50));
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/runtime/runtime.h"
#include "tests/game/rig.h"

namespace kbx2recomp::testing {

// A state: its name in the report, and what it writes into the cleared rig
// (registers and memory) before the call.
struct CheckState {
  const char* name;
  std::function<void(Rig&)> set;
};

// A random state, drawn with the generator given (seeded 1, 2, ... so that
// a failure names the seed that shows it).
using RandomState = std::function<void(Rig&, std::mt19937&)>;

// Runs the rewrite at address from every state, each on the rig cleared
// (Rig::Clear); fails naming the states from which it differed from the
// routine (the runtime's lines on standard error say how) or was not
// called. Leaves the rewrites on and unchecked.
inline ::testing::AssertionResult SameAsTheGame(Rig& rig, uint32_t address, const std::vector<CheckState>& states,
                                                const RandomState& random = {}, int seeds = 0) {
  const Hook* entry = nullptr;
  for (const Hook& hook : Hooks())
    if (hook.address == address && hook.rewrite) entry = &hook;
  if (!entry) {
    char text[64];
    std::snprintf(text, sizeof text, "no rewrite is registered at %06X", address);
    return ::testing::AssertionFailure() << text;
  }
  std::string failed;
  auto one = [&](const std::string& name, const std::function<void(Rig&)>& set) {
    rig.Clear();
    set(rig);
    const uint64_t calls = entry->calls, differed = entry->differed;
    rig.Run(address);
    if (entry->calls == calls) failed += "\n  " + name + ": the rewrite did not run";
    if (entry->differed != differed) failed += "\n  " + name;
  };
  SetRewrites(true, false);
  for (const CheckState& state : states) one(state.name, state.set);
  for (int seed = 1; seed <= seeds; seed++) {
    std::mt19937 generator{uint32_t(seed)};
    one("random state of seed " + std::to_string(seed), [&](Rig& r) { random(r, generator); });
  }
  SetRewrites(false, false);
  if (failed.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << entry->name << " differs from the game's routine from:" << failed;
}

}  // namespace kbx2recomp::testing
