/*
 * Checks how ParseRomList splits its texts at white space into names with hexadecimal CRC-32s, and
 * what GameRomList gives for this game. The parameterized test passes one text in all four file
 * roles, so a token rule is proved for each of them at once. The plain tests cover what differs
 * between roles, the graphics start, and the set and parent names.
 */
#include <gtest/gtest.h>

#include "core/rom/rom_set.h"

namespace kbx2recomp {
namespace {

struct TokenCase {
  const char* text;
  std::vector<std::pair<std::string, uint32_t>> files;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TokenCase.
void PrintTo(const TokenCase& c, std::ostream* out) {
  *out << '"';
  // Tabs and newlines are written as escapes, which keeps a case's printed text on one line.
  for (const char* p = c.text; *p; p++)
    *out << (*p == '\t' ? "\\t" : *p == '\n' ? "\\n" : std::string(1, *p));
  *out << '"';
}

class ParseTokens : public testing::TestWithParam<TokenCase> {};

TEST_P(ParseTokens, GivesNamesAndCrcs) {
  const TokenCase& c = GetParam();
  RomList list = ParseRomList(c.text, c.text, c.text, c.text, "set", "parent");
  for (const std::vector<RomFile>* files :
       {&list.program, &list.graphics, &list.sound, &list.samples}) {
    // Asserted because the loop below indexes the parsed list by the expected count.
    ASSERT_EQ(files->size(), c.files.size()) << c.text;
    for (size_t i = 0; i < c.files.size(); i++) {
      EXPECT_EQ((*files)[i].name, c.files[i].first) << c.text;
      EXPECT_EQ((*files)[i].crc, c.files[i].second) << c.text;
    }
  }
  // None of the case texts starts with "@", so the start keeps its zero.
  EXPECT_EQ(list.graphics_start, 0u);
}

// Numbers keep their low 32 bits: nine digits lose the first, and -1 wraps to 0xffffffff.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseTokens,
    testing::Values(TokenCase{"", {}}, TokenCase{" \t\n ", {}},
                    TokenCase{"mt3.01:f778769b mt3.02:cc09faa1",
                              {{"mt3.01", 0xf778769b}, {"mt3.02", 0xcc09faa1}}},
                    TokenCase{"\ta:1\n\nb:FF  ", {{"a", 1}, {"b", 0xff}}},
                    // no colon, no number, or no digits: looked up by name
                    TokenCase{"plain x: y:zz", {{"plain", 0}, {"x", 0}, {"y", 0}}},
                    // only the first colon splits; reading stops at the first non-digit
                    TokenCase{"a:b:c d:12g4", {{"a", 0xb}, {"d", 0x12}}},
                    TokenCase{"a:0x1F b:+10 c:-1", {{"a", 0x1f}, {"b", 0x10}, {"c", 0xffffffff}}},
                    TokenCase{"wide:123456789", {{"wide", 0x23456789}}},
                    TokenCase{":5", {{"", 5}}}));

TEST(ParseRomList, GraphicsStartPrecedesTheGraphicsTokens) {
  RomList list = ParseRomList("", "@200000 g0:1 g1:2", "", "", "kid", "");
  EXPECT_EQ(list.graphics_start, 0x200000u);
  ASSERT_EQ(list.graphics.size(), 2u);
  EXPECT_EQ(list.graphics[0].name, "g0");
  EXPECT_EQ(list.graphics[1].crc, 2u);
  EXPECT_EQ(list.name, "kid");
  EXPECT_EQ(list.parent, "");
  // "@" counts only in the graphics text
  RomList other = ParseRomList("@10", "@ff", "", "", "", "");
  EXPECT_EQ(other.graphics_start, 0xffu);
  EXPECT_TRUE(other.graphics.empty());
  ASSERT_EQ(other.program.size(), 1u);
  EXPECT_EQ(other.program[0].name, "@10");
}

// Positions matter as much as names, since graphics files are interleaved in groups of four by
// their place in the list: index 3 ends the first group and index 4 starts the second.
TEST(ParseRomList, ThisGamesList) {
  RomList list = GameRomList();
  ASSERT_EQ(list.program.size(), 8u);
  ASSERT_EQ(list.graphics.size(), 8u);
  ASSERT_EQ(list.sound.size(), 2u);
  ASSERT_EQ(list.samples.size(), 2u);
  EXPECT_EQ(list.program[0].name, "mt3j.03d");
  EXPECT_EQ(list.program[0].crc, 0x2a2e74a4u);
  EXPECT_EQ(list.program[7].name, "mt3j.10b");
  EXPECT_EQ(list.graphics[3].name, "mt3.19m");
  EXPECT_EQ(list.graphics[4].name, "mt3.14m");
  EXPECT_EQ(list.graphics[7].crc, 0xc22fc3d9u);
  EXPECT_EQ(list.sound[1].crc, 0xcc09faa1u);
  EXPECT_EQ(list.samples[0].name, "mt3.11m");
  EXPECT_EQ(list.name, "mtovj");
  EXPECT_EQ(list.parent, "mtov");
  EXPECT_EQ(list.graphics_start, 0u);
}

}  // namespace
}  // namespace kbx2recomp
