// Features: values read under the presets, values and presets stored, and
// the feature list text written and read back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "recomp/features.h"

namespace recomp {
namespace {

// An Ini holding text's lines, without a file.
Ini FromText(const std::string& text) {
  Ini ini;
  size_t start = 0;
  while (start < text.size()) {
    // A text that does not end in a line end still yields its last line. A final line end adds no
    // empty line, because start then equals the size and the loop stops: "a\n\nb\n" gives "a", ""
    // and "b".
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ini.lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return ini;
}

// Undoes FromText for a text that ends in a line end. The tests compare the whole result, so the
// order of the lines and untouched spellings such as "off" are checked along with the values.
std::string Text(const Ini& ini) {
  std::string text;
  for (const std::string& line : ini.lines) text += line + "\n";
  return text;
}

// Indexes into Features(), used both to read the result of FeatureValues and to name the row for
// SetFeature. The order must stay that of the table below, and the last row is 6, so 7 is the
// first index beyond it.
enum Row { kRunAhead, kScale, kModeA, kModeB, kModeC, kSession, kBorder };

const std::vector<FeatureInfo>& Features() {
  // The three modes and the session row share the page "Modes", so at most one of them can be on.
  // The border row has the same flag but is alone with it on its page; scale, also on "Display",
  // lacks the flag and does not compete with it. Adding or moving a row changes the expected
  // vectors and texts in the tests below.
  static const std::vector<FeatureInfo> features = {
      {"run_ahead", "Input", "Run-ahead", "One frame less lag", kFeatureEnhanced, {}},
      {"scale", "Display", "Scale", "How the picture fills the window", kFeatureEnhanced,
       {"Fit", "Integer", "Stretch"}},
      {"mode_a", "Modes", "Mode A", "", kFeatureOneOfPage | kFeatureEnhanced, {}},
      {"mode_b", "Modes", "Mode B", "", kFeatureOneOfPage | kFeatureEnhanced, {}},
      {"mode_c", "Modes", "Mode C", "", kFeatureOneOfPage, {}},
      {"session", "Modes", "Session", "", kFeatureOneOfPage | kFeatureSessionOnly, {}},
      {"border", "Display", "Border", "", kFeatureOneOfPage, {}},
  };
  return features;
}

TEST(FeatureValues, StoredValuesAndPresets) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<int> want;  // run_ahead scale mode_a mode_b mode_c session border
  };
  // In the case with stored values under enhanced, mode_a is stored off, so the preset turns on
  // mode_b as the next enhanced row of the page. The stored mode_c=1 then loses, because mode_b
  // comes earlier in the table.
  const Case cases[] = {
      {"no features section", "[other]\nrun_ahead=1\n", {0, 0, 0, 0, 0, 0, 0}},
      {"enhanced: 0x2 rows, the first 0x4 row of a page only", "[features]\npreset=enhanced\n",
       {1, 1, 1, 0, 0, 0, 0}},
      {"Enhanced reads as pure", "[features]\npreset=Enhanced\n", {0, 0, 0, 0, 0, 0, 0}},
      {"stored values count under every preset",
       "[features]\npreset=enhanced\nrun_ahead=off\nmode_a=false\nmode_c=1\n", {0, 1, 0, 1, 0, 0, 0}},
      {"an empty value is not stored", "[features]\npreset=enhanced\nrun_ahead=\n", {1, 1, 1, 0, 0, 0, 0}},
      {"7 on three choices", "[features]\nscale=7\n", {0, 0, 0, 0, 0, 0, 0}},
      {"2 on an on/off feature", "[features]\nrun_ahead=2\n", {1, 0, 0, 0, 0, 0, 0}},
      {"session-only rows are never read", "[features]\nsession=1\n", {0, 0, 0, 0, 0, 0, 0}},
      {"the earliest of a page wins", "[features]\nmode_b=1\nmode_c=1\nborder=1\n", {0, 0, 0, 1, 0, 0, 1}},
      {"an off row leaves the page to the next", "[features]\nmode_a=0\nmode_b=no\nmode_c=yes\n",
       {0, 0, 0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FeatureValues(FromText(c.text), Features()), c.want) << c.what;
  }
}

TEST(FeatureValues, StoredTextsReadLeniently) {
  // Scale has three choices, so 0 to 2 are in range. Text that is neither an off word nor a
  // positive number reads as 1: "00" is not one of the four off words, and "Off" differs in case.
  // Digits count up to the first other character, so "2.9" gives 2.
  const std::pair<const char*, int> cases[] = {
      {"2", 2},   {"-3", 1},  {"yes", 1},  {"00", 1},   {"0.5", 1}, {"off", 0},   {"0", 0},
      {"no", 0},  {"false", 0}, {"Off", 1}, {"1x", 1},  {"2.9", 2}, {"+2", 2},
      {"99999999999999999999", 0},  // held at the int's top: beyond the choices
  };
  for (const auto& [stored, want] : cases) {
    const std::vector<int> values = FeatureValues(FromText("[features]\nscale=" + std::string(stored)), Features());
    EXPECT_EQ(values[kScale], want) << stored;
  }
}

TEST(SettingOff, OnlyTheFourWords) {
  for (const char* word : {"0", "off", "no", "false"}) EXPECT_TRUE(SettingOff(word)) << word;
  // The match is exact, with no trimming or case folding. The empty string is not off either,
  // which lets FeatureValues treat an empty value as not stored and fall back to the preset.
  for (const char* word : {"", "00", "OFF", "False", " 0", "none", "1"}) EXPECT_FALSE(SettingOff(word)) << word;
}

TEST(SetFeature, SwitchesToCustomKeepingWhatThePlayerSees) {
  Ini ini = FromText("[features]\n");
  EXPECT_EQ(Preset(ini), "pure");
  SetFeature(ini, Features(), kScale, 2);
  // Every row but the session one is written with the value it had under pure, so leaving the
  // preset changes nothing except scale. The preset line comes last because the section had none.
  EXPECT_EQ(Text(ini),
            "[features]\nrun_ahead=0\nscale=2\nmode_a=0\nmode_b=0\nmode_c=0\nborder=0\npreset=custom\n");

  // under custom only the key changes
  SetFeature(ini, Features(), kRunAhead, 1);
  EXPECT_EQ(Text(ini),
            "[features]\nrun_ahead=1\nscale=2\nmode_a=0\nmode_b=0\nmode_c=0\nborder=0\npreset=custom\n");

  // Here the preset line exists and is rewritten in place. Run-ahead was on only through the
  // preset, so it is stored as 1. Mode_a was on in the same way but goes to 0, since as the
  // earlier row it would otherwise win over mode_c.
  Ini enhanced = FromText("[features]\npreset=enhanced\nscale=0\n");
  SetFeature(enhanced, Features(), kModeC, 1);
  EXPECT_EQ(Text(enhanced),
            "[features]\npreset=custom\nscale=0\nrun_ahead=1\nmode_a=0\nmode_b=0\nmode_c=1\nborder=0\n");
  EXPECT_EQ(FeatureValues(enhanced, Features()), (std::vector<int>{1, 0, 0, 0, 1, 0, 0}));
}

TEST(SetFeature, PageMatesOffUnlessAlreadyOff) {
  Ini ini = FromText("[features]\npreset=custom\nmode_a=off\nmode_b=1\nborder=1\n");
  SetFeature(ini, Features(), kModeC, 1);
  // Mode_a keeps its spelling "off", as a mate that already reads as off is not rewritten. Border
  // stays on because it is on another page, and the session row gets no line although it shares
  // this one.
  EXPECT_EQ(Text(ini), "[features]\npreset=custom\nmode_a=off\nmode_b=0\nborder=1\nmode_c=1\n");

  // an unstored page-mate is stored off too; a value of 0 touches no mate
  Ini unstored = FromText("[features]\npreset=custom\n");
  SetFeature(unstored, Features(), kModeB, 0);
  EXPECT_EQ(Text(unstored), "[features]\npreset=custom\nmode_b=0\n");
  SetFeature(unstored, Features(), kModeB, 1);
  EXPECT_EQ(Text(unstored), "[features]\npreset=custom\nmode_b=1\nmode_a=0\nmode_c=0\n");
}

TEST(SetFeature, IgnoresSessionRowsAndIndexesBeyondTheList) {
  const std::string text = "[features]\npreset=pure\n";
  // The unchanged preset line shows that an ignored index does not switch the settings to custom
  // either.
  for (unsigned long index : {static_cast<unsigned long>(kSession), 7ul, 1000ul}) {
    Ini ini = FromText(text);
    SetFeature(ini, Features(), index, 1);
    EXPECT_EQ(Text(ini), text) << index;
  }
}

TEST(SetPreset, EmptiesStoredValuesUnlessCustom) {
  const std::string text = "[features]\npreset=custom\nrun_ahead=1\nscale=2\nsession=1\nother=5\nmode_a=\n";
  Ini pure = FromText(text);
  SetPreset(pure, Features(), "pure");
  // Values are emptied but their lines stay, and listed rows without a line gain none. The session
  // line is emptied too, although it is never read, while "other" keeps its 5 because no row has
  // that key.
  EXPECT_EQ(Text(pure), "[features]\npreset=pure\nrun_ahead=\nscale=\nsession=\nother=5\nmode_a=\n");
  EXPECT_EQ(FeatureValues(pure, Features()), (std::vector<int>(7, 0)));

  Ini enhanced = FromText(text);
  SetPreset(enhanced, Features(), "enhanced");
  // The emptied values no longer hide the preset: run-ahead, scale and the first enhanced mode
  // come on, and the old scale=2 is gone.
  EXPECT_EQ(FeatureValues(enhanced, Features()), (std::vector<int>{1, 1, 1, 0, 0, 0, 0}));

  Ini custom = FromText(text);
  SetPreset(custom, Features(), "custom");
  EXPECT_EQ(Text(custom), text);

  Ini empty;
  SetPreset(empty, Features(), "enhanced");
  EXPECT_EQ(Text(empty), "[features]\npreset=enhanced\n");
}

TEST(FeatureList, TextOfEachListedRow) {
  // The flags are written as one decimal sum, 2 + 4 = 6 for mode_a. A row without choices ends
  // after the help text, and an empty help still leaves its TAB, which the reader needs to count
  // five fields.
  EXPECT_EQ(FeatureListText(Features()),
            "run_ahead\tInput\t2\tRun-ahead\tOne frame less lag\n"
            "scale\tDisplay\t2\tScale\tHow the picture fills the window\tFit|Integer|Stretch\n"
            "mode_a\tModes\t6\tMode A\t\n"
            "mode_b\tModes\t6\tMode B\t\n"
            "mode_c\tModes\t4\tMode C\t\n"
            "border\tDisplay\t4\tBorder\t\n");
  // The session-only flag leaves a row out whatever other flags or choices it has.
  EXPECT_EQ(FeatureListText({{"a", "P", "A", "", kFeatureSessionOnly, {}},
                             {"b", "P", "B", "", kFeatureSessionOnly | kFeatureEnhanced, {"x"}}}),
            "");
  EXPECT_EQ(FeatureListText({{"wide", "Display", "Wide", "16:9", kFeatureLauncherVideo, {}}}),
            "wide\tDisplay\t16\tWide\t16:9\n");
  EXPECT_EQ(FeatureListText({}), "");
}

TEST(FeatureList, ParsesFieldsLeniently) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<FeatureInfo> want;
  };
  // The text puts the flags third, while FeatureInfo holds them after the help text, so the number
  // moves in each expected value. A "-" is not a digit, so "-4" stops at once and gives 0.
  const Case cases[] = {
      {"four fields are dropped", "k\tP\t2\tT\n", {}},
      {"five fields: no choices", "k\tP\t2\tT\tH", {{"k", "P", "T", "H", 2, {}}}},
      {"six fields", "k\tP\t2\tT\tH\ta|b\n", {{"k", "P", "T", "H", 2, {"a", "b"}}}},
      {"a trailing | adds no choice", "k\tP\t2\tT\tH\ta|b|\n", {{"k", "P", "T", "H", 2, {"a", "b"}}}},
      {"empty choices between and before", "k\tP\t2\tT\tH\t|a||b\n", {{"k", "P", "T", "H", 2, {"", "a", "", "b"}}}},
      {"an empty last field", "k\tP\t2\tT\tH\t\n", {{"k", "P", "T", "H", 2, {}}}},
      {"fields past the sixth ignored", "k\tP\t2\tT\tH\ta\tz\n", {{"k", "P", "T", "H", 2, {"a"}}}},
      {"empty fields count", "\t\t\t\t\n", {{"", "", "", "", 0, {}}}},
      {"CRLF", "a\tP\t1\tA\tH\r\nb\tQ\t4\tB\tI\tx|y\r\n",
       {{"a", "P", "A", "H", 1, {}}, {"b", "Q", "B", "I", 4, {"x", "y"}}}},
      {"flags: digits up to another character", "a\tP\t12ab\tA\tH\nb\tP\t-4\tB\tH\nc\tP\t\tC\tH\n",
       {{"a", "P", "A", "H", 12, {}}, {"b", "P", "B", "H", 0, {}}, {"c", "P", "C", "H", 0, {}}}},
      {"blank and short lines between", "\nx\na\tP\t1\tA\tH\n\n", {{"a", "P", "A", "H", 1, {}}}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseFeatureList(c.text), c.want) << c.what;
  }
}

