// Whole runs of the stand-in set, 600 frames headless, compared by their
// hash logs: runs repeat, the processor modes agree, movies replay, states
// carry the run and refused ones let it go on; and the per-frame outputs.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/port/run_support.h"
#include "tests/fresh_process.h"

namespace port {
namespace {

using kbx2test::ReadWhole;
using kbx2test::TempFolder;
using kbx2test::WriteWhole;
using testing::Hashes;
using testing::Lines;
using testing::RunProgram;
using testing::StandIn;

constexpr int kFrames = 600;

class RunsTest : public ::testing::Test {
 protected:
  // a run of 600 frames (or as many as said) and its hash log
  std::vector<std::string> Logged(const std::string& name, std::vector<std::string> more, int frames = kFrames) {
    const std::string log = Path(name);
    more.insert(more.end(), {"--hash-log", log});
    const testing::Ran ran = RunProgram(StandIn(frames, more));
    EXPECT_EQ(ran.status, 0) << ran.err;
    last_err = ran.err;
    const std::vector<std::string> lines = Lines(log);
    EXPECT_EQ(lines.size(), size_t(frames)) << name;
    return lines;
  }
  std::string Path(const std::string& name) const { return (folder.path / name).string(); }

  TempFolder folder{"runs"};
  std::string last_err;
};

TEST_F(RunsTest, RunsRepeatInEveryProcessorMode) {
  const auto first = Logged("a.log", {"--auto", "3"});
  EXPECT_EQ(first.front().substr(0, 2), "1 ");
  EXPECT_EQ(first.back().substr(0, 4), "600 ");
  EXPECT_EQ(Logged("b.log", {"--auto", "3"}), first);
  for (const char* cpu : {"interp", "blocks", "native"}) {
    EXPECT_EQ(Logged(std::string(cpu) + ".log", {"--auto", "3", "--cpu", cpu}), first) << cpu;
  }
  // made-up input made a difference
  EXPECT_NE(Logged("still.log", {}), first);
}

TEST_F(RunsTest, RecordedMovieReplaysTheRun) {
  const std::string movie = Path("run.movie");
  const auto recorded = Logged("recorded.log", {"--auto", "5:20:2", "--record", movie});
  const auto entries = Lines(movie);
  ASSERT_GT(entries.size(), 3u);
  EXPECT_EQ(entries[0], "# kbx2recomp input movie: frame player1 player2 (pressed bits, hex)");
  EXPECT_EQ(entries[1], "0 0000 0000");  // nothing pressed before frame 20
  EXPECT_EQ(Logged("replayed.log", {"--movie", movie}), recorded);
}

TEST_F(RunsTest, StateSavedAt300CarriesTheRunOn) {
  const std::string state = Path("s.bin");
  const auto saved = Logged("saved.log", {"--auto", "3", "--state-save", "300:" + state});
  ASSERT_TRUE(std::filesystem::exists(state));
  // another course until frame 300 (the test switch held), then the state
  const auto loaded = Logged("loaded.log", {"--auto", "3", "--test-switch", "0:300", "--state-load", "300:" + state});
  EXPECT_NE(std::vector<std::string>(saved.begin(), saved.begin() + 300),
            std::vector<std::string>(loaded.begin(), loaded.begin() + 300));
  EXPECT_EQ(std::vector<std::string>(saved.begin() + 300, saved.end()),
            std::vector<std::string>(loaded.begin() + 300, loaded.end()));
}

// The stand-in game instead of the stand-in set (the later --rom counts).
std::vector<std::string> OnTheGame(std::vector<std::string> more) {
  more.insert(more.begin(), {"--rom", kbx2test::TestPath(STAND_IN_GAME)});
  return more;
}
const std::string kAids = "damage_readout,input_display,hit_boxes,frame_data,frame_meter,health_refill,dummy_guard=1";

// A training session on the stand-in game (started by its command,
// made-up input choosing and fighting, every aid on) saved in the middle of
// its fight and loaded in a fresh run with the session on: the same course
// from there.
TEST_F(RunsTest, TrainingSavedMidFightCarriesTheSessionOn) {
  const std::string state = Path("training.bin");
  const auto saved = Logged("training_saved.log",
                            OnTheGame({"--keys", "1:ctraining_start", "--auto", "3", "--features", kAids,
                                       "--state-save", "200:" + state, "--trace", "8000-800F:" + Path("modes.bin")}),
                            320);
  // the round is fought at frame 200
  const std::string modes = ReadWhole(Path("modes.bin"));
  ASSERT_EQ(modes.size(), 320u * 16);
  EXPECT_EQ(modes.substr(199 * 16, 16), std::string("\0\x02\0\0\0\x04\0\0\0\x04\0\0\0\x06\0\0", 16));
  const auto loaded = Logged(
      "training_loaded.log",
      OnTheGame({"--auto", "3", "--features", "training_mode," + kAids, "--state-load", "200:" + state}), 320);
  EXPECT_EQ(std::vector<std::string>(saved.begin() + 200, saved.end()),
            std::vector<std::string>(loaded.begin() + 200, loaded.end()));
}

// The stage viewer's Infinite on the stand-in game, scrolled by an input
// movie holding right, saved while the next stage slides in and loaded in
// a fresh run: from the second frame after the load (the object test is not
// held in states and is set again after the first) the pictures are those of
// the run that did not stop. Damaged modes sections in the file are refused,
// or their next stage dropped and booted afresh, and the run goes on.
TEST_F(RunsTest, ViewerSavedMidSlideCarriesItOn) {
  constexpr int kSaveAt = 420, kFrames = 440;
  constexpr int kLoadAt = 10;  // the fresh run loads it early: fewer frames before
  // right held from frame 100 (the viewer's round), and in the fresh run
  // from its start
  const std::string movie = Path("right.movie"), held = Path("held.movie"), state = Path("viewer.bin");
  WriteWhole(movie, "0 0000 0000\n100 0001 0000\n");
  WriteWhole(held, "0 0001 0000\n");
  const std::vector<std::string> common = {"--features", "viewer_stage=12,viewer_scroll=0", "--hash-picture"};
  std::vector<std::string> save = OnTheGame(
      {"--keys", "1:cviewer_start", "--movie", movie, "--state-save", std::to_string(kSaveAt) + ":" + state});
  save.insert(save.end(), common.begin(), common.end());
  const auto saved = Logged("viewer_saved.log", save, kFrames);
  std::vector<std::string> load = OnTheGame({"--movie", held, "--state-load", std::to_string(kLoadAt) + ":" + state});
  load.insert(load.end(), common.begin(), common.end());
  const auto loaded = Logged("viewer_loaded.log", load, kLoadAt + kFrames - kSaveAt);
  // the hashes without the frame numbers, from the second frame after the load
  auto hashes = [](const std::vector<std::string>& lines, int from) {
    std::vector<std::string> out;
    for (size_t k = size_t(from); k < lines.size(); k++) out.push_back(lines[k].substr(lines[k].find(' ') + 1));
    return out;
  };
  EXPECT_EQ(hashes(saved, kSaveAt + 1), hashes(loaded, kLoadAt + 1));
  EXPECT_NE(hashes(saved, kSaveAt - 1).front(), hashes(loaded, kLoadAt - 1).front());

  // the modes section: its tag, the 48-byte body, the next stage's length
  // and bytes (a whole board: its first section's tag damaged below)
  const std::string bytes = ReadWhole(state);
  const size_t tag = bytes.find("EDOM");
  ASSERT_NE(tag, std::string::npos);
  ASSERT_GT(bytes.size(), tag + 4 + 48 + 8 + 4);
  std::string wrong_tag = bytes, short_body = bytes.substr(0, tag + 4 + 20), next_stage = bytes;
  wrong_tag[tag] = 'X';
  for (size_t k = tag + 4 + 48 + 8; k < tag + 4 + 48 + 8 + 4; k++) next_stage[k] = '\x5A';
  for (const auto& [name, damaged] : {std::pair{"tag", wrong_tag}, std::pair{"body", short_body},
                                      std::pair{"next", next_stage}}) {
    const std::string file = Path(std::string("damaged_") + name + ".bin");
    WriteWhole(file, damaged);
    std::vector<std::string> args =
        OnTheGame({"--movie", held, "--state-load", std::to_string(kLoadAt) + ":" + file});
    args.insert(args.end(), common.begin(), common.end());
    const testing::Ran ran = RunProgram(StandIn(kLoadAt + 5, args));
    EXPECT_EQ(ran.status, 0) << name << ": " << ran.err;
    EXPECT_EQ(ran.err.find("is not a state") == std::string::npos, std::string(name) == "next") << name;
  }
}

// The stage viewer started and its stage changed by the keys of a run: the
// board is reset and the new stage's round reached (stage 7: word 12).
TEST_F(RunsTest, AChangedViewerStageStartsItAgain) {
  // a process writes one trace: in a fresh one
  kbx2test::InAFreshProcess([&] {
    const std::string trace = Path("stage.bin");
    const testing::Ran ran = RunProgram(StandIn(
        400, OnTheGame({"--keys", "1:cviewer_start,150:fviewer_stage=6", "--trace", "ff8000-ff8101:" + trace})));
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::string bytes = ReadWhole(trace);
    ASSERT_EQ(bytes.size(), 400u * 0x102);
    auto word = [&](int frame, size_t at) {
      const size_t k = size_t(frame - 1) * 0x102 + at;
      return (uint8_t(bytes[k]) << 8) | uint8_t(bytes[k + 1]);
    };
    int resets = 0;
    for (int frame = 2; frame <= 400; frame++)
      if (word(frame, 0) == 0 && word(frame - 1, 0) == 2) resets++;
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(word(400, 0x100), 12);
    EXPECT_EQ(word(400, 0xC), 6) << "its round fought";
  });
}

// The "Alternative modes" page of the in-game menu, for a person to look at
// (kept where KBX2RECOMP_TEST_PNG_DIR says).
TEST_F(RunsTest, AlternativeModesPicture) {
  const std::string menu = Path("alternative_modes.png");
  EXPECT_EQ(RunProgram(StandIn(12, OnTheGame({"--menu", "10:a:" + menu}))).status, 0);
  EXPECT_EQ(ReadWhole(menu).substr(1, 3), "PNG");
  if (const char* keep = std::getenv("KBX2RECOMP_TEST_PNG_DIR"))
    std::filesystem::copy_file(menu, std::filesystem::path(keep) / "alternative_modes.png",
                               std::filesystem::copy_options::overwrite_existing);
}

// The colour editor started by its command key on the stand-in game: an
// input movie moves to Red and raises it twice (colour 1 of the first set's
// body, 0x007 -> 0x207), then chooses colour 3, which blinks; the
// character's file is written in the palettes folder beside --settings 44
// frames after the change, and the picture is kept for a person to look at.
TEST_F(RunsTest, ColourEditorChangesAColourAndWritesItsFile) {
  const std::string movie = Path("editor.movie");
  WriteWhole(movie,
             "# kbx2recomp input movie: frame player1 player2 (pressed bits, hex)\n"
             "300 4 0\n301 0 0\n302 1 0\n303 0 0\n304 1 0\n305 0 0\n350 8 0\n351 0 0\n352 1 0\n353 0 0\n");
  const std::string prefix = Path("editor_");
  const testing::Ran ran =
      RunProgram(StandIn(360, OnTheGame({"--keys", "10:ccolours_edit", "--settings", Path("settings.ini"), "--movie",
                                          movie, "--shot-every", "356:" + prefix})));
  EXPECT_EQ(ran.status, 0) << ran.err;
  const std::string file = ReadWhole(Path("palettes/Pellory.txt"));
  EXPECT_NE(file.find("[LP]\n#000000 #220077 "), std::string::npos) << file;
  EXPECT_EQ(ReadWhole(prefix + "000356.png").substr(1, 3), "PNG");
  if (const char* keep = std::getenv("KBX2RECOMP_TEST_PNG_DIR"))
    std::filesystem::copy_file(prefix + "000356.png", std::filesystem::path(keep) / "editor_run.png",
                               std::filesystem::copy_options::overwrite_existing);
}

// Pictures of a training session for a person to look at (kept where
// KBX2RECOMP_TEST_PNG_DIR says): the menu's "Training mode" page, and a
// fight with every aid on, 384 and 512 wide.
TEST_F(RunsTest, TrainingPictures) {
  const std::string menu = Path("training_menu.png");
  EXPECT_EQ(RunProgram(StandIn(20, OnTheGame({"--menu", "10:aa:" + menu}))).status, 0);
  EXPECT_EQ(ReadWhole(menu).substr(1, 3), "PNG");
  for (const int width : {384, 512}) {
    const std::string prefix = Path("training_" + std::to_string(width) + "_");
    const std::string features = kAids + (width == 512 ? ",widescreen" : "");
    const testing::Ran ran = RunProgram(StandIn(
        230, OnTheGame({"--keys", "1:ctraining_start", "--auto", "3", "--features", features, "--shot-every",
                        "230:" + prefix})));
    EXPECT_EQ(ran.status, 0) << ran.err;
    const std::string bytes = ReadWhole(prefix + "000230.png");
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ((uint8_t(bytes[18]) << 8) | uint8_t(bytes[19]), width);  // IHDR
  }
  if (const char* keep = std::getenv("KBX2RECOMP_TEST_PNG_DIR")) {
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
      if (entry.path().extension() == ".png")
        std::filesystem::copy_file(entry.path(), std::filesystem::path(keep) / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
  }
}

TEST_F(RunsTest, RefusedStatesRestartTheBoardAndTheRunGoesOn) {
  const std::string good = Path("good.bin");
  Logged("good.log", {"--state-save", "100:" + good}, 310);
  const std::string whole = ReadWhole(good);
  const std::vector<std::string> fresh = Hashes(Path("good.log"));
  std::string magic = whole, version = whole, damaged = whole;
  magic[1] = 'Y';
  version[4] = 4;
  damaged[8] ^= 0x20;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"empty", ""}, {"seven", whole.substr(0, 7)}, {"magic", magic}, {"version4", version},
               {"damaged", damaged}};
  for (const auto& c : cases) {
    const std::string bad = Path(std::string(c.name) + ".bin");
    WriteWhole(bad, c.bytes);
    Logged(std::string(c.name) + ".log", {"--state-load", "300:" + bad}, 310);
    EXPECT_EQ(last_err, bad + " is not a state this build wrote\n") << c.name;
    // the board starts again from power-on after frame 300
    const std::vector<std::string> after = Hashes(Path(std::string(c.name) + ".log"));
    EXPECT_EQ(std::vector<std::string>(after.begin() + 300, after.begin() + 310),
              std::vector<std::string>(fresh.begin(), fresh.begin() + 10))
        << c.name;
  }
}

TEST_F(RunsTest, MissingStateLeavesTheRunAlone) {
  const auto plain = Logged("plain.log", {"--auto", "3"});
  const std::string missing = Path("state4.bin");
  EXPECT_EQ(Logged("missing.log", {"--auto", "3", "--state-load", "300:" + missing}), plain);
  EXPECT_EQ(last_err, "cannot read " + missing + "\n");
}

TEST_F(RunsTest, ShotsEveryNFrames) {
  const testing::Ran ran = RunProgram(StandIn(130, {"--shot-every", "60:" + Path("pic_")}));
  EXPECT_EQ(ran.status, 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"pic_000060.png", "pic_000120.png"}));
  EXPECT_EQ(ReadWhole(Path("pic_000060.png")).substr(1, 3), "PNG");

  // a prefix of any length: every shot has its own name
  std::filesystem::path deep = folder.path;
  for (char c : {'a', 'b', 'c'}) deep /= std::string(200, c);
  std::filesystem::create_directories(deep);
  const std::string prefix = (deep / "pic_").string();
  ASSERT_GT(prefix.size(), 608u);
  EXPECT_EQ(RunProgram(StandIn(130, {"--shot-every", "60:" + prefix})).status, 0);
  names.clear();
  for (const auto& entry : std::filesystem::directory_iterator(deep)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"pic_000060.png", "pic_000120.png"}));
}

