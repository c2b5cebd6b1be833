// Frame data driven by step views: a move's results, freeze steps, the
// advantage, the meter and its idle rule, the HUD's places, the saved body.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/frame_data.h"

namespace kbx2recomp::fight {
namespace {

// One character a step:
//   '.' free   's' in a move, no attack box   'a' attack box out
//   'f' 's' on a freeze step   'F' 'a' on a freeze step
//   'r' reeling   'o' another state   'j' in the air   'J' an air attack, 'K' its box out
StepView View(char c) {
  // All zeros is a player who is busy on the ground with no attack box, which is what 's' means.
  // So 's', like a character not listed, needs no case of its own.
  StepView v{};
  switch (c) {
    case '.': v.idle = 1; break;
    case 'a': v.active = 1; break;
    case 'f': v.freeze = 1; break;
    case 'F': v.freeze = 1, v.active = 1; break;
    case 'r': v.state = 1; break;
    case 'o': v.state = 2; break;
    case 'j': v.air = 1; break;
    case 'J': v.air = 1, v.air_attack = 1; break;
    case 'K': v.air = 1, v.air_attack = 1, v.active = 1; break;
    default: break;
  }
  return v;
}

// Runs both players' scripts a step at a time (a missing step is free) and
// gives each player's codes as digits; every code must be what Classify said.
struct Script {
  Frames frames;
  std::string codes[2];

  // Reset leaves advantage.attacker at -1, nobody, which the tests below rely on to tell that no
  // advantage was worked out.
  Script() { frames.Reset(); }

