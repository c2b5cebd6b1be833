// The settings file model: reading keys, the four placement rules of set,
// line ends, a whole-file golden, and saves that fail without harm.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "recomp/ini.h"
#include "tests/file/file_test_support.h"
#include "tests/file/hostile_files.h"

namespace recomp {
namespace {

namespace fs = std::filesystem;
using kbx2test::ReadWhole;
using kbx2test::WriteWhole;

// Checks how settings lines are parsed, looked up, changed and written back. Lookup tests split
// text straight into an Ini's lines and touch no disk, while set tests go through a real file in a
// temporary folder and compare every byte of the result. A Setting is one call of set, and a list
// of them runs in order, so later ones see the lines earlier ones placed. The last tests put
// obstacles in the file's way and check both the reported failure and what remains on disk.
struct Setting {
  std::string section, key, value;
};

// Loads text from a file, sets each setting in turn and saves; the saved
// file's bytes.
std::string AfterSets(const std::string& text, const std::vector<Setting>& sets) {
  const kbx2test::TempFolder folder("ini_test");
  const fs::path path = folder.path / "settings.ini";
  WriteWhole(path, text);
  Ini ini(path);
  // Loading comes before the sets: they choose their place among the lines read here, and save
  // writes those lines back.
  ini.load();
  for (const Setting& s : sets) ini.set(s.section, s.key, s.value);
  EXPECT_TRUE(ini.save());
  return ReadWhole(path);
}

// Splits at LF alone, so a CR stays at the end of its line and get itself has to cope with it.
Ini Loaded(const std::string& text) {
  Ini ini;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      ini.lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // Keeps a last line that has no line end; text ending in LF gains no extra empty line, so "a\n"
  // gives one line and "a\n\n" two.
  if (!line.empty()) ini.lines.push_back(line);
  return ini;
}

TEST(IniLines, HeadersKeysAndTrimming) {
  std::string name, key, value;
  EXPECT_EQ(IniTrim(" \t\r a b \r\t "), "a b");
  EXPECT_EQ(IniTrim("\va\f"), "\va\f");  // other white space stays
  EXPECT_TRUE(IniSection("  [ game ]\r", name));
  EXPECT_EQ(name, "game");
  // Empty brackets are a valid header with an empty name, unlike a lone "[", which is no header at
  // all.
  EXPECT_TRUE(IniSection("[]", name));
  EXPECT_EQ(name, "");
  EXPECT_FALSE(IniSection("[", name));
  EXPECT_FALSE(IniSection("[game] ; comment", name));
  // The first = splits the line, so later ones belong to the value; both sides are trimmed.
  EXPECT_TRUE(IniKeyValue(" \tkey  =  a = b \r", key, value));
  EXPECT_EQ(key, "key");
  EXPECT_EQ(value, "a = b");
  EXPECT_TRUE(IniKeyValue("=x", key, value));
  EXPECT_EQ(key, "");
  EXPECT_EQ(value, "x");
  for (const char* line : {"# k=v", " ;k=v", "[k=v]", "", "  ", "no equals"}) {
    EXPECT_FALSE(IniKeyValue(line, key, value)) << line;
  }
}

TEST(IniGet, FindsTheFirstKeyOfItsSection) {
  struct Case {
    const char* text;
    const char* section;
    const char* key;
    const char* want;
  };
  // An empty result means either no such key or a key with an empty value: "k=" in the first [a]
  // wins over "k=2" in the second. The empty section name stands for the lines above the first
  // header.
  const Case cases[] = {
      {"  [ a ]  \n  k  =  v w  \n", "a", "k", "v w"},
      {"[a]\nKey=1\n", "a", "key", ""},
      {"[a]\nk=1\nk=2\n", "a", "k", "1"},
      {"[a]\n#k=1\n;k=2\nk=3\n", "a", "k", "3"},
      {"[a]\nx=1\n[b ; note\ny=2\n", "a", "y", "2"},
      {"[a]\nx=1\n[b ; note\ny=2\n", "b ; note", "y", ""},
      {"top=1\n=x\n[a]\n", "", "", "x"},
      {"top=1\n[a]\n", "", "top", "1"},
      {"[a]\nk=\n[a]\nk=2\n", "a", "k", ""},
      {"[a]\r\nk=1\r\n", "a", "k", "1"},
      {"[b]\nk=1\n", "a", "k", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Loaded(c.text).get(c.section, c.key), c.want) << c.text;
  }
}

TEST(IniSet, PlacesEachLineByTheFirstRuleThatApplies) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<Setting> sets;
    std::string want;
  };
  // An existing key is replaced where it stands. Otherwise the line goes to the end of the
  // section's last occurrence, below any blank lines or comments there, and directly under the
  // header if the section is empty. An unknown section is appended, with a blank line before it
  // unless the file is empty or already ends in one: "x=1" becomes "x=1", "", "[s]", "k=v". A CR
  // or LF in a section, key or value makes set drop the whole setting, as it would break the line
  // in two.
  const Case cases[] = {
      {"replaces a trimmed key line, spacing lost", "  [ a ]  \n  k  =  v  ; note\n", {{"a", "k", "w"}},
       "  [ a ]  \nk=w\n"},
      {"another case is another key", "[a]\nKey=1\n", {{"a", "key", "2"}}, "[a]\nKey=1\nkey=2\n"},
      {"the first of duplicates", "[a]\nk=1\nk=2\n", {{"a", "k", "9"}}, "[a]\nk=9\nk=2\n"},
      {"comments holding = are no keys", "[a]\n#k=1\n;k=2\n", {{"a", "k", "3"}}, "[a]\n#k=1\n;k=2\nk=3\n"},
      {"\"[\" without \"]\" stays in the section before", "[a]\nx=1\n[b ; note\n[c]\n", {{"a", "y", "2"}},
       "[a]\nx=1\n[b ; note\ny=2\n[c]\n"},
      {"the empty key", "=x\n[a]\n", {{"", "", "y"}}, "=y\n[a]\n"},
      {"rule 2: after a trailing blank line of the last occurrence",
       "[a]\nx=1\n\n[b]\ny=2\n\n[a]\nz=3\n\n[c]\n", {{"a", "n", "1"}},
       "[a]\nx=1\n\n[b]\ny=2\n\n[a]\nz=3\n\nn=1\n[c]\n"},
      {"rule 2: after a comment", "[a]\n# end\n[b]\n", {{"a", "k", "v"}}, "[a]\n# end\nk=v\n[b]\n"},
      {"rule 3: an empty section", "[a]\n[b]\nx=1\n", {{"a", "k", "v"}}, "[a]\nk=v\n[b]\nx=1\n"},
      {"rule 3: after the last empty header", "[a]\n[b]\n[a]\n", {{"a", "k", "v"}}, "[a]\n[b]\n[a]\nk=v\n"},
      {"rule 4: an empty file", "", {{"s", "k", "v"}}, "[s]\nk=v\n"},
      {"rule 4: the last line empty", "x=1\n\n", {{"s", "k", "v"}}, "x=1\n\n[s]\nk=v\n"},
      {"rule 4: the last line not empty", "x=1\n", {{"s", "k", "v"}}, "x=1\n\n[s]\nk=v\n"},
      {"one new key set twice", "", {{"s", "k", "1"}, {"s", "k", "2"}}, "[s]\nk=2\n"},
      {"keys join their new section in order", "", {{"s", "a", "1"}, {"s", "b", "2"}, {"t", "c", "3"}},
       "[s]\na=1\nb=2\n\n[t]\nc=3\n"},
      {"CRLF in, LF out", "[a]\r\nk=1\r\n\r\n", {}, "[a]\nk=1\n\n"},
      {"only one CR dropped", "k=1\r\r\n", {}, "k=1\r\n"},
      {"a last line without a line end", "[a]\nk=1", {{"a", "j", "2"}}, "[a]\nk=1\nj=2\n"},
      {"a line end in a setting stores nothing", "[a]\nk=1\n",
       {{"a", "k", "x\ny"}, {"a\n", "k", "2"}, {"a", "k\r", "2"}, {"a", "k", "3\r"}}, "[a]\nk=1\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AfterSets(c.text, c.sets), c.want) << c.what;
  }
}

TEST(IniFile, GoldenAfterSeveralSets) {
  const std::string text =
      "; settings of the game\r\n"
      "top = level\r\n"
      "\r\n"
      "[features]\r\n"
      "preset = enhanced   \r\n"
      "# widescreen=1\r\n"
      "run_ahead=1\r\n"
      "\r\n"
      "[mystery]\r\n"
      "  colour = blue  \r\n"
      "[features]\r\n"
      "training_mode=0\r\n"
      "\r\n"
      "[keyboard1]\r\n"
      "up=Up";
  // The commented widescreen line does not count as a key, so widescreen is new and lands at the
  // end of the second [features], after its blank line and right above [keyboard1]. Untouched
  // lines such as colour keep their spacing; only the CR goes.
  const std::string want =
      "; settings of the game\n"
      "top = level\n"
      "\n"
      "[features]\n"
      "preset=custom\n"
      "# widescreen=1\n"
      "run_ahead=0\n"
      "\n"
      "[mystery]\n"
      "  colour = blue  \n"
      "[features]\n"
      "training_mode=0\n"
      "\n"
      "widescreen=1\n"
      "[keyboard1]\n"
      "up=W\n"
      "down=S\n"
      "\n"
      "[gamepad1]\n"
      "up=dpup\n";
  EXPECT_EQ(AfterSets(text, {{"features", "preset", "custom"},
                             {"features", "run_ahead", "0"},
                             {"features", "widescreen", "1"},
                             {"keyboard1", "up", "W"},
                             {"keyboard1", "down", "S"},
                             {"gamepad1", "up", "dpup"}}),
            want);
}

TEST(IniFile, MissingFileReadsEmptyAndSaveMakesItsFolders) {
  const kbx2test::TempFolder folder("ini_test");
  const fs::path path = folder.path / "new" / "data" / "settings.ini";
  Ini ini(path);
  // A line put in beforehand shows that load clears the old lines even when there is no file to
  // read.
  ini.lines = {"left over"};
  ini.load();
  EXPECT_TRUE(ini.lines.empty());
  EXPECT_EQ(ini.get("features", "preset"), "");
  ini.set("features", "preset", "pure");
  ASSERT_TRUE(ini.save());
  EXPECT_EQ(ReadWhole(path), "[features]\npreset=pure\n");
}

// CI runs as root, so no permission stops a save: a folder in the file's
// place, a file in its folder's place, and a size limit halfway through.
TEST(IniFile, FailedSaveReportsAndKeepsTheOldFile) {
  const kbx2test::TempFolder folder("ini_test");
  // Nothing is loaded here or in the next case, so the failure has to come from the save itself.
  Ini folder_in_place(folder.path / "taken");
  fs::create_directory(folder_in_place.path);
  folder_in_place.set("features", "preset", "pure");
  EXPECT_FALSE(folder_in_place.save());
  EXPECT_TRUE(fs::is_directory(folder_in_place.path));

  WriteWhole(folder.path / "plain", "old");
  // The parent of this path is a regular file, so the folder for the settings cannot be made.
  Ini file_as_folder(folder.path / "plain" / "settings.ini");
  file_as_folder.set("features", "preset", "pure");
  EXPECT_FALSE(file_as_folder.save());
  EXPECT_EQ(ReadWhole(folder.path / "plain"), "old");

  const fs::path path = folder.path / "settings.ini";
  const std::string old = "[features]\npreset=enhanced\nrun_ahead=1\n";
  WriteWhole(path, old);
  Ini ini(path);
  ini.load();
  // The hundred new keys add 790 bytes to the 39 already there, far past the limit set below.
  for (int i = 0; i < 100; i++) ini.set("features", "key" + std::to_string(i), "1");
  bool saved;
  {
    // The block confines the limit to the save, so the checks after it run without one.
    const kbx2test::FileSizeLimit limit(old.size());
    ASSERT_TRUE(limit.active());
    saved = ini.save();
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadWhole(path), old);
  // The three entries are taken, plain and settings.ini; a fourth would be a partial file left
  // behind by the failed save.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 3);
}

// Whatever stands where the file should be reads as an empty file, at once;
// it is never saved over (it may hold the player's lines): the save fails
// with one message, and the thing stays as it was.
TEST(IniFile, ThingsThatAreNoReadableFileReadEmptyAndStay) {
  alarm(60);  // a reader waiting for a fifo's writer fails here, not at ctest's limit
  for (const kbx2test::HostileCase& c : kbx2test::kHostileFiles) {
    SCOPED_TRACE(c.name);
    const kbx2test::TempFolder folder("ini_test");
    const fs::path path = folder.path / "settings.ini";
    kbx2test::MakeHostile(c.kind, path, "[features]\npreset=custom\n");
    const bool refused = kbx2test::WhereUnreadable(c.kind, [&] {
      Ini ini(path);
      ini.load();
      // With nothing read, this set makes exactly two lines, the header and the key, which is the
      // count checked below.
      ini.set("features", "preset", "pure");
      std::string message;
      const bool saved = ini.save(message);
      const std::string start = path.string() + " could not be read (";
      return ini.lines.size() == 2 && !ini.unread.empty() && !saved &&
             message == start + ini.unread + "), so it is not written over";
    });
    EXPECT_TRUE(refused);
    EXPECT_TRUE(kbx2test::StillThere(c.kind, path, "[features]\npreset=custom\n"));
  }
  // Cancels the pending alarm, which would otherwise end the process during a later test.
  alarm(0);
  // what the message says, for one
  const kbx2test::TempFolder folder("ini_test");
  // The temporary folder itself serves as the settings path, which gives a fixed reason to compare
  // with.
  Ini ini(folder.path);
  ini.load();
  std::string message;
  EXPECT_FALSE(ini.save(message));
  EXPECT_EQ(message, folder.path.string() + " could not be read (it is a folder), so it is not written over");
}

}  // namespace
}  // namespace recomp