TEST_F(RunsTest, RamDumpsAndPokes) {
  // the coins' count held at 3 (its low byte poked every frame); the second
  // entry has no "=" and stops the pokes there
  const testing::Ran ran = RunProgram(StandIn(60, {"--dump-ram", "50:" + Path("ram"), "--poke", "ff0031=03,ff0033"}));
  EXPECT_EQ(ran.status, 0);
  const std::string ram = ReadWhole(Path("ram"));
  ASSERT_EQ(ram.size(), 0x10000u);
  EXPECT_EQ(ram[0x31], 3);
  EXPECT_EQ(ram[0x33], 0);
  EXPECT_EQ(ram[0x10], char(0xBE));  // the EEPROM word the program read back
  EXPECT_EQ(ReadWhole(Path("ram.video")).size(), 0x30000u);
  EXPECT_EQ(ReadWhole(Path("ram.objects")).size(), 0x4000u);
  EXPECT_EQ(ReadWhole(Path("ram.regs")).size(), 140u);
  EXPECT_FALSE(std::filesystem::exists(Path("ram.51")));
}

// One trace a process (a test above traces too): each of these two tests
// is its own.
TEST_F(RunsTest, TraceAppendsTheRangeEveryFrame) {
  kbx2test::InAFreshProcess([&] {
    const testing::Ran ran = RunProgram(StandIn(10, {"--trace", "ff0028-ff002b:" + Path("t.bin")}));
    EXPECT_EQ(ran.status, 0);
    const std::string trace = ReadWhole(Path("t.bin"));
    ASSERT_EQ(trace.size(), 40u);
    EXPECT_EQ(trace.substr(36), std::string("\x00\x64\x00\x50", 4));  // ball 1 at (100, 80)
  });
}

