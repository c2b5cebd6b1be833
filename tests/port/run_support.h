// Running the game program in the test's own process (port::Main, with its
// output streams captured) on the stand-in set, and reading what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "port/program.h"
#include "tests/file/file_test_support.h"
#include "tests/file/test_paths.h"

namespace port::testing {

struct Ran {
  int status;
  std::string out;
  std::string err;
};

// The program with these arguments after its name; a run that starts from
// an empty argument list would be a bare start, so there is always one.
inline Ran RunProgram(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"murkel_tovrin"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int status = Main(int(argv.size()), argv.data());
  Ran ran{status, "", ""};
  ran.out = ::testing::internal::GetCapturedStdout();
  ran.err = ::testing::internal::GetCapturedStderr();
  return ran;
}

// A headless run of the stand-in set.
inline std::vector<std::string> StandIn(int frames, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"--rom", kbx2test::TestPath(STAND_IN_SET), "--headless", "--frames",
                                   std::to_string(frames)};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

inline std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The hashes of a hash log's lines, without their frame numbers.
inline std::vector<std::string> Hashes(const std::string& path) {
  std::vector<std::string> hashes;
  for (const std::string& line : Lines(path)) hashes.push_back(line.substr(line.find(' ') + 1));
  return hashes;
}

}  // namespace port::testing
