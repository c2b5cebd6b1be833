// The training session on a bare board whose work RAM the tests write as
// the game would: the boot to the character choice, player 1 choosing for
// player 2, the aids' frame work, "Start over", the stage's choice and the
// saved section.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/runtime/runtime.h"
#include "game/dummy.h"
#include "game/input_display.h"
#include "game/services.h"
#include "game/training.h"
#include "recomp/game.h"
#include "recomp/hud.h"
#include "tests/game/rig.h"
#include "tests/game/training_fixture.h"

namespace kbx2recomp::session {
namespace {

using testing::Features;
using testing::Rig;

constexpr uint16_t kRight = 0x1, kLeft = 0x2, kDown = 0x4, kUp = 0x8;
constexpr uint16_t kLightPunch = 0x10, kMediumPunch = 0x20, kStart = 0x400, kCoin = 0x800;
// The players' blocks are laid out alike, 0x400 apart. The tests use +0x04 for the state of the
// choice, +0x10 for the x position, and +0x50 and +0x52 for health.
constexpr uint32_t kPlayer1 = 0xFF8400, kPlayer2 = 0xFF8800;

// The board as a round is fought: the mode words, full health, the clock.
void Round(Rig& rig) {
  // The four mode words stand 4 bytes apart, from 0xFF8000 to 0xFF800C. The word after each one is
  // left as it was.
  const uint16_t modes[4] = {2, 4, 4, 6};
  for (int k = 0; k < 4; k++) rig.PutWord(0xFF8000 + 4 * uint32_t(k), modes[k]);
  for (uint32_t player : {kPlayer1, kPlayer2}) {
    // 288 is the full bar in both health words. One more, 289, no longer counts as a fight, as a
    // later test uses.
    rig.PutWord(player + 0x50, 288);
    rig.PutWord(player + 0x52, 288);
  }
  rig.PutByte(0xFF8109, 99);
}

// one frame of the session: the step before it, the board's, the step after
void Frame(Rig& rig, uint16_t player1 = 0, uint16_t player2 = 0) {
  // The controls go in before TrainingBeforeFrame because that step may rewrite them, as it does
  // during the boot and the character choice. RunFrame then sees the rewritten words.
  rig.machine.players[0] = player1;
  rig.machine.players[1] = player2;
  TrainingBeforeFrame(rig.machine);
  rig.machine.RunFrame();
  TrainingFrame(rig.machine);
}

// Where the kept round lies in a saved training section: after the tag,
// fight on, the combo records, the input histories and the dummy's section.
size_t SnapshotAt(std::vector<uint8_t>& bytes) {
  // Reading starts at byte 121, after 4 bytes of tag, 1 for fight on, 32 of combo records and 84
  // of input histories. The dummy's recordings vary in length, so a throwaway Dummy reads its
  // section, and the position where it stops is the answer.
  Archive archive{&bytes, 4 + 1 + 32 + 84, 0, 1};
  fight::Dummy skipped;
  skipped.Serialize(archive);
  return size_t(archive.pos);
}

// The kept round is an 8-byte length followed by that many bytes. memcpy reads the length because
// it may start at an odd offset.
uint64_t SnapshotLength(std::vector<uint8_t>& bytes) {
  uint64_t length = 0;
  std::memcpy(&length, &bytes[SnapshotAt(bytes)], 8);
  return length;
}

// The session as the program starts it, whatever a test before left: no
// round kept, no fight seen, no boot.
void FreshSession() {
  // The session is reset through its own saved form: save it, edit the bytes, load them back. The
  // load also ends a boot that is still running.
  std::vector<uint8_t> bytes;
  Archive save{&bytes, 0, 1, 1};
  TrainingState(save);
  bytes[4] = 0;  // fight on
  // Both the place and the length are read before the erase, since the length itself is among the
  // bytes that go.
  const size_t at = SnapshotAt(bytes);
  const uint64_t length = SnapshotLength(bytes);
  bytes.erase(bytes.begin() + long(at), bytes.begin() + long(at + 8 + length));
  const uint64_t none = 0;
  const uint8_t* zero = reinterpret_cast<const uint8_t*>(&none);
  // A length of 0 takes the place of the old length and body. The section then still has every
  // field, and the byte after the length is at + 8.
  bytes.insert(bytes.begin() + long(at), zero, zero + 8);
  bytes[at + 8] = 0;  // at fight
  Archive load{&bytes, 0, 0, 1};
  TrainingState(load);
  ASSERT_TRUE(load.ok);
}

TEST(TrainingBoot, CoinsToTwoCreditsThenStartsUntilTheChoice) {
  Features("");
  Rig rig;
  StartTraining(rig.machine);
  EXPECT_TRUE(FeatureOn("training_mode"));
  EXPECT_TRUE(Booting());
  EXPECT_TRUE(FastForward());
  std::string pressed;
  // 64 frames hold four presses of 16 frames each, 6 held and 10 let go. The credit byte goes up
  // at k = 6 and k = 22, the first frames after each coin. So it is 2 before k = 32, where the
  // starts begin, and k = 38 adds no third.
  for (int k = 0; k < 64; k++) {
    rig.machine.players[0] = rig.machine.players[1] = kLightPunch;  // nobody's own presses count
    TrainingBeforeFrame(rig.machine);
    const uint16_t p1 = rig.machine.players[0], p2 = rig.machine.players[1];
    // A coin counts only from player 1 alone, and a start only from both players together. Any
    // other mix, including a light punch that got through, gives '?' and fails the comparison.
    pressed += p1 == kCoin && p2 == 0 ? 'c' : p1 == kStart && p2 == kStart ? 's' : p1 == 0 && p2 == 0 ? '.' : '?';
    // the game counts a coin as it is let go
    if (k % 16 == 6 && rig.Byte(0xFF8076) < 2) rig.PutByte(0xFF8076, uint8_t(rig.Byte(0xFF8076) + 1));
  }
  EXPECT_EQ(pressed, "cccccc..........cccccc..........ssssss..........ssssss..........");
  // This byte at 3 is what ends the boot here, well before its frame limit. Training mode itself
  // has to stay on afterwards.
  rig.PutByte(0xFF808D, 3);  // the choice shows
  TrainingBeforeFrame(rig.machine);
  EXPECT_FALSE(Booting());
  EXPECT_FALSE(FastForward());
  EXPECT_TRUE(FeatureOn("training_mode"));
}

TEST(TrainingBoot, FreePlayStartsAtOnceAndABootGivesUpAfter4000Frames) {
  Features("free_play");
  Rig rig;
  StartTraining(rig.machine);
  TrainingBeforeFrame(rig.machine);
  EXPECT_EQ(rig.machine.players[0], kStart);
  // With the call above, the loop makes 4000 calls in all, and the boot is still running. Call
  // 4001 gives up.
  for (int k = 1; k < 4000; k++) TrainingBeforeFrame(rig.machine);
  EXPECT_TRUE(Booting());
  TrainingBeforeFrame(rig.machine);
  EXPECT_FALSE(Booting());
  EXPECT_FALSE(FastForward());
}

TEST(TrainingBoot, AStateLoadedDuringTheBootEndsIt) {
  Features("");
  Rig rig;
  std::vector<uint8_t> bytes;
  // The section is saved before StartTraining, so the later loads bring back a session that was
  // not booting.
  Archive save{&bytes, 0, 1, 1};
  TrainingState(save);
  StartTraining(rig.machine);
  // a run-ahead restore does not end it
  SetRunningAhead(true);
  Archive ahead{&bytes, 0, 0, 1};
  TrainingState(ahead);
  SetRunningAhead(false);
  EXPECT_TRUE(Booting());
  // Loading moves an archive's position along, so the second load needs a new one that starts at 0
  // again.
  Archive load{&bytes, 0, 0, 1};
  TrainingState(load);
  EXPECT_TRUE(load.ok);
  EXPECT_FALSE(Booting());
  EXPECT_FALSE(FastForward());
  rig.machine.players[0] = kLeft;
  TrainingBeforeFrame(rig.machine);
  EXPECT_EQ(rig.machine.players[0], kLeft);  // no presses of the boot's any more
}

// the character choice: player 1 has chosen, player 2 not yet
void AtChoice(Rig& rig) {
  rig.PutWord(0xFF8000, 2);
  rig.PutWord(0xFF8004, 2);
  rig.PutByte(0xFF808D, 3);
  // In this byte 4 means chosen and 3 means still choosing. The tests move player 2 between the
  // two to start and stop the routing.
  rig.PutByte(kPlayer1 + 0x04, 4);
  rig.PutByte(kPlayer2 + 0x04, 3);
}

TEST(TrainingChoice, TheButtonThatChosePlayerOneDoesNotChooseForPlayerTwo) {
  Features("training_mode");
  FreshSession();
  Rig rig;
  AtChoice(rig);
  struct Step {
    uint16_t player1;
    uint16_t player2;  // what reaches player 2
  };
  // The steps run in order on one session, as each depends on what was held before. A button held
  // from the start stays blocked until it is let go, while a direction pressed meanwhile passes at
  // once.
  const Step steps[] = {
      {kLightPunch | kStart, 0},   // still held from choosing player 1
      {kLightPunch | kRight, kRight},  // pressed since
      {kLightPunch, 0},
      {0, 0},                      // let go
      {kLightPunch, kLightPunch},  // pressed again
  };
  for (const Step& s : steps) {
    rig.machine.players[0] = s.player1;
    // Player 2's word is cleared each time, so whatever is found there was routed from player 1.
    rig.machine.players[1] = 0;
    TrainingBeforeFrame(rig.machine);
    EXPECT_EQ(rig.machine.players[1], s.player2) << std::hex << s.player1;
    // Start stays with player 1 and is not passed on, while everything else is taken out of player
    // 1's word.
    EXPECT_EQ(rig.machine.players[0], s.player1 & kStart);
  }
  // player 2 chosen: the controls are their own again
  rig.PutByte(kPlayer2 + 0x04, 4);
  rig.machine.players[0] = kLightPunch;
  TrainingBeforeFrame(rig.machine);
  EXPECT_EQ(rig.machine.players[0], kLightPunch);
  // and outside training nothing is routed
  Features("");
  // The board is put back to player 2 still choosing, so the missing feature is the only reason
  // left for not routing.
  rig.PutByte(kPlayer2 + 0x04, 3);
  rig.machine.players[1] = 0;
  TrainingBeforeFrame(rig.machine);
  EXPECT_EQ(rig.machine.players[0], kLightPunch);
  EXPECT_EQ(rig.machine.players[1], 0);
}

TEST(TrainingFrame, TheAidsStartAfterAFightsFirstFrame) {
  Features("training_mode,input_display,damage_readout,dummy_record,frame_meter");
  FreshSession();
  Rig rig;
  // Old text and an old box are planted so that the empty lists after the first frame show they
  // were cleared, not merely never filled.
  SetHud({{0.5f, 0.5f, 0, "old"}});
  SetBoxes({{1, 1, 1, 1, 0, 0, 0, 0}});
  Round(rig);
  Frame(rig);
  EXPECT_TRUE(Hud().empty());
  EXPECT_TRUE(Boxes().empty());
  rig.PutByte(0xFF8058, 0x01);  // player 1's light punch as the game read it
  Frame(rig);
  // An input row for each player and the recording line make three. The other aids switched on add
  // no text in this frame.
  ASSERT_EQ(Hud().size(), 3u);
  EXPECT_EQ(Hud()[0].text, "  1  5 LP");
  EXPECT_EQ(Hud()[1].text, "5    1");
  EXPECT_EQ(Hud()[2].text, "REC 1  0.0 s");
  // a health word above the full bar: no fight, everything reset
  rig.PutWord(kPlayer2 + 0x50, 289);
  Frame(rig);
  EXPECT_TRUE(Hud().empty());
  // Leaving the fight clears the input history as well as the picture, so the next fight starts
  // counting from nothing.
  EXPECT_EQ(fight::TheInputHistory().records[0].entries[0].frames, 0);
}

TEST(TrainingFrame, HealthComesBackAfterNinetyOneFramesWithoutAHit) {
  Features("training_mode,health_refill");
  FreshSession();
  Rig rig;
  Round(rig);
  Frame(rig);
  // The two health words get different values, so a refill that only copied one to the other would
  // not reach 288 in both.
  rig.PutWord(kPlayer2 + 0x50, 200);
  rig.PutWord(kPlayer2 + 0x52, 150);
  // The hit starts the wait. The word stays at 150 through frames 1 to 90, and both words are full
  // again at frame 91.
  TrainingHit(1, 30, 10);
  for (int k = 1; k <= 91; k++) {
    Frame(rig);
    EXPECT_EQ(rig.Word(kPlayer2 + 0x52), k < 91 ? 150 : 288) << k;
  }
  EXPECT_EQ(rig.Word(kPlayer2 + 0x50), 288);
}

TEST(TrainingFrame, TheRoundIsKeptAsItBegins) {
  Features("training_mode");
  FreshSession();
  Rig rig;
  // A frame outside a fight must not keep a round, which is what the restart after it relies on.
  Frame(rig);
  RestartTraining(rig.machine);  // nothing kept yet: nothing happens
  EXPECT_EQ(rig.Word(kPlayer1 + 0x10), 0);
  Round(rig);
  rig.PutWord(0xFF8290, 448);
  rig.PutWord(kPlayer1 + 0x10, 500);
  // This is the fight's first frame, and the round is kept from it, with the clock at 99 and the
  // camera at 448.
  Frame(rig);
  rig.PutWord(kPlayer1 + 0x10, 333);
  rig.PutWord(0xFF8290, 300);
  rig.PutByte(0xFF8109, 20);
  // A second frame of the same fight must not replace the kept round with these later values.
  Frame(rig);
  RestartTraining(rig.machine);
  EXPECT_EQ(rig.Byte(0xFF8109), 99);
  EXPECT_EQ(rig.Word(0xFF8290), 448);
  // The players do not return to the kept x of 500 but are set out from the camera: 448 + 106 =
  // 554 and 448 + 280 = 728.
  EXPECT_EQ(rig.Word(kPlayer1 + 0x10), 554);
  EXPECT_EQ(rig.Word(kPlayer2 + 0x10), 728);
}

struct Restart {
  const char* name;
  // 0 is the middle, 1 the left corner and 2 the right corner. Adding 3 swaps the players' sides,
  // so 5 is the right corner swapped.
  int restart_at;   // the feature before
  uint16_t stick;   // player 1's word as "Start over" is pressed
  int stored;       // the feature after
  uint16_t camera;
  uint16_t x1, x2;
};

TEST(TrainingRestart, TheStickHeldChoosesThePlace) {
  // Left and right change the place and keep the side, and down turns the side over. Up goes back
  // to 0 first, so up and down from 1 give 3. A value outside 0 to 5 counts as the middle but
  // stays stored unless a direction is held. In the corners the players stand 24 and 144 from the
  // edge of the 384-wide picture: 256 + 24 = 280 on the left, 640 + 384 - 24 = 1000 on the right.
  const Restart cases[] = {
      {"nothing held: the middle", 0, 0, 0, 448, 554, 728},
      {"nothing held: right corner, swapped", 5, kLightPunch, 5, 640, 1000, 880},
      {"left: the left corner", 0, kLeft, 1, 256, 280, 400},
      {"left keeps the side", 3, kLeft, 4, 256, 400, 280},
      {"right: the right corner", 3, kRight | kLightPunch, 5, 640, 1000, 880},
      {"down swaps", 0, kDown, 3, 448, 728, 554},
      {"down swaps back", 3, kDown, 0, 448, 554, 728},
      {"down keeps the corner", 2, kDown, 5, 640, 1000, 880},
      {"up: the middle, not swapped", 4, kUp, 0, 448, 554, 728},
      {"up and down: the middle, swapped", 1, kUp | kDown, 3, 448, 728, 554},
      {"a choice below them: the middle", -1, 0, -1, 448, 554, 728},
      {"a choice above them: the middle", 7, 0, 7, 448, 554, 728},
      {"above them, down", 7, kDown, 3, 448, 728, 554},
  };
  for (const Restart& c : cases) {
    Features("training_mode,restart_at=" + std::to_string(c.restart_at));
    FreshSession();
    Rig rig;
    Round(rig);
    rig.PutWord(0xFF8290, 448);
    Frame(rig);
    // The stick is set only after the frame, so the restart itself must read it from the machine's
    // controls.
    rig.machine.players[0] = c.stick;
    RestartTraining(rig.machine);
    EXPECT_EQ(FeatureValue("restart_at"), c.stored) << c.name;
    EXPECT_EQ(rig.Word(0xFF8290), c.camera) << c.name;
    // The camera's x is held in four more words, and the restart has to set them all to the same
    // value.
    for (uint32_t copy : {0xFF8026u, 0xFF82A0u, 0xFF82A8u, 0xFF8390u}) EXPECT_EQ(rig.Word(copy), c.camera) << c.name;
    EXPECT_EQ(rig.Word(kPlayer1 + 0x10), c.x1) << c.name;
    EXPECT_EQ(rig.Word(kPlayer2 + 0x10), c.x2) << c.name;
    EXPECT_EQ(rig.Word(kPlayer1 + 0x12), 0) << c.name;
  }
}


TEST(TrainingRestart, TheRightCornerLeavesRoomForTheWidePlayArea) {
  for (const char* features : {"widescreen", "widescreen,widescreen_walls", ""}) {
    Features(std::string("training_mode,restart_at=2,") + features);
    FreshSession();
    Rig rig;
    WidescreenBeforeFrame(rig.machine);
    Round(rig);
    Frame(rig);
    RestartTraining(rig.machine);
    // Widescreen alone widens the play area by a margin of 64, so the camera stops at 640 - 64 =
    // 576. With the walls kept, or without widescreen, it goes on to 640.
    EXPECT_EQ(rig.Word(0xFF8290), std::string(features) == "widescreen" ? 576 : 640) << features;
  }
}

TEST(TrainingRestart, ASnapshotThatDoesNotLoadLeavesTheBoardAndIsDropped) {
  Features("training_mode");
  FreshSession();
  Rig rig;
  Round(rig);
  Frame(rig);
  std::vector<uint8_t> bytes;
  Archive save{&bytes, 0, 1, 1};
  TrainingState(save);
  // The kept round has to be well over 100 bytes long, or the cut below would not damage it.
  ASSERT_GT(SnapshotLength(bytes), 1000u);
  // the same section with the kept round cut to its first 100 bytes
  const size_t at = SnapshotAt(bytes);
  std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + long(at));
  const uint64_t cut = 100;
  const uint8_t* length = reinterpret_cast<const uint8_t*>(&cut);
  damaged.insert(damaged.end(), length, length + 8);
  damaged.insert(damaged.end(), bytes.begin() + long(at) + 8, bytes.begin() + long(at) + 8 + 100);
  // Whatever followed the kept round is added unchanged, so the section around the damaged part
  // still reads correctly to its end.
  damaged.insert(damaged.end(), bytes.begin() + long(at + 8 + SnapshotLength(bytes)), bytes.end());
  Archive load{&damaged, 0, 0, 1};
  TrainingState(load);
  // Loading the section takes the kept round as plain bytes and does not look inside. The damage
  // only comes out when a restart unpacks it.
  ASSERT_TRUE(load.ok);
  EXPECT_EQ(load.pos, damaged.size());

