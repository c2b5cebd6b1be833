// Every instruction form with representative registers, translated and
// compared one form at a time with the interpreter from each starting state
// (tools/recomp_forms): every path of the translator's emitters is met.
#include <gtest/gtest.h>

#include "tests/file/test_paths.h"
#include "tests/recomp/harness.h"
#include "tools/recomp_forms/forms.h"

namespace kbx2recomp::recompforms {
namespace {

void ExpectNoDifference(const Report& report) {
  EXPECT_GT(report.forms, 0u);
  for (size_t i = 0; i < report.differences.size() && i < 40; i++) ADD_FAILURE() << report.differences[i];
  EXPECT_EQ(report.differences.size(), 0u) << "of " << report.runs << " runs";
}

TEST(Forms, M68KRepresentativeMatchTheInterpreter) {
  const FormProgram program = M68KForms(Selection::kRepresentative, 0, 0x10000);
  ASSERT_EQ(recomptest::ReadFile(kbx2test::TestPath(FORMS_M68K)), program.image);
  ExpectNoDifference(CompareM68K(program));
}

TEST(Forms, Z80AllMatchTheInterpreter) {
  const FormProgram program = Z80Forms();
  ASSERT_EQ(recomptest::ReadFile(kbx2test::TestPath(FORMS_Z80)), program.image);
  ExpectNoDifference(CompareZ80(program));
}

}  // namespace
}  // namespace kbx2recomp::recompforms