TEST_F(RunsTest, TraceWithHighBelowLowWritesNothing) {
  kbx2test::InAFreshProcess([&] {
    const testing::Ran ran = RunProgram(StandIn(10, {"--trace", "ff0030-ff0020:" + Path("t.bin")}));
    EXPECT_EQ(ran.status, 0);
    EXPECT_TRUE(std::filesystem::exists(Path("t.bin")));
    EXPECT_EQ(ReadWhole(Path("t.bin")), "");
  });
}

TEST_F(RunsTest, EntryFilesSayWhatIsNew) {
  const std::string entries = Path("entries");
  testing::Ran ran = RunProgram(StandIn(100, {"--auto", "2", "--record-entries", entries}));
  EXPECT_EQ(ran.status, 0);
  // the frame steps are called through a table: their places are new
  EXPECT_NE(ran.err.find("new (" ), std::string::npos) << ran.err;
  EXPECT_NE(ran.err.find(" in " + entries + ")\n"), std::string::npos) << ran.err;
  EXPECT_NE(ran.err.find(" in " + entries + ".z80)\n"), std::string::npos) << ran.err;
  const auto lines = Lines(entries);
  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines[0], "# Places the game's code was seen to reach in ways the translator cannot follow");
  // the same run again finds nothing new: nothing written, nothing said
  ran = RunProgram(StandIn(100, {"--auto", "2", "--record-entries", entries}));
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(Lines(entries), lines);
}