  // Can be called again on the same Script: the frames carry on from the last step and the new
  // digits are added to codes, so a test can report a contact between two calls.
  void Steps(const std::string& one, const std::string& two = "") {
    const size_t length = std::max(one.size(), two.size());
    for (size_t k = 0; k < length; k++) {
      for (int player = 0; player < 2; player++) {
        const std::string& script = player == 0 ? one : two;
        // The shorter script is padded with free steps, so both players step in each pass, player
        // 1 first, and stay on the same step.
        const StepView view = View(k < script.size() ? script[k] : '.');
        // Asked before Step, because the answer depends on the steps already taken: 's' is 1
        // before an attack box has been out and 3 after it.
        const uint8_t expected = frames.Classify(player, view);
        frames.Step(player, view);
        EXPECT_EQ(frames.players[player].code, expected) << "player " << player << " step " << frames.step;
        codes[player] += char('0' + frames.players[player].code);
      }
    }
  }
};

// When startup is -1 the test checks only that result_step is still 0; active and recovery are
// then not looked at.
struct MoveCase {
  const char* name;
  const char* script;
  const char* codes;
  int startup, active, recovery;  // -1: no result
};

TEST(FrameData, MovesTakeTheirResults) {
  // Start-up counts the first step with the box out: "ssaa." gives 3, not 2. In "saFFas." the code
  // stays 2 through both freeze steps, but active counts only the two 'a' steps.
  const MoveCase cases[] = {
      {"a feint takes no result and shows 1 until free", "ssss..", "111100", -1, 0, 0},
      {"a one-step attack at step 1", "a.", "20", 1, 1, 0},
      {"last active step last: recovery 0", "ssaa.", "11220", 3, 2, 0},
      {"start-up, active, recovery", "ssaass..", "11223300", 3, 2, 2},
      {"a freeze step holds the code uncounted", "sFas.", "12230", 2, 1, 1},
      {"two freeze steps hold two", "saFFas.", "1222230", 2, 2, 1},
      {"the same without freezes counts every step", "saaaas.", "1222230", 2, 4, 1},
      {"a held step keeps start-up", "sfss.", "11110", -1, 0, 0},
      {"a jump without attack is in the air", "jjj.", "6660", -1, 0, 0},
      {"an air attack is a move", "JKKj.", "12230", 2, 2, 1},
      {"reeling and other states end a move", "saro.", "12470", -1, 0, 0},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Script run;
    run.Steps(c.script);
    EXPECT_EQ(run.codes[0], c.codes);
    const FramesBody::Player& p = run.frames.players[0];
    if (c.startup < 0) {
      EXPECT_EQ(p.result_step, 0u);
      continue;
    }
    EXPECT_EQ(p.startup, c.startup);
    EXPECT_EQ(p.active, c.active);
    EXPECT_EQ(p.recovery, c.recovery);
    // Steps count from 1, so the place of the first '.' plus 1 is the step on which the player
    // came free and the result was taken: 2 for "a.".
    EXPECT_EQ(p.result_step, std::string(c.script).find('.') + 1);
  }
}

TEST(FrameData, ReelingShowsWhetherTheHitWasGuarded) {
  Script run;
  // The contact comes before the reeling steps, since it decides their code: 5 after a guarded
  // one, 4 after a hit. The second contact replaces the first, so the next reel adds "40" to the
  // digits.
  run.frames.Contact(1, true);
  run.Steps("", "rr.");
  EXPECT_EQ(run.codes[1], "550");
  run.frames.Contact(1, false);
  run.Steps("", "r.");
  EXPECT_EQ(run.codes[1], "55040");
}

// player 1 attacks and player 2 reels from the second step; player 2 is
// free at step `stunned`, player 1 at step `recovered`
Script Exchange(int recovered, int stunned, bool guarded) {
  Script run;
  // Steps 1 and 2 are "sa", and the filler takes steps 3 to recovered - 1: for 97 that is 94
  // steps, free at 97. Needs recovered of at least 3 and stunned of at least 2, or the count goes
  // negative.
  std::string one = "sa" + std::string(recovered - 3, 's') + ".";
  run.Steps(one.substr(0, 1), "");
  // Reported between the attacker's first step and the second, where player 2 starts to reel. Its
  // string therefore holds stunned - 2 reeling steps: 98 for 100, which are steps 2 to 99.
  run.frames.Contact(1, guarded);
  run.Steps(one.substr(1), std::string(stunned - 2, 'r') + ".");
  // Further free steps for both must not move free_step or the advantage, which the caller
  // compares with the exact steps.
  run.Steps("..........");
  return run;
}

struct AdvantageCase {
  int recovered, stunned;
  bool guarded;
  const char* line;
};

TEST(FrameData, AdvantageWhenBothAreFree) {
  // The advantage is the defender's free step less the attacker's: 100 - 97 is +3 and 100 - 104 is
  // -4. A draw is written with a plus sign.
  const AdvantageCase cases[] = {
      {97, 100, false, "+3 on hit"},
      {104, 100, false, "-4 on hit"},
      {50, 50, true, "+0 on guard"},
  };
  for (const AdvantageCase& c : cases) {
    SCOPED_TRACE(c.line);
    Script run = Exchange(c.recovered, c.stunned, c.guarded);
    EXPECT_EQ(run.frames.players[0].free_step, uint32_t(c.recovered));
    EXPECT_EQ(run.frames.players[1].free_step, uint32_t(c.stunned));
    EXPECT_EQ(run.frames.advantage.attacker, 0);
    // The advantage is known only once the later of the two is free.
    EXPECT_EQ(run.frames.advantage.step, uint32_t(std::max(c.recovered, c.stunned)));
    std::vector<HudLine> lines;
    std::vector<HudBox> boxes;
    // The first flag asks for the text lines, the second for the meter's boxes. 0.72 is the height
    // of the first line.
    run.frames.Hud(true, false, lines, boxes, 193, 0.72f, 384, 0);
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, c.line);
    EXPECT_EQ(lines[0].align, -1);
    EXPECT_FLOAT_EQ(lines[0].x, 0.03f);
    EXPECT_FLOAT_EQ(lines[0].y, 0.72f);
  }
}

TEST(FrameData, HitAgainBeforeTheAttackerIsFreeGivesNoAdvantage) {
  Script run;
  run.Steps("s");
  run.frames.Contact(1, false);
  // player 2 is free at step 4 while player 1 is still busy, then reels again
  run.Steps("ssssssss", "rr.r");
  // The second reel, at step 5, drops the exchange. Player 2 is free again from step 6, so if it
  // were still pending, the free steps below would settle it.
  EXPECT_EQ(run.frames.pending, 0);
  run.Steps("...");
  EXPECT_EQ(run.frames.advantage.attacker, -1);
}

TEST(FrameData, PlayerTwoAsAttackerShowsOnTheRight) {
  Script run;
  run.Steps("", "s");
  run.frames.Contact(0, false);
  // Player 2 attacks on steps 2 and 3, recovers on 4 and is free at 5; player 1 reels on steps 2
  // to 6 and is free at 7. That makes +2 for player 2.
  run.Steps("rrrrr.", "aas.");
  EXPECT_EQ(run.frames.advantage.attacker, 1);
  EXPECT_EQ(run.frames.advantage.steps, 2);
  std::vector<HudLine> lines;
  std::vector<HudBox> boxes;
  run.frames.Hud(true, false, lines, boxes, 193, 0.72f, 384, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "+2 on hit");
  EXPECT_EQ(lines[1].text, "startup 2  active 2  recovery 1");
  for (const HudLine& line : lines) {
    EXPECT_EQ(line.align, 1);
    EXPECT_FLOAT_EQ(line.x, 0.97f);
  }
  EXPECT_FLOAT_EQ(lines[1].y, 0.72f + 0.065f);
}

TEST(FrameData, ResultsShowFor300Steps) {
  Script run;
  run.Steps("a.");  // the result at step 2
  std::vector<HudLine> lines;
  std::vector<HudBox> boxes;
  // The step is set by hand instead of running 299 free steps. The age is the step less the
  // result's step: 299 still shows, 300 does not.
  run.frames.step = 2 + 299;
  run.frames.Hud(true, false, lines, boxes, 193, 0.72f, 384, 0);
  EXPECT_EQ(lines.size(), 1u);
  lines.clear();
  run.frames.step = 2 + 300;
  run.frames.Hud(true, false, lines, boxes, 193, 0.72f, 384, 0);
  EXPECT_TRUE(lines.empty());
}

TEST(FrameData, MeterKeepsTheLastSixtyCells) {
  Script run;
  // 61 busy steps for 60 cells: the opening 's' has dropped out, so the whole row is active. Cell
  // 0 is the oldest and 59 the newest.
  run.Steps("s" + std::string(60, 'a'));
  EXPECT_EQ(run.frames.cells, 60);
  for (int k = 0; k < 60; k++) EXPECT_EQ(run.frames.meter[0][k], kActive) << k;
  run.Steps("s");
  EXPECT_EQ(run.frames.meter[0][59], kRecovery);
  EXPECT_EQ(run.frames.meter[0][58], kActive);
}

TEST(FrameData, IdleStepsClearTheMeterFromThirty) {
  for (const int idle : {29, 30}) {
    SCOPED_TRACE(idle);
    Script run;
    // Steps with both players free add no cell: 3 busy, 29 idle and 1 busy leave 4 cells. At 30
    // the meter is emptied and the last 's' starts it again with 1. A busy step also sets idle
    // back to 0.
    run.Steps("sss" + std::string(idle, '.') + "s");
    EXPECT_EQ(run.frames.cells, idle < 30 ? 4 : 1);
    EXPECT_EQ(run.frames.idle, 0);
  }
  Script run;
  run.Steps("", "rr");  // a cell when either player is busy
  EXPECT_EQ(run.frames.cells, 2);
  EXPECT_EQ(run.frames.meter[0][0], kFree);
  EXPECT_EQ(run.frames.meter[1][0], kReeling);
}

TEST(FrameData, MeterAndLinesPlacedBySide) {
  for (const int side : {0, 64}) {
    SCOPED_TRACE(side);
    Script run;
    run.Steps("saas", "sss");
    std::vector<HudLine> lines;
    std::vector<HudBox> boxes;
    run.frames.Hud(false, true, lines, boxes, 193, 0.72f, 384, side);
    EXPECT_TRUE(lines.empty());
    // One background, then a box for each of the 4 steps in both rows. Player 2's script is a step
    // short, so its last cell has the colour of a free step.
    ASSERT_EQ(boxes.size(), 1u + 2 * 4);
    const int x0 = side + 12;
    // The background is sized for a full meter, not for the 4 cells in use: 60 cells 6 apart less
    // the last gap is 359, and a border of 2 on each side makes 363. Two rows make 11 + 4 = 15
    // high.
    const HudBox& back = boxes[0];
    EXPECT_EQ(std::vector<int>({back.x, back.y, back.width, back.height, back.red, back.green, back.blue,
                                back.opacity}),
              std::vector<int>({x0 - 2, 191, 363, 15, 10, 12, 18, 200}));
    // player 1's row first, then player 2's
    const int colours[2][4][3] = {{{60, 200, 110}, {240, 60, 60}, {240, 60, 60}, {70, 120, 250}},
                                  {{60, 200, 110}, {60, 200, 110}, {60, 200, 110}, {40, 44, 56}}};
    for (int row = 0; row < 2; row++) {
      for (int k = 0; k < 4; k++) {
        const HudBox& cell = boxes[1 + row * 4 + k];
        EXPECT_EQ(std::vector<int>({cell.x, cell.y, cell.width, cell.height, cell.red, cell.green, cell.blue,
                                    cell.opacity}),
                  std::vector<int>({x0 + 6 * k, 193 + 6 * row, 5, 5, colours[row][k][0], colours[row][k][1],
                                    colours[row][k][2], 255}))
            << "row " << row << " cell " << k;
      }
    }
  }
  Script empty;
  std::vector<HudLine> lines;
  std::vector<HudBox> boxes;
  empty.frames.Hud(true, true, lines, boxes, 193, 0.72f, 384, 0);
  EXPECT_TRUE(lines.empty() && boxes.empty());
}

TEST(FrameData, PrintsWhenTheVariableIsSetEvenEmpty) {
  // RegisterFrames reads the variable, so it must be set first; it is removed straight after so
  // that it does not reach other tests.
  ASSERT_EQ(setenv("MTOV_FRAMES", "", 1), 0);
  RegisterFrames();
  unsetenv("MTOV_FRAMES");
  EXPECT_EQ(TheFrames().print, 1);
  Script run;
  run.frames.print = 1;
  run.Steps("s");
  run.frames.Contact(1, true);
  ::testing::internal::CaptureStderr();
  // The move's line is printed when player 1 is free at step 5, the advantage only when player 2
  // is free at step 7, hence their order.
  run.Steps("aas.", "rrrrr.");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "frames: player 1 startup 2 active 2 recovery 1\n"
            "frames: player 1 +2 on guard\n");
  // TheFrames is shared by the whole program, so printing is turned off again for the tests that
  // follow.
  TheFrames().print = 0;
}