  rig.PutWord(kPlayer1 + 0x10, 1234);
  // A processor register is marked along with the RAM, so a restart that stopped halfway would
  // show in either.
  rig.machine.m68k.d[3] = 0x5555;
  const std::vector<uint8_t> ram = rig.machine.work_ram, video = rig.machine.video_ram;
  RestartTraining(rig.machine);
  EXPECT_EQ(rig.machine.work_ram, ram);
  EXPECT_EQ(rig.machine.video_ram, video);
  EXPECT_EQ(rig.machine.m68k.d[3], 0x5555u);
  std::vector<uint8_t> after;
  Archive again{&after, 0, 1, 1};
  TrainingState(again);
  // The bad round is gone after one failed try, so the next save writes a length of 0.
  EXPECT_EQ(SnapshotLength(after), 0u);
}

TEST(TrainingState, SavedAndLoadedInOrder) {
  Features("training_mode");
  FreshSession();
  Rig rig;
  Round(rig);
  Frame(rig);
  // A second frame with player 2 holding left, then a hit and a recording, put something other
  // than defaults into the section.
  Frame(rig, 0, kLeft);
  TrainingHit(1, 12, 3);
  fight::TheDummy().slots[2] = {kLightPunch};
  std::vector<uint8_t> bytes;
  Archive save{&bytes, 0, 1, 1};
  TrainingState(save);
  // The tag is stored lowest byte first. The top byte is widened before its shift, as 24 places
  // could run into the sign of an int.
  EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24, MakeTag("TRAN"));
  EXPECT_EQ(bytes[4], 1);  // fight on