// The menu's first page on this game: the page Alternative modes, Save
// state, Load state, Slot, the pages Board, Game, Cheats and Display, Speed,
// Sound, Insert coin, Player 2 joins, Test menu, Reset, Quit game, Resume.
std::string Down(int rows) { return std::string(size_t(rows), 'd'); }

TEST_F(RunsTest, MenuScriptSavesIntoItsSlot) {
  const std::string eeprom = Path("eeprom.bin");
  // slot 3 (down to the slot, right twice), back up to Save state
  const testing::Ran ran = RunProgram(StandIn(120, {"--auto", "4", "--eeprom", eeprom, "--menu", "100:dddrruua",
                                                    "--state-save", "100:" + Path("scripted.bin")}));
  EXPECT_EQ(ran.status, 0) << ran.err;
  ASSERT_TRUE(std::filesystem::exists(Path("state3.bin")));
  // the state after 100 frames, as --state-save 100 writes it
  EXPECT_EQ(ReadWhole(Path("state3.bin")), ReadWhole(Path("scripted.bin")));
}

// --eeprom without a folder: the EEPROM file and the slots in the working
// folder. A file of the wrong size is ignored and written over whole.
TEST_F(RunsTest, EepromWithoutAFolder) {
  ASSERT_EQ(chdir(folder.path.c_str()), 0);
  WriteWhole(Path("eeprom.bin"), std::string(127, '\x11'));
  const testing::Ran ran = RunProgram(StandIn(120, {"--eeprom", "eeprom.bin", "--menu", "100:da"}));
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_TRUE(std::filesystem::exists(Path("state1.bin")));
  const std::string eeprom = ReadWhole(Path("eeprom.bin"));
  ASSERT_EQ(eeprom.size(), 128u);
  EXPECT_EQ(eeprom.substr(10, 2), "\xEF\xBE");  // word 5 as the program wrote it, host order
  EXPECT_EQ(eeprom.substr(0, 2), "\xFF\xFF");   // the rest as an erased chip's
}

