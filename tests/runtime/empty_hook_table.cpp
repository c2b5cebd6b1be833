// Every test of the program starts with an empty hook table, as it would in a
// process of its own: the table is the process's, and a whole run of the
// program would otherwise hand one test's hooks to the next.
#include <gtest/gtest.h>

#include "core/runtime/internal.h"

namespace {

class EmptyHookTable : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { kbx2recomp::TheHooks() = kbx2recomp::HookRegistry{}; }
};

const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new EmptyHookTable);
  return true;
}();

}  // namespace