  // a fresh session, then the section back: the same section again
  RestartTraining(rig.machine);
  // The live session is changed before the load, so equal bytes afterwards can only have come from
  // the saved section.
  fight::TheDummy() = fight::Dummy{};
  fight::TheCombos().Reset();
  Archive load{&bytes, 0, 0, 1};
  TrainingState(load);
  ASSERT_TRUE(load.ok);
  EXPECT_EQ(load.pos, bytes.size());
  std::vector<uint8_t> again;
  Archive resave{&again, 0, 1, 1};
  TrainingState(resave);
  EXPECT_EQ(again, bytes);
  // The last combo is the sum of the hit's two amounts, 12 + 3.
  EXPECT_EQ(fight::TheCombos().records[1].last, 15);
  EXPECT_EQ(fight::TheDummy().slots[2], std::vector<uint16_t>{kLightPunch});
}

TEST(TrainingState, RefusesOtherTagsAndShortBodies) {
  Features("training_mode");
  FreshSession();
  Rig rig;
  Round(rig);
  Frame(rig);
  std::vector<uint8_t> good;
  Archive save{&good, 0, 1, 1};
  TrainingState(save);
  struct Case {
    const char* what;
    size_t keep;   // bytes kept
    size_t flip;   // a byte changed; beyond the bytes: none
  };
  // Each size cuts the section inside a different part. The first 121 bytes are of fixed length,
  // so 131 bytes end within the dummy's section. The frame data fills the last 4 + 228 bytes.
  const Case cases[] = {
      {"another tag", good.size(), 0},
      {"only the tag", 4, good.size()},
      {"cut in the combo records", 4 + 1 + 20, good.size()},
      {"cut in the dummy", 4 + 1 + 32 + 84 + 10, good.size()},
      {"cut in the kept round", SnapshotAt(good) + 50, good.size()},
      {"cut before the frame data", good.size() - 4 - 228 - 1, good.size()},
      {"cut in the frame data", good.size() - 3, good.size()},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(good.begin(), good.begin() + long(c.keep));
    if (c.flip < bytes.size()) bytes[c.flip] ^= 0x20;
    // The mark is set again for each case, because an earlier one may have read combo records
    // before it failed.
    fight::TheCombos().records[0].best = 77;
    Archive load{&bytes, 0, 0, 1};
    TrainingState(load);
    EXPECT_FALSE(load.ok) << c.what;
    // Longer cuts may already have filled the records when the load fails, so the mark is only
    // asked for where the bytes end before them.
    if (c.keep <= 4 + 1) {
      EXPECT_EQ(fight::TheCombos().records[0].best, 77) << c.what;
    }
  }
}