// Any list without 0x8 rows whose texts hold no TAB, line end or "|" reads
// back as it was written (a last choice must not be empty: "a|" is one choice).
TEST(FeatureList, RandomListsReadBack) {
  // The fixed seed makes each run test the same lists, so a failing round can be repeated.
  std::mt19937 random(14);
  // Bytes are drawn one at a time, so the two bytes of the last character can appear apart or
  // reversed; the texts need not be valid UTF-8.
  const std::string alphabet = "abcXYZ019 _-=[]#;:.,\"'\\/\x7f\xc3\xa9";
  auto text = [&](int longest) {
    std::string s(random() % (longest + 1), ' ');
    for (char& c : s) c = alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 300; round++) {
    std::vector<FeatureInfo> features(random() % 6);
    for (FeatureInfo& f : features) {
      f.key = text(12);
      f.page = text(12);
      f.title = text(20);
      f.help = text(40);
      // Such a row would be left out of the text, and the list read back would be shorter.
      f.flags = int(random()) & ~kFeatureSessionOnly;
      f.choices.resize(random() % 4);
      for (std::string& choice : f.choices) choice = text(8);
      // Only the last choice needs this; empty ones before it survive, as in "|a||b". A single
      // empty choice would write an empty sixth field, which reads as no choices.
      if (!f.choices.empty() && f.choices.back().empty()) f.choices.back() = "last";
    }
    EXPECT_EQ(ParseFeatureList(FeatureListText(features)), features) << FeatureListText(features);
  }
}

}  // namespace
}  // namespace recomp
