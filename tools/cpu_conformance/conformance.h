// The processors against the public single-step tests and the CP/M
// exercisers. Each runner prints per file and in total
// "N passed, N failed, N skipped" and returns the process status.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace conformance {

struct Tally {
  uint64_t passed = 0, failed = 0, skipped = 0;
  void Add(const Tally& other) {
    passed += other.passed;
    failed += other.failed;
    skipped += other.skipped;
  }
  void Print(const char* prefix) const {
    printf("%s%llu passed, %llu failed, %llu skipped\n", prefix, (unsigned long long)passed,
           (unsigned long long)failed, (unsigned long long)skipped);
  }
};

// How many failing tests of one file are printed in full.
constexpr int kFailuresShownPerFile = 3;

int RunM68000(const std::string& directory);
int RunZ80(const std::string& directory);
int RunZex(const std::string& com_file);

}  // namespace conformance
