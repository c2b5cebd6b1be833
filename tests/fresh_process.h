// Tests whose subject is read or counted once a process (an environment
// variable, a report's allowance, the game record, the hook table) run their
// body in a process of their own: the test program is started again for
// just that test, so the test holds whatever ran before it when the program
// runs whole, not only when ctest runs it alone.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace kbx2test {

// While one lives, death tests start the program afresh (not a fork of this
// process with what it has read and counted so far); the style in force
// before comes back after it.
class FreshDeathTests {
 public:
  FreshDeathTests() : style_(GTEST_FLAG_GET(death_test_style)) { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  ~FreshDeathTests() { GTEST_FLAG_SET(death_test_style, style_); }
  FreshDeathTests(const FreshDeathTests&) = delete;
  FreshDeathTests& operator=(const FreshDeathTests&) = delete;

 private:
  std::string style_;
};

inline void InAFreshProcess(const std::function<void()>& body) {
  const FreshDeathTests fresh;
  EXPECT_EXIT(
      {
        body();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace kbx2test