TEST(FrameData, ResetLeavesNoAdvantageAndKeepsPrint) {
  Frames& frames = TheFrames();
  frames.print = 1;
  frames.step = 9;
  FramesContact(1, true);
  EXPECT_EQ(frames.players[1].contact_pending, 1);
  FramesReset();
  EXPECT_EQ(frames.step, 0u);
  EXPECT_EQ(frames.players[1].contact_pending, 0);
  EXPECT_EQ(frames.advantage.attacker, -1);
  EXPECT_EQ(frames.print, 1);
  frames.print = 0;
}

std::vector<uint8_t> Saved(Frames& frames) {
  std::vector<uint8_t> bytes;
  // The third value chooses the direction: 1 writes to bytes, and the tests below use 0 to read
  // from them.
  Archive archive{&bytes, 0, 1, 1};
  frames.Serialize(archive);
  return bytes;
}

TEST(FrameData, SavedBodyRoundTrips) {
  Script run;
  // More than 60 busy steps fill the meter past its end, and the three free ones leave idle above
  // 0, so the saved body has few fields at rest.
  run.Steps("sFas" + std::string(70, 'a') + "...", "rrr.");
  std::vector<uint8_t> bytes = Saved(run.frames);
  ASSERT_EQ(bytes.size(), 4u + 228);
  EXPECT_EQ(std::memcmp(bytes.data(), "MARF", 4), 0);  // 'FRAM' in the host's order
  Frames loaded;
  loaded.Reset();
  // print is not part of the body: it is set here and not in the saved record, and must survive
  // the load.
  loaded.print = 1;
  Archive archive{&bytes, 0, 0, 1};
  loaded.Serialize(archive);
  EXPECT_TRUE(archive.ok);
  EXPECT_EQ(archive.pos, bytes.size());
  EXPECT_EQ(std::memcmp(static_cast<FramesBody*>(&loaded), static_cast<FramesBody*>(&run.frames), 228), 0);
  EXPECT_EQ(loaded.print, 1);
}