TEST(ChooseStage, TheWantedFightAndTrainingsStage) {
  Features("training_mode,training_stage=5");
  Rig rig;
  struct Case {
    const char* what;
    WantedFight wanted;
    const char* features;
    uint8_t stage_screen;
    bool chosen;
    uint16_t stage_word;
  };
  // The wanted fight lists the stage, the two characters, then the two colours, with 0 for no
  // stage and -1 for no character or colour. The stage word is twice the number less one: stage 5
  // gives 8, stage 12 gives 22. 0xEEEE is the filler put in beforehand, so it means nothing was
  // written.
  const Case cases[] = {
      {"training's stage", {0, -1, -1, -1, -1}, "training_mode,training_stage=5", 3, true, 8},
      {"the game's choice", {0, -1, -1, -1, -1}, "training_mode,training_stage=0", 3, false, 0xEEEE},
      {"a choice above them", {0, -1, -1, -1, -1}, "training_mode,training_stage=13", 3, false, 0xEEEE},
      {"a choice below them", {0, -1, -1, -1, -1}, "training_mode,training_stage=-1", 3, false, 0xEEEE},
      {"not in training", {0, -1, -1, -1, -1}, "training_stage=5", 3, false, 0xEEEE},
      {"the wanted stage first", {12, -1, -1, -1, -1}, "training_stage=5", 3, true, 22},
      {"not while the stage is not chosen", {12, -1, -1, -1, -1}, "", 0, false, 0xEEEE},
  };
  for (const Case& c : cases) {
    Features(c.features);
    *Wanted() = c.wanted;
    rig.Clear();
    rig.PutWord(0xFF8100, 0xEEEE);
    rig.PutByte(0xFF80AC, c.stage_screen);
    // A return address is laid on top of the stack for the hook to return to when it takes over
    // the routine.
    rig.PutLong(rig.cpu().a[7], 0x123456);
    const uint64_t cycles = rig.cpu().cycles;
    EXPECT_EQ(RunHook(rig.cpu(), 0xAE7C), c.chosen) << c.what;
    EXPECT_EQ(rig.Word(0xFF8100), c.stage_word) << c.what;
    if (c.chosen) {
      // A hook that chose the stage leaves as the 68000's RTS would: it takes the address off the
      // stack, moves the stack pointer by 4 and counts 16 cycles.
      EXPECT_EQ(rig.cpu().pc, 0x123456u) << c.what;
      EXPECT_EQ(rig.cpu().a[7], testing::kRigStack + 4) << c.what;
      EXPECT_EQ(rig.cpu().cycles, cycles + 16) << c.what;
    }
  }
  *Wanted() = WantedFight{};
}

