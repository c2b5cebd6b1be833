// The command line read into the options record, and the usage text.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "port/options.h"
#include "tests/file/test_paths.h"

namespace port {
namespace {

// Runs short argument lists through ParseOptions and checks both the returned status and the
// fields left in the Options record, then compares the usage text with a golden file byte for
// byte. Parse puts a program name in front, so the lists in the tests begin at the first real
// option. The table pairs each list with a lambda that looks at a fresh record, while the test of
// unknown words reuses one record from call to call.
Parsed Parse(std::vector<const char*> args, Options& options) {
  args.insert(args.begin(), "murkel_tovrin");
  return ParseOptions(int(args.size()), args.data(), options);
}

// A row fits here only if its arguments parse to kRun: the loop asserts that before it calls
// check.
struct ParseCase {
  const char* name;
  std::vector<const char*> args;
  std::function<void(const Options&)> check;
};

TEST(Options, EdgeCasesOfTheCommandLine) {
  const ParseCase cases[] = {
      {"rom last takes an empty value", {"--headless", "--rom"},
       [](const Options& o) {
         // A last option with nothing after it is read as if given an empty value; it is not an
         // unknown word.
         EXPECT_EQ(o.rom, "");
         EXPECT_TRUE(o.headless);
       }},
      {"watch one address, blocks", {"--watch", "8000"},
       [](const Options& o) {
         // The address is hexadecimal without a prefix, and a single one becomes a range whose two
         // ends are equal.
         EXPECT_EQ(o.watch_low, 0x8000u);
         EXPECT_EQ(o.watch_high, 0x8000u);
         EXPECT_EQ(o.cpu, "blocks");
       }},
      {"a later cpu overrides watch's", {"--watch", "ff8000-ff80ff", "--cpu", "native"},
       [](const Options& o) {
         EXPECT_EQ(o.watch_low, 0xFF8000u);
         EXPECT_EQ(o.watch_high, 0xFF80FFu);
         // Options act in their order: --watch first sets the cpu to "blocks", then --cpu replaces
         // it.
         EXPECT_EQ(o.cpu, "native");
       }},
      {"test switch without an end", {"--test-switch", "100"},
       [](const Options& o) {
         EXPECT_EQ(o.test_from, 100u);
         EXPECT_EQ(o.test_to, ~uint64_t(0));
       }},
      {"test switch range", {"--test-switch", "5:9"},
       [](const Options& o) {
         EXPECT_EQ(o.test_from, 5u);
         EXPECT_EQ(o.test_to, 9u);
       }},
      {"sound test period 0 is 1", {"--sound-test", "5:0"},
       [](const Options& o) {
         EXPECT_EQ(o.sound_test_seed, 5u);
         // A zero period is raised to 1, whereas leaving the period out gives 30.
         EXPECT_EQ(o.sound_test_every, 1u);
       }},
      {"sound test period 1", {"--sound-test", "5:1"}, [](const Options& o) { EXPECT_EQ(o.sound_test_every, 1u); }},
      {"sound test without a period", {"--sound-test", "12"},
       [](const Options& o) {
         EXPECT_EQ(o.sound_test_seed, 12u);
         EXPECT_EQ(o.sound_test_every, 30u);
       }},
      {"cpu speed 0 kept as read", {"--cpu-speed", "0"}, [](const Options& o) { EXPECT_EQ(o.cpu_speed, 0); }},
      {"present size without a height", {"--present-size", "640"},
       [](const Options& o) {
         EXPECT_EQ(o.present_width, 640);
         EXPECT_EQ(o.present_height, 0);
       }},
      {"present size", {"--present-size", "800x600"},
       [](const Options& o) {
         EXPECT_EQ(o.present_width, 800);
         EXPECT_EQ(o.present_height, 600);
       }},
      {"shots without a prefix", {"--shot-every", "60"},
       [](const Options& o) {
         EXPECT_EQ(o.shot_every, 60u);
         EXPECT_EQ(o.shot_prefix, "shot_");
       }},
      {"shots with a prefix", {"--shot-every", "60:out/pic_"},
       [](const Options& o) { EXPECT_EQ(o.shot_prefix, "out/pic_"); }},
      {"auto in full", {"--auto", "7:100:1"},
       [](const Options& o) {
         EXPECT_TRUE(o.auto_input);
         EXPECT_EQ(o.auto_seed, 7u);
         EXPECT_EQ(o.auto_from, 100u);
         EXPECT_EQ(o.auto_players, 1);
       }},
      {"a later auto starts from its defaults", {"--auto", "7:100:1", "--auto", "3"},
       [](const Options& o) {
         EXPECT_EQ(o.auto_seed, 3u);
         EXPECT_EQ(o.auto_from, 0u);
         // The second --auto puts the start frame and the players back to 0 and 2 instead of
         // keeping the 100 and 1 of the first.
         EXPECT_EQ(o.auto_players, 2);
       }},
      {"numbers read as the C library reads them", {"--frames", "600x", "--scale", "abc"},
       [](const Options& o) {
         EXPECT_EQ(o.frames, 600u);
         // "600x" gives its leading digits and "abc", having none, gives 0; neither changes the
         // status.
         EXPECT_EQ(o.scale, 0);
       }},
      {"text values whole", {"--state-save", "300:a b.bin", "--menu", "10:da:m.png", "--features", "x,-y"},
       [](const Options& o) {
         // The parser leaves colons, blanks and commas in these values and does not split them.
         EXPECT_EQ(o.state_save, "300:a b.bin");
         EXPECT_EQ(o.menu_script, "10:da:m.png");
         EXPECT_EQ(o.features, "x,-y");
       }},
      {"switches", {"--mute", "--stats", "--hash-game", "--check-rewrites", "--no-rewrites"},
       [](const Options& o) {
         EXPECT_TRUE(o.mute && o.stats && o.hash_game && o.check_rewrites && o.no_rewrites);
         EXPECT_FALSE(o.headless || o.fullscreen || o.hash_picture);
       }},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A record for each row, so that no value set by an earlier row can pass for a default.
    Options options;
    ASSERT_EQ(Parse(c.args, options), Parsed::kRun);
    c.check(options);
  }
}

TEST(Options, UnknownWordsAndTheFeatureList) {
  Options options;
  EXPECT_EQ(Parse({"--headless", "--nonsense"}, options), Parsed::kUnknown);
  EXPECT_EQ(Parse({"--rom=x"}, options), Parsed::kUnknown);  // no "=" form
  EXPECT_EQ(Parse({"--head"}, options), Parsed::kUnknown);   // no abbreviation
  // The first word that decides the outcome ends the parsing, so --nonsense is not reached here
  // and is in the next call.
  EXPECT_EQ(Parse({"--list-features", "--nonsense"}, options), Parsed::kListFeatures);
  EXPECT_EQ(Parse({"--nonsense", "--list-features"}, options), Parsed::kUnknown);
  // a value is taken whole, even when it looks like an option
  EXPECT_EQ(Parse({"--rom", "--list-features"}, options), Parsed::kRun);
  EXPECT_EQ(options.rom, "--list-features");
}

TEST(Options, UsageTextToTheLetter) {
  // Binary mode keeps the line ends as they are in the file.
  std::ifstream golden(kbx2test::TestPath(USAGE_GOLDEN), std::ios::binary);
  const std::string expected(std::istreambuf_iterator<char>(golden), {});
  // A golden file that cannot be opened reads as empty; stopping here tells that apart from a
  // wrong usage text.
  ASSERT_FALSE(expected.empty());
  ::testing::internal::CaptureStderr();
  PrintUsage();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
}

}  // namespace
}  // namespace port