struct RefusedCase {
  const char* name;
  size_t offset;  // into the saved section, tag included
  std::vector<uint8_t> bytes;
};

TEST(FrameData, RefusedBodiesLeaveTheRecord) {
  // Offsets are given within the body; the tag takes the 4 bytes before it. The body has 32 bytes
  // for each player from 0, the meter's two rows of 60 from 100, and cells at 220.
  auto at = [](size_t body_offset) { return 4 + body_offset; };
  const RefusedCase cases[] = {
      {"wrong tag", 0, {'F', 'R', 'A', 'M'}},
      {"cells 61", at(220), {61, 0, 0, 0}},
      {"cells -1", at(220), {0xFF, 0xFF, 0xFF, 0xFF}},
      {"pending defender 2", at(68), {1, 0, 0, 0, 2, 0, 0, 0}},
      {"pending defender -1", at(68), {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"player 1's code 8", at(0), {8}},
      {"player 2's code 255", at(32), {255}},
      {"a meter cell 8", at(100 + 60 + 59), {8}},
  };
  Script source;
  source.Steps("saas", "rrr.");
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = Saved(source.frames);
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + long(c.offset));
    Script target;
    // One step makes the target differ from a fresh record, so a refused load that cleared it or
    // wrote part of it would show in the comparison.
    target.Steps("a");
    const Frames before = target.frames;
    Archive archive{&bytes, 0, 0, 1};
    target.frames.Serialize(archive);
    EXPECT_FALSE(archive.ok);
    EXPECT_EQ(std::memcmp(static_cast<FramesBody*>(&target.frames), static_cast<const FramesBody*>(&before), 228), 0);
  }
  // a short body, and a defender outside 0..1 while nothing is pending, which
  // is read back as it is
  std::vector<uint8_t> bytes = Saved(source.frames);
  // One byte short is enough to refuse the section, and the target keeps its step of 0.
  bytes.pop_back();
  Script target;
  Archive archive{&bytes, 0, 0, 1};
  target.frames.Serialize(archive);
  EXPECT_FALSE(archive.ok);
  EXPECT_EQ(target.frames.step, 0u);
  bytes = Saved(source.frames);
  // The source never had a contact, so nothing is pending and the defender is not checked; the
  // same field is refused above when pending is 1.
  bytes[at(72)] = 7;
  Archive accepted{&bytes, 0, 0, 1};
  target.frames.Serialize(accepted);
  EXPECT_TRUE(accepted.ok);
  EXPECT_EQ(target.frames.pending_defender, 7);
}

}  // namespace
}  // namespace kbx2recomp::fight