TEST(ChooseStage, CharactersAndColoursWithTheSecondColourOfAPair) {
  Features("");
  Rig rig;
  *Wanted() = {0, 3, 3, 4, 4};
  // No stage is wanted, so the hook answers false and the game's own routine still runs, yet the
  // characters and colours are written.
  EXPECT_FALSE(RunHook(rig.cpu(), 0xAE7C));
  // Each player's character goes into two bytes, at +0x382 and +0x3E0 of the player's block, and
  // the colour at +0x3AE.
  for (uint32_t at : {0xFF8782u, 0xFF87E0u, 0xFF8B82u, 0xFF8BE0u}) EXPECT_EQ(rig.Byte(at), 3);
  EXPECT_EQ(rig.Byte(0xFF87AE), 4);
  EXPECT_EQ(rig.Byte(0xFF8BAE), 5);  // the same character and colour: the other of the pair
  *Wanted() = {0, 3, 2, 4, 4};
  EXPECT_FALSE(RunHook(rig.cpu(), 0xAE7C));
  // The characters now differ, so both may wear colour 4 and nothing is moved to the other of the
  // pair.
  EXPECT_EQ(rig.Byte(0xFF8BAE), 4);
  // no characters wanted: the bytes stay
  rig.PutByte(0xFF8782, 9);
  *Wanted() = {0, -1, -1, -1, 6};
  EXPECT_FALSE(RunHook(rig.cpu(), 0xAE7C));
  EXPECT_EQ(rig.Byte(0xFF8782), 9);
  EXPECT_EQ(rig.Byte(0xFF8BAE), 6);
  *Wanted() = WantedFight{};
}