TEST_F(RunsTest, MenuScriptPulsesTheCoinUnrecorded) {
  const std::string movie = Path("run.movie");
  const testing::Ran ran = RunProgram(
      StandIn(100, {"--menu", "30:" + Down(10) + "a", "--record", movie, "--dump-ram", "100:" + Path("ram")}));
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ReadWhole(Path("ram"))[0x31], 1);  // the stand-in counted one coin
  EXPECT_EQ(Lines(movie), (std::vector<std::string>{
                              "# kbx2recomp input movie: frame player1 player2 (pressed bits, hex)", "0 0000 0000"}));
}

TEST_F(RunsTest, MenuScriptQuits) {
  const std::string log = Path("quit.log");
  const testing::Ran ran = RunProgram(StandIn(0, {"--menu", "50:" + Down(14) + "a", "--hash-log", log}));
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(Lines(log).size(), 51u);  // the tick of the quit still runs its frame
}

TEST_F(RunsTest, MenuScriptPicture) {
  const std::string png = Path("menu.png");
  const testing::Ran ran = RunProgram(StandIn(20, {"--menu", "10:d:" + png}));
  EXPECT_EQ(ran.status, 0) << ran.err;
  const std::string bytes = ReadWhole(png);
  ASSERT_GT(bytes.size(), 24u);
  // IHDR: 896 x 672
  EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\x03\x80\0\0\x02\xA0", 8));
  if (const char* keep = std::getenv("KBX2RECOMP_TEST_PNG_DIR")) {
    std::filesystem::copy_file(png, std::filesystem::path(keep) / "menu.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace port
