// The training dummy on hand-built views of a fight: recordings and their
// replay, guarding, answers, get-ups, its lines and its saved section.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/dummy.h"
#include "game/frame_data.h"
#include "recomp/game.h"
#include "tests/game/training_fixture.h"

namespace kbx2recomp::fight {
namespace {

using testing::Features;

// The low ten bits hold the stick and the buttons, which the dummy may replace. Start and coin lie
// above them, so the mask 0x3FF in the replay test cuts them off. The buttons 0x80, 0x100 and
// 0x200 appear below as plain numbers.
constexpr uint16_t kRight = 0x1, kLeft = 0x2, kDown = 0x4, kUp = 0x8;
constexpr uint16_t kLightPunch = 0x10, kMediumPunch = 0x20, kHardPunch = 0x40;
constexpr uint16_t kStart = 0x400, kCoin = 0x800;

// The view starts zeroed, so by default no attack is in range and no knock-down is told; each test
// sets just the fields it is about.
DummyView Fight(uint8_t code = kFree, bool right = true) {
  DummyView view{};
  view.fighting = 1;
  view.code = code;
  view.right = right;
  // Far above the 90 frames at which dummy_guard=2 stops guarding, so a plain view does not count
  // as shortly after a hit.
  view.since_hit = 0x100000;
  return view;
}

// player 2's word after one frame with these words and view
uint16_t Step(Dummy& dummy, uint16_t player1, uint16_t player2, const DummyView& view) {
  // BeforeFrame changes both words in place. Here they are copies and player 1's is dropped, so a
  // test that checks player 1's word has to call BeforeFrame itself.
  dummy.BeforeFrame(player1, player2, view);
  return player2;
}

// Gives the text of the first line, or an empty string when the dummy adds none, and checks the
// line's place on the way.
std::string Line(const Dummy& dummy) {
  std::vector<HudLine> lines;
  dummy.Hud(lines, 0.17f);
  if (lines.empty()) return "";
  EXPECT_EQ(lines[0].align, 0);
  EXPECT_EQ(lines[0].x, 0.5f);
  return lines[0].text;
}

// Records the words (player 2 on the right or not), then switches to
// replay: what player 2 then does, frame by frame.
void Record(Dummy& dummy, const std::vector<uint16_t>& words, bool right = true) {
  // No dummy_slot is given, so the words go to slot 0. The dummy is left standing afterwards, and
  // the caller turns on the replay it wants.
  Features("training_mode,dummy_record");
  for (uint16_t word : words) {
    uint16_t player1 = word, player2 = 0;
    dummy.BeforeFrame(player1, player2, Fight(kFree, right));
  }
  Features("training_mode,dummy_stand");
  // Without this one frame out of recording, the idle words at both ends would still be in the
  // slot.
  Step(dummy, 0, 0, Fight());  // the edge: the slot is trimmed
}

TEST(Dummy, RecordingKeepsTwentySecondsWhilePlayerOneStillSteers) {
  Dummy dummy;
  Features("training_mode,dummy_record,dummy_slot=1");
  // 100 frames more than a slot holds: the last ones are no longer stored, but player 1 must go on
  // steering player 2 through them.
  for (int k = 0; k < 1300; k++) {
    // The word changes each frame, so a late or repeated one would show. Player 2's own up must
    // vanish while its coin stays.
    uint16_t player1 = uint16_t(kStart | (k % 2 ? kLightPunch : kDown)), player2 = kCoin | kUp;
    dummy.BeforeFrame(player1, player2, Fight());
    ASSERT_EQ(player1, kStart) << k;  // player 1 stands still
    ASSERT_EQ(player2, (kCoin | (k % 2 ? kLightPunch : kDown))) << k;
  }
  // 1200 words at 60 frames a second make the 20.0 s shown below; slot index 1 is shown as 2.
  EXPECT_EQ(dummy.slots[1].size(), 1200u);
  EXPECT_TRUE(dummy.slots[0].empty());
  EXPECT_EQ(Line(dummy), "REC 2  20.0 s");
  // not fighting: nothing is recorded, nothing steered
  uint16_t player1 = kLightPunch, player2 = 0;
  Features("training_mode,dummy_record,dummy_slot=2");
  DummyView outside = Fight();
  outside.fighting = 0;
  dummy.BeforeFrame(player1, player2, outside);
  EXPECT_EQ(player1, kLightPunch);
  EXPECT_EQ(player2, 0);
  EXPECT_TRUE(dummy.slots[2].empty());
}

TEST(Dummy, TrimmedThenReplayedWithAPauseBetweenPlays) {
  Dummy dummy;
  // Two idle words go at the front and two at the back, so 7 become 3. The idle word between right
  // and the punch stays, since it is part of the timing.
  Record(dummy, {0, 0, kRight, 0, kLightPunch, 0, 0});
  ASSERT_EQ(dummy.slots[0], (std::vector<uint16_t>{kRight, 0, kLightPunch}));
  Features("training_mode,dummy_replay");
  std::vector<uint16_t> seen;
  // Frames 0 to 2 are the first play, 3 to 62 the pause of 60 frames, and 63 to 65 the second
  // play.
  for (int k = 0; k < 3 + 60 + 3; k++) seen.push_back(Step(dummy, 0, kStart, Fight()) & 0x3FF);
  const std::vector<uint16_t> play{kRight, 0, kLightPunch};
  EXPECT_EQ(std::vector<uint16_t>(seen.begin(), seen.begin() + 3), play);
  for (int k = 3; k < 63; k++) EXPECT_EQ(seen[size_t(k)], 0) << "paused at frame " << k;
  EXPECT_EQ(std::vector<uint16_t>(seen.begin() + 63, seen.end()), play);
  EXPECT_EQ(Step(dummy, 0, kStart, Fight()) & kStart, kStart);  // start and coin are player 2's own
}

TEST(Dummy, ReplayTurnsWithTheSideButNotAWordOfBothWays) {
  Dummy dummy;
  // Left and right trade places when recorded from the left. Flipping both bits would do for one
  // way alone, 0x1 becoming 0x2, but would turn 0x3, both ways, into 0.
  Record(dummy, {kRight, kLeft | kDown, kLeft | kRight, kUp}, /*right=*/false);
  // stored as seen from the right
  EXPECT_EQ(dummy.slots[0], (std::vector<uint16_t>{kLeft, kRight | kDown, kLeft | kRight, kUp}));
  Features("training_mode,dummy_replay");
  std::vector<uint16_t> from_left, from_right;
  for (int k = 0; k < 4; k++) from_left.push_back(Step(dummy, 0, 0, Fight(kFree, false)));
  // Uses up exactly the pause, so that the next four frames are a whole play again, now turned for
  // the other side.
  for (int k = 0; k < 60; k++) Step(dummy, 0, 0, Fight());
  for (int k = 0; k < 4; k++) from_right.push_back(Step(dummy, 0, 0, Fight(kFree, true)));
  EXPECT_EQ(from_left, (std::vector<uint16_t>{kRight, kLeft | kDown, kLeft | kRight, kUp}));
  EXPECT_EQ(from_right, (std::vector<uint16_t>{kLeft, kRight | kDown, kLeft | kRight, kUp}));
}

TEST(Dummy, NothingRecordedSaysSoAndStandsStill) {
  Dummy dummy;
  // Idle words alone are trimmed to an empty slot, which counts as no recording.
  Record(dummy, {0, 0, 0});
  EXPECT_TRUE(dummy.slots[0].empty());
  Features("training_mode,dummy_replay");
  // Player 2's own down is dropped as well: a replay with nothing to play still holds the
  // controls.
  EXPECT_EQ(Step(dummy, 0, kDown, Fight()), 0);
  EXPECT_EQ(Line(dummy), "nothing recorded");
  Features("training_mode,dummy_replay_any");
  EXPECT_EQ(Step(dummy, 0, kDown, Fight()), 0);
  EXPECT_EQ(Line(dummy), "nothing recorded");
  Features("training_mode");
  Step(dummy, 0, 0, Fight());
  EXPECT_EQ(Line(dummy), "");
}

TEST(Dummy, ReplayAnyDrawsAmongTheSlotsThatHoldARecording) {
  Dummy dummy;
  dummy.slots[0] = {kLightPunch};
  dummy.slots[2] = {kHardPunch};
  Features("training_mode,dummy_replay_any");
  int punches[2] = {0, 0};
  // A play of one word and its pause take 61 frames, so this loop covers 200 plays. An even draw
  // gives each slot about 100, give or take 7, which leaves the bound of 60 far off.
  for (int k = 0; k < 61 * 200; k++) {
    const uint16_t word = Step(dummy, 0, 0, Fight());
    punches[0] += word == kLightPunch;
    punches[1] += word == kHardPunch;
    EXPECT_NE(dummy.replay_slot, 1);
  }
  EXPECT_EQ(punches[0] + punches[1], 200);
  EXPECT_GT(punches[0], 60);
  EXPECT_GT(punches[1], 60);
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // leaves the rest of the text open.
  EXPECT_EQ(Line(dummy).rfind("PLAY ", 0), 0u);
}

TEST(Dummy, StandsCrouchesJumpsOrFollowsItsControls) {
  struct Case {
    const char* features;
    uint16_t bits;
  };
  const Case cases[] = {
      {"training_mode,dummy_stand", 0},
      {"training_mode,dummy_crouch", kDown},
      {"training_mode,dummy_jump", kUp},
      {"training_mode", kLeft | kMediumPunch},
      {"", kLeft | kMediumPunch},  // no session: the dummy's features read 0
  };
  for (const Case& c : cases) {
    Dummy dummy;
    Features(c.features);
    // Player 1's right is there to show up if its word leaked into player 2's. The coin must pass
    // in each case, whatever the stick does.
    EXPECT_EQ(Step(dummy, kRight, kCoin | kLeft | kMediumPunch, Fight()), kCoin | c.bits) << c.features;
  }
}

TEST(Dummy, GuardsAsTheAttackNeedsAndWhenAsked) {
  DummyView attack = Fight();
  attack.attack_in_range = 1;
  DummyView standing = attack;
  standing.guard_standing = 1;
  // 89 and 90 are the two sides of the limit: dummy_guard=2 still guards at 89 frames since the
  // hit and no longer at 90.
  DummyView after_hit = attack;
  after_hit.since_hit = 89;
  DummyView long_after = attack;
  long_after.since_hit = 90;
  DummyView far = Fight();
  struct Case {
    const char* features;
    DummyView view;
    uint16_t bits;
  };
  // Player 2 stands on the right here, so right is away from player 1. Down is added unless the
  // view asks for a standing guard.
  const Case cases[] = {
      {"training_mode,dummy_stand,dummy_guard=1", attack, kRight | kDown},  // low, away from player 1
      {"training_mode,dummy_stand,dummy_guard=1", standing, kRight},
      {"training_mode,dummy_stand,dummy_guard=2", after_hit, kRight | kDown},
      {"training_mode,dummy_stand,dummy_guard=2", long_after, 0},
      {"training_mode,dummy_stand,dummy_guard=1", far, 0},
      {"training_mode,dummy_stand,dummy_guard=0", attack, 0},
      {"training_mode,dummy_stand,dummy_guard=7", attack, 0},  // outside the choices: off
      {"training_mode,dummy_stand,dummy_guard=-1", attack, 0},
      {"training_mode,dummy_stand,dummy_guard=1", Fight(kGuardReeling), kRight | kDown},  // still in guard stun
  };
  for (const Case& c : cases) {
    Dummy dummy;
    Features(c.features);
    EXPECT_EQ(Step(dummy, 0, 0, c.view), c.bits) << c.features << ", since hit " << c.view.since_hit;
  }
  // player 2 on the left holds left
  Dummy dummy;
  Features("training_mode,dummy_stand,dummy_guard=1");
  DummyView left = attack;
  left.right = 0;
  EXPECT_EQ(Step(dummy, 0, 0, left), kLeft | kDown);
}

TEST(Dummy, AnOldDecisionDoesNotHoldBackOnceNothingIsInRange) {
  Dummy dummy;
  Features("training_mode,dummy_stand,dummy_guard=1");
  DummyView attack = Fight();
  attack.attack_in_range = 1;
  EXPECT_EQ(Step(dummy, 0, 0, attack), kRight | kDown);
  // The decision must be cleared here as well as ignored, or the next attack would be met with the
  // old one.
  EXPECT_EQ(Step(dummy, 0, 0, Fight()), 0);
  EXPECT_EQ(dummy.guard_decided, 0);
}

TEST(Dummy, GuardsAtRandomAboutOneAttackInTwo) {
  Dummy dummy;
  Features("training_mode,dummy_stand,dummy_guard=3");
  DummyView attack = Fight();
  attack.attack_in_range = 1;
  int guarded = 0;
  for (int k = 0; k < 400; k++) {
    // one decision an attack, kept while it is in range
    const uint16_t first = Step(dummy, 0, 0, attack);
    EXPECT_EQ(Step(dummy, 0, 0, attack), first);
    guarded += first != 0;
    // A frame with nothing in range ends the decision. Without it all 400 passes would share the
    // first draw.
    Step(dummy, 0, 0, Fight());
  }
  // For an even draw over 400 passes the spread is about 10 around 200, so these bounds lie five
  // times that away.
  EXPECT_GT(guarded, 150);
  EXPECT_LT(guarded, 250);
}

TEST(Dummy, PushesAwayWithAnotherButtonEveryOtherFrameOfGuardStun) {
  Dummy dummy;
  Features("training_mode,dummy_stand,dummy_guard=1,dummy_guard_action=1");
  const uint16_t buttons[12] = {kLightPunch, 0, kMediumPunch, 0, kHardPunch, 0, 0x80, 0, 0x100, 0, 0x200, 0};
  // The count starts at 1, so the first frame presses nothing, frame 2 the medium punch and frame
  // 4 the hard one. Frame 12 wraps to the light punch and frame 14 to the medium one again.
  for (int count = 1; count <= 14; count++) {
    DummyView view = Fight(kGuardReeling);
    view.guard_standing = 1;
    EXPECT_EQ(Step(dummy, 0, 0, view), kRight | buttons[count % 12]) << "frame " << count;
  }
}

TEST(Dummy, GuardCancelsPunchAndKick) {
  for (int action : {2, 3}) {
    Dummy dummy;
    Features("training_mode,dummy_guard=1,dummy_guard_action=" + std::to_string(action));
    const uint16_t button = action == 2 ? kMediumPunch : 0x100;
    const uint16_t both = uint16_t(kDown | kLeft | button);
    // Toward player 1, down for two frames, then both with the button for two, two frames of
    // nothing, and the motion starts over on frame 8. It takes the place of the guard's own stick,
    // so right does not appear.
    const uint16_t expected[8] = {kLeft, kDown, kDown, both, both, 0, 0, kLeft};
    for (int count = 1; count <= 8; count++)
      EXPECT_EQ(Step(dummy, 0, 0, Fight(kGuardReeling)), expected[count - 1]) << action << " frame " << count;
  }
}

TEST(Dummy, AnswersAfterGuardingOnTheFirstFreeFrame) {
  Dummy dummy;
  dummy.slots[0] = {kHardPunch, kHardPunch | kRight};
  Features("training_mode,dummy_stand,dummy_reversal=1");
  for (int k = 0; k < 5; k++) EXPECT_EQ(Step(dummy, 0, 0, Fight(kGuardReeling)), 0);
  // The first word plays on the very frame the stun ends, and the second follows although the
  // dummy is by then in its startup.
  EXPECT_EQ(Step(dummy, 0, 0, Fight(kFree)), kHardPunch);
  EXPECT_EQ(Step(dummy, 0, 0, Fight(kStartup)), kHardPunch | kRight);
  EXPECT_EQ(Step(dummy, 0, 0, Fight(kActive)), 0);  // played once
  // after being hit: only with bit 1 of the choice
  for (int k = 0; k < 5; k++) Step(dummy, 0, 0, Fight(kReeling));
  // The choice 1 has only bit 0 set, for stun from guarding. With 3 both bits are set, and kOther
  // then leads to an answer too.
  EXPECT_EQ(Step(dummy, 0, 0, Fight(kFree)), 0);
  Features("training_mode,dummy_stand,dummy_reversal=3");
  for (int k = 0; k < 5; k++) Step(dummy, 0, 0, Fight(kOther));
  EXPECT_EQ(Step(dummy, 0, 0, Fight(kFree)), kHardPunch);
}

TEST(Dummy, AnswersNowAndThenAboutOneStunInTwo) {
  Dummy dummy;
  dummy.slots[1] = {kHardPunch};
  Features("training_mode,dummy_stand,dummy_reversal=2,dummy_reversal_random");
  int answers = 0;
  for (int k = 0; k < 400; k++) {
    Step(dummy, 0, 0, Fight(kReeling));
    answers += Step(dummy, 0, 0, Fight(kFree)) == kHardPunch;  // from the one slot holding a recording
    Step(dummy, 0, 0, Fight(kFree));
  }
  EXPECT_GT(answers, 150);
  EXPECT_LT(answers, 250);
}

TEST(Dummy, GetsUpFromTheThirtyFifthFrameOfAKnockDown) {
  for (int getup : {1, 2}) {
    Dummy dummy;
    Features("training_mode,dummy_stand,dummy_getup=" + std::to_string(getup));
    for (int count = 1; count <= 40; count++) {
      const uint16_t bits = Step(dummy, 0, 0, Fight(kReeling));
      const uint16_t stick = getup == 1 ? kLeft : kRight;
      // Bit 1 of the count presses the punch for two frames and releases it for two: 35 (binary
      // 100011) has it, 36 and 37 do not, 38 and 39 do.
      const uint16_t expected = count <= 34 ? 0 : uint16_t(stick | (count & 2 ? kLightPunch : 0));
      EXPECT_EQ(bits, expected) << "get-up " << getup << ", frame " << count;
    }
  }
  // told by the view instead
  Dummy dummy;
  Features("training_mode,dummy_stand,dummy_getup=2");
  DummyView view = Fight(kFree);
  // When the view tells of knock-downs itself, its word is taken at once, even in a free state,
  // and no 35 frames are counted.
  view.knock_down_given = 1;
  view.knocked_down = 1;
  EXPECT_EQ(Step(dummy, 0, 0, view), kRight);
}

TEST(Dummy, SoftensThrowsAlwaysOrAtRandom) {
  Dummy dummy;
  Features("training_mode,dummy_stand,dummy_tech=1");
  // The punches come only on the throw's first frame; after that just the stick is held.
  EXPECT_EQ(Step(dummy, 0, 0, Fight(kOther)), kRight | kMediumPunch | kHardPunch);
  EXPECT_EQ(Step(dummy, 0, 0, Fight(kOther)), kRight);
  Features("training_mode,dummy_stand,dummy_tech=2");
  int softened = 0;
  for (int k = 0; k < 400; k++) {
    softened += Step(dummy, 0, 0, Fight(kOther)) != 0;  // drawn on the throw's first frame
    // The free frame ends the throw, so that the next pass draws anew.
    Step(dummy, 0, 0, Fight(kFree));
  }
  EXPECT_GT(softened, 150);
  EXPECT_LT(softened, 250);
}

// what player 2 does over a stretch of random guards, answers and get-ups
std::vector<uint16_t> Draws(Dummy& dummy) {
  std::vector<uint16_t> seen;
  DummyView attack = Fight();
  attack.attack_in_range = 1;
  for (int k = 0; k < 50; k++) {
    seen.push_back(Step(dummy, 0, 0, attack));
    seen.push_back(Step(dummy, 0, 0, Fight(k % 3 ? kGuardReeling : kReeling)));
    seen.push_back(Step(dummy, 0, 0, Fight()));
  }
  // An unbroken stretch longer than 34 frames, so that the get-up is reached too; the single stun
  // frames above never get there.
  for (int k = 0; k < 40; k++) seen.push_back(Step(dummy, 0, 0, Fight(kReeling)));
  return seen;
}

TEST(Dummy, AReloadedStateRepeatsTheDraws) {
  Dummy dummy;
  dummy.slots[0] = {kLightPunch};
  dummy.slots[2] = {kHardPunch, kMediumPunch};
  Features(
      "training_mode,dummy_stand,dummy_guard=3,dummy_guard_action=4,dummy_reversal=3,dummy_reversal_random,"
      "dummy_getup=3");
  // Moves the dummy away from its fresh state before saving, so that a new one can only match
  // through what it loads.
  Draws(dummy);
  std::vector<uint8_t> bytes;
  Archive save{&bytes, 0, 1, 1};
  dummy.Serialize(save);
  // Drawn after the save, because drawing moves the state on; both dummies have to start from the
  // saved point.
  const std::vector<uint16_t> first = Draws(dummy);
  Dummy again;
  Archive load{&bytes, 0, 0, 1};
  again.Serialize(load);
  ASSERT_TRUE(load.ok);
  // The load must use up exactly what the save wrote.
  EXPECT_EQ(load.pos, bytes.size());
  EXPECT_EQ(Draws(again), first);
}

TEST(Dummy, SectionRefusesOtherSlotsShortBodiesAndOtherTags) {
  Dummy dummy;
  dummy.slots[1] = {1, 2, 3};
  dummy.replay_slot = 1;
  std::vector<uint8_t> good;
  Archive save{&good, 0, 1, 1};
  dummy.Serialize(save);
  // 4 bytes of tag, 48 of fixed fields, an 8-byte count for each of the three slots and 2 bytes
  // for each of the three words: 82 in all.
  ASSERT_EQ(good.size(), 4u + 48 + 3 * 8 + 3 * 2);

  auto load = [](std::vector<uint8_t> bytes, Dummy& into) {
    Archive archive{&bytes, 0, 0, 1};
    into.Serialize(archive);
    return archive.ok != 0;
  };
  {
    Dummy into;
    // A leftover word that a good load has to clear, since slot 2 was saved empty.
    into.slots[2] = {7};
    EXPECT_TRUE(load(good, into));
    EXPECT_EQ(into.slots[1], (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(into.replay_slot, 1);
    EXPECT_TRUE(into.slots[2].empty());
  }
  std::vector<uint8_t> bytes;
  struct Damage {
    const char* what;
    size_t at;
    int32_t value;
  };
  // Slots run from 0 to 2, so 3 and -1 are the nearest values outside. The offsets count from the
  // start of the section, past the 4 bytes of tag.
  const Damage damages[] = {
      {"record slot 3", 4 + 12, 3},
      {"record slot -1", 4 + 12, -1},
      {"replay slot 3", 4 + 16, 3},
      {"replay slot of a large number", 4 + 16, 0x40000000},
  };
  for (const Damage& d : damages) {
    bytes = good;
    std::memcpy(&bytes[d.at], &d.value, 4);
    Dummy into;
    into.slots[2] = {7};
    // Marks that must survive: a refused section may not change the fixed fields or the slots
    // halfway.
    into.pause = 5;
    EXPECT_FALSE(load(bytes, into)) << d.what;
    EXPECT_EQ(into.pause, 5) << d.what;
    EXPECT_EQ(into.replay_slot, 0) << d.what;
    EXPECT_EQ(into.slots[2], std::vector<uint16_t>{7}) << d.what;
  }
  // a slot's count beyond what is left leaves that slot as it was
  bytes = good;
  const uint64_t too_many = 8;  // 7 words' bytes follow the count
  // Offset 60 is slot 1's count, after the tag, the fixed fields and slot 0's count. Behind it are
  // 82 - 68 = 14 bytes, and 8 words would need 16.
  std::memcpy(&bytes[4 + 48 + 8], &too_many, 8);
  Dummy into;
  into.slots[1] = {9};
  EXPECT_FALSE(load(bytes, into));
  EXPECT_EQ(into.slots[1], std::vector<uint16_t>{9});
  bytes = good;
  // One changed bit in the tag is enough for the section to be refused.
  bytes[0] ^= 1;
  EXPECT_FALSE(load(bytes, into));
}

}  // namespace
}  // namespace kbx2recomp::fight