TEST(TrainingRegistration, RowsInOrderWithTheirKeys) {
  Features("");
  const Game& game = *TheGame();
  std::vector<std::string> keys;
  // The rows are gathered in the order they were registered, so a row that moved fails the test
  // just as a missing one does.
  for (const Feature& feature : game.features)
    if (std::string(feature.page) == "Training mode" || std::string(feature.page) == "Dummy") keys.push_back(feature.name);
  const std::vector<std::string> expected{
      "restart_at",   "training_stage", "training_mode",    "damage_readout",     "input_display",
      "hit_boxes",    "frame_data",     "frame_log",        "frame_meter",        "health_refill",
      "dummy_stand",  "dummy_crouch",   "dummy_jump",       "dummy_record",       "dummy_replay",
      "dummy_replay_any", "dummy_slot", "dummy_guard",      "dummy_guard_action", "dummy_reversal",
      "dummy_reversal_random", "dummy_tech", "dummy_getup"};
  EXPECT_EQ(keys, expected);
  auto flags = [&game](const char* key) {
    for (const Feature& feature : game.features)
      if (std::string(feature.name) == key) return feature.flags;
    // An unknown key gives a value that no row is expected to have, so a renamed row fails instead
    // of passing as 0.
    return 0xFFFFFFFFu;
  };
  EXPECT_EQ(flags("training_mode"), 0x8u);
  EXPECT_EQ(flags("hit_boxes"), 0x20u);
  EXPECT_EQ(flags("restart_at"), 0u);
  EXPECT_EQ(flags("dummy_stand"), 0x24u);
  EXPECT_EQ(flags("dummy_replay_any"), 0x24u);
  EXPECT_EQ(flags("dummy_slot"), 0x20u);
  EXPECT_EQ(flags("dummy_getup"), 0x20u);
  std::vector<std::pair<std::string, int>> commands;
  for (const Command& command : game.commands) {
    const std::string key = command.name;
    // rfind with position 0 only matches at the start, so this picks the names that begin with the
    // prefix.
    if (key.rfind("training_", 0) == 0) commands.push_back({key, command.key});
  }
  EXPECT_EQ(commands, (std::vector<std::pair<std::string, int>>{{"training_start", 0}, {"training_restart", 1}}));
  // This is the address at which the stage tests above run the hook.
  EXPECT_TRUE(HasHook(0xAE7C));
  EXPECT_STREQ(game.pages[0].title, "Alternative modes");
  EXPECT_EQ(game.pages[0].pinned, 1);
  EXPECT_STREQ(game.pages[2].parent, "Training mode");
}

TEST(TrainingMode, NoClockAndNoKnockOutOnlyInASession) {
  Features("");
  // The answer follows the feature alone, so no board and no StartTraining are needed here.
  EXPECT_FALSE(TrainingMode());
  Features("training_mode");
  EXPECT_TRUE(TrainingMode());
}

}  // namespace
}  // namespace kbx2recomp::session
