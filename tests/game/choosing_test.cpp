// The hidden characters: HiddenForm, and the character choice's two
// rewrites on the stand-in game, with the feature on (what the board cannot
// do) and off (checked against the stand-in's routines, written as the board
// has them, from a table of states and from random ones).
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/runtime/runtime.h"
#include "game/hidden_characters.h"
#include "tests/fresh_process.h"
#include "tests/game/board_rig.h"
#include "tests/game/rewrite_check.h"

namespace kbx2recomp {
namespace {

using testing::CheckState;
using testing::Features;
using testing::Rig;
using testing::SameAsTheGame;
using testing::StandInRig;

constexpr uint32_t kChooseColours = 0x20B38, kCountShadowCode = 0x20C98;

constexpr uint32_t kRecords[2] = {0xFF8400, 0xFF8800};
constexpr uint32_t kBox = 0x03, kCodeCount = 0x42, kShadowGiven = 0x43, kSide = 0x381, kCharacter = 0x382,
                   kDarkAllowed = 0x394, kColour = 0x3AE, kCodeCleared = 0x3BC;
constexpr uint32_t kVariables = 0xFF8000;
constexpr uint32_t kStateA = kVariables + 0x8D, kStateB = kVariables + 0xAC, kSideBits = kVariables + 0x131,
                   kCodes = kVariables + 0xBF;

// the game's button word
constexpr uint32_t kLP = 0x100, kMP = 0x200, kHP = 0x400, kLK = 0x1000, kMK = 0x2000, kHK = 0x4000;
constexpr uint32_t kButtonBits[6] = {kLP, kMP, kHP, kLK, kMK, kHK};
constexpr uint8_t kFenwold = 2, kKagerin = 8, kAshveil = 5, kDarkFenwold = 18, kIlvane = 24;

// Player 0 or 1 choosing this character with these buttons; the board's
// own codes off, nobody else choosing.
void Choosing(Rig& rig, int player, uint8_t character, uint32_t buttons) {
  const uint32_t record = kRecords[player];
  rig.cpu().a[6] = record;
  rig.cpu().d[0] = buttons;
  rig.PutByte(record + kSide, uint8_t(player));
  rig.PutByte(record + kCharacter, character);
  rig.PutByte(kCodes, 1);
}

// The board's own code for the dark form works for the chooser.
void DarkFormAllowed(Rig& rig) {
  rig.PutByte(kCodes, 0);
  rig.PutByte(rig.cpu().a[6] + kDarkAllowed, 0x80);
}

// The other player has chosen, and the two may clash.
void OtherChose(Rig& rig, uint8_t character, uint8_t colour) {
  const uint32_t other = rig.cpu().a[6] == kRecords[0] ? kRecords[1] : kRecords[0];
  rig.PutByte(other + kSide, other == kRecords[0] ? 0 : 1);
  rig.PutByte(other + kCharacter, character);
  rig.PutByte(other + kColour, colour);
  rig.PutByte(kStateA, 1);
  rig.PutByte(kStateB, 2);
  rig.PutByte(kSideBits, 3);
}

struct Chosen {
  uint8_t character, colour;
  uint32_t d2;
};

Chosen Choose(Rig& rig) {
  rig.Run(kChooseColours);
  const uint32_t record = rig.cpu().a[6];
  EXPECT_EQ(rig.cpu().d[1], rig.Byte(record + kColour));
  EXPECT_EQ(rig.cpu().a[1], record == kRecords[0] ? kRecords[1] : kRecords[0]);
  return {rig.Byte(record + kCharacter), rig.Byte(record + kColour), rig.cpu().d[2]};
}

TEST(HiddenForm, GivesTheHiddenFormsForTheSidesChosen) {
  const struct {
    const char* features;
    int side, character, form;
  } cases[] = {
      {"", 0, kFenwold, kFenwold},
      {"hidden_characters=1", 0, kFenwold, kDarkFenwold},
      {"hidden_characters=1", 0, kKagerin, kIlvane},
      {"hidden_characters=1", 1, kKagerin, kKagerin},
      {"hidden_characters=2", 1, kKagerin, kIlvane},
      {"hidden_characters=2", 0, kFenwold, kFenwold},
      {"hidden_characters=3", 1, kKagerin, kIlvane},
      {"hidden_characters=3", 1, kFenwold, kDarkFenwold},
      {"hidden_characters=3", 0, kAshveil, kAshveil},
      {"hidden_characters=3", 0, kDarkFenwold, kDarkFenwold},
      {"hidden_characters=3", 0, kIlvane, kIlvane},
      {"hidden_characters=3", 2, kKagerin, kKagerin},  // no such side
      {"hidden_characters=3", -1, kKagerin, kKagerin},
      // values beyond the four choices count as "Off"
      {"hidden_characters=7", 0, kKagerin, kKagerin},
      {"hidden_characters=-1", 1, kKagerin, kKagerin},
  };
  for (const auto& c : cases) {
    Features(c.features);
    EXPECT_EQ(HiddenForm(c.side, c.character), c.form) << c.features << ", side " << c.side << ", " << c.character;
  }
}

TEST(ChooseColours, HiddenFormsForTheSidesChosen) {
  const struct {
    const char* features;
    int player;
    uint8_t character;
    uint32_t buttons;
    Chosen chosen;
  } cases[] = {
      {"hidden_characters=1", 0, kKagerin, kLK, {kIlvane, 1, 0}},
      {"hidden_characters=1", 1, kKagerin, kLK, {kKagerin, 3, 0}},
      {"hidden_characters=1", 0, kKagerin, kHP, {kIlvane, 0, 0}},
      {"hidden_characters=1", 0, kFenwold, kLP, {kDarkFenwold, 0, 0}},
      {"hidden_characters=1", 0, kFenwold, kHK, {kDarkFenwold, 1, 0}},
      {"hidden_characters=1", 0, kFenwold, kLP | kLK, {kDarkFenwold, 0, 0}},    // a punch among them
      {"hidden_characters=1", 0, kFenwold, kLP | kMP, {kDarkFenwold, 0, 1}},    // two punches
      {"hidden_characters=1", 0, kFenwold, kMK | kHK, {kDarkFenwold, 1, 1}},    // two kicks
      {"hidden_characters=1", 0, kFenwold, 0x00FF, {kDarkFenwold, 0, 0}},       // no button
      {"hidden_characters=1", 0, kAshveil, kLK, {kAshveil, 3, 0}},
      {"hidden_characters=2", 1, kFenwold, kMK, {kDarkFenwold, 1, 0}},
      {"hidden_characters=3", 1, kKagerin, kMP, {kIlvane, 0, 0}},
      {"hidden_characters=3", 0, kKagerin, kHK | kMK | kLK, {kIlvane, 1, 1}},
      {"", 0, kKagerin, kLK, {kKagerin, 3, 0}},
  };
  for (const auto& c : cases) {
    Features(c.features);
    Rig& rig = StandInRig();
    Choosing(rig, c.player, c.character, c.buttons);
    const Chosen chosen = Choose(rig);
    const std::string name = std::string(c.features) + ", player " + std::to_string(c.player + 1) + ", " +
                             std::to_string(c.character) + ", buttons " + std::to_string(c.buttons);
    EXPECT_EQ(chosen.character, c.chosen.character) << name;
    EXPECT_EQ(chosen.colour, c.chosen.colour) << name;
    EXPECT_EQ(chosen.d2, c.chosen.d2) << name;
  }
}

// No two identical fighters: the second in the first one's colour moves on
// by one, within 0 to 7, or between 0 and 1 for the hidden forms.
TEST(ChooseColours, NoTwoIdenticalFighters) {
  const struct {
    const char* features;
    uint8_t character;
    uint32_t buttons;
    uint8_t other, other_colour;
    bool clash_possible;
    uint8_t colour;
  } cases[] = {
      {"", kAshveil, kHK, kAshveil, 5, true, 6},
      {"", kAshveil, kMK | kHK, kAshveil, 7, true, 0},
      {"", kAshveil, kMK | kHK, kAshveil, 6, true, 7},  // another colour
      {"", kAshveil, kMK | kHK, 0, 7, true, 7},          // another character
      {"", kAshveil, kMK | kHK, kAshveil, 7, false, 7},  // the game says they cannot clash
      {"hidden_characters=2", kFenwold, kLK, kDarkFenwold, 1, true, 0},
      {"hidden_characters=2", kFenwold, kLP, kDarkFenwold, 0, true, 1},
      {"hidden_characters=2", kKagerin, kLK, kIlvane, 1, true, 0},
      {"", kIlvane, kMP | kHP, kIlvane, 6, true, 1},  // (6 + 1) within 0 and 1
      {"", kDarkFenwold, kLP, kDarkFenwold, 0, true, 1},
  };
  for (const auto& c : cases) {
    Features(c.features);
    Rig& rig = StandInRig();
    Choosing(rig, 1, c.character, c.buttons);
    OtherChose(rig, c.other, c.other_colour);
    if (!c.clash_possible) rig.PutByte(kSideBits, 2);  // not the other's side (0)
    const Chosen chosen = Choose(rig);
    EXPECT_EQ(chosen.colour, c.colour) << c.features << ", " << int(c.character) << " against " << int(c.other);
    if (c.clash_possible) {
      EXPECT_EQ(rig.cpu().d[0] & 0xFF, chosen.character);
    }
  }
}

// The board's own code still gives Dark Fenwold with the feature off.
TEST(ChooseColours, TheBoardsDarkFormCode) {
  const struct {
    uint32_t buttons;
    bool allowed;
    Chosen chosen;
  } cases[] = {
      {kLP | kHP, true, {kDarkFenwold, 0, 0}},   {kLP | kMP | kHP, true, {kDarkFenwold, 0, 0}},
      {kLK | kMK, true, {kDarkFenwold, 1, 1}},   {kMP, true, {kFenwold, 1, 0}},
      {kLP | kHP, false, {kFenwold, 6, 1}},      {kLK | kMK, false, {kFenwold, 7, 1}},
  };
  Features("");
  for (const auto& c : cases) {
    Rig& rig = StandInRig();
    Choosing(rig, 0, kFenwold, c.buttons);
    if (c.allowed) DarkFormAllowed(rig);
    const Chosen chosen = Choose(rig);
    EXPECT_EQ(chosen.character, c.chosen.character) << c.buttons << (c.allowed ? " allowed" : "");
    EXPECT_EQ(chosen.colour, c.chosen.colour) << c.buttons << (c.allowed ? " allowed" : "");
    EXPECT_EQ(chosen.d2, c.chosen.d2) << c.buttons << (c.allowed ? " allowed" : "");
  }
}

// The "?" box: with the feature on for the chooser's side it gives its
// character at the first check; else only the fifth press of the board's
// code (D3 bit 15) does.
TEST(CountShadowCode, TheBoxGivesItsCharacter) {
  const struct {
    const char* features;
    int player;
    int first;  // the check that gives the character; 0 none in six
  } cases[] = {{"hidden_characters=1", 0, 1}, {"hidden_characters=2", 1, 1}, {"hidden_characters=3", 1, 1},
               {"hidden_characters=2", 0, 5}, {"", 1, 5}};
  for (const auto& c : cases) {
    Features(c.features);
    Rig& rig = StandInRig();
    const uint32_t record = kRecords[c.player];
    rig.cpu().a[6] = record;
    rig.PutByte(record + kSide, uint8_t(c.player));
    rig.PutByte(record + kBox, 11);
    int given = 0;
    for (int check = 1; check <= 6 && given == 0; check++) {
      rig.cpu().d[3] = 0x1234;  // no press: nothing counted
      rig.Run(kCountShadowCode);
      if (rig.Byte(record + kShadowGiven) == 0xFF) given = check;
      rig.cpu().d[3] = 0x8000;
      rig.Run(kCountShadowCode);
      if (given == 0 && rig.Byte(record + kShadowGiven) == 0xFF) given = check;
    }
    EXPECT_EQ(given, c.first) << c.features << ", player " << c.player + 1;
  }
}

// ---- against the stand-in's routines, with the feature off

// A state's name kept for the check's report, which holds a pointer.
const char* Kept(std::string name) {
  static std::deque<std::string> names;
  names.push_back(std::move(name));
  return names.back().c_str();
}

// every combination of the six buttons, with noise in the bits the game
// drops and above them
uint32_t Buttons(int combination) {
  uint32_t buttons = 0x5A5A08A5 & ~0x7700u;
  for (int k = 0; k < 6; k++)
    if (combination >> k & 1) buttons |= kButtonBits[k];
  return buttons;
}

std::vector<CheckState> ChoiceStates() {
  std::vector<CheckState> states;
  auto add = [&states](std::string name, std::function<void(Rig&)> set) {
    states.push_back({Kept(std::move(name)), std::move(set)});
  };
  for (int combination = 0; combination < 64; combination++) {
    add("Fenwold with the dark form allowed, buttons " + std::to_string(combination), [combination](Rig& rig) {
      Choosing(rig, 0, kFenwold, Buttons(combination));
      DarkFormAllowed(rig);
    });
    add("Kagerin, player 2, buttons " + std::to_string(combination),
        [combination](Rig& rig) { Choosing(rig, 1, kKagerin, Buttons(combination)); });
  }
  for (int player = 0; player < 2; player++)
    for (const uint8_t character : {kFenwold, kKagerin, kAshveil, uint8_t(0), uint8_t(15)})
      for (const bool dark : {false, true})
        for (const uint32_t buttons : {kLP, kLK | kHK, kMP | kHP, 0x00FFu, kMK})
          add("player " + std::to_string(player + 1) + ", " + std::to_string(character) + (dark ? ", dark" : "") +
                  ", buttons " + std::to_string(buttons),
              [=](Rig& rig) {
                Choosing(rig, player, character, buttons);
                if (dark) DarkFormAllowed(rig);
              });
  // the clash of the same fighters, each colour a button pattern gives
  const uint32_t patterns[8] = {kLP, kMP, kHP, kLK, kMK, kHK, kLP | kMP, kLK | kMK};
  for (const uint8_t character : {kDarkFenwold, kIlvane, kAshveil, uint8_t(0)})
    for (int colour = 0; colour < 8; colour++)
      for (const bool possible : {false, true})
        add("clash of " + std::to_string(character) + " in " + std::to_string(colour) +
                (possible ? "" : ", not possible"),
            [=](Rig& rig) {
              Choosing(rig, colour & 1, character, patterns[colour]);
              OtherChose(rig, character, uint8_t(colour));
              if (!possible) rig.PutByte(kStateB, 0);
            });
  // the clash found through the other player's side, whatever it reads
  for (const uint8_t side : {0, 1, 9, 0xFE})
    add("the other's side " + std::to_string(side), [=](Rig& rig) {
      Choosing(rig, 0, kAshveil, kHK);
      OtherChose(rig, kAshveil, 5);
      rig.PutByte(kRecords[1] + kSide, side);
      rig.PutByte(kSideBits, uint8_t(1 << (side & 7)));
    });
  return states;
}

void RandomChoice(Rig& rig, std::mt19937& random) {
  const int player = int(random() & 1);
  const uint8_t characters[] = {kFenwold, kKagerin, kAshveil, kDarkFenwold, kIlvane, uint8_t(random())};
  Choosing(rig, player, characters[random() % 6], random());
  rig.PutByte(kRecords[player] + kSide, random() % 4 == 0 ? uint8_t(random()) : uint8_t(player));
  rig.PutByte(kRecords[player] + kDarkAllowed, uint8_t(random()));
  rig.PutByte(kCodes, random() % 2 == 0 ? 0 : uint8_t(random()));
  OtherChose(rig, characters[random() % 6], uint8_t(random() % 8));
  rig.PutByte(kStateA, uint8_t(random() % 4));
  rig.PutByte(kStateB, uint8_t(random() % 4));
  rig.PutByte(kSideBits, uint8_t(random()));
}

std::vector<CheckState> BoxStates() {
  std::vector<CheckState> states;
  for (int player = 0; player < 2; player++)
    for (const uint8_t box : {11, 3})
      for (const uint8_t codes : {0, 1})
        for (const bool pressed : {false, true})
          for (uint8_t count = 0; count <= 5; count++)
            states.push_back({Kept("player " + std::to_string(player + 1) + ", box " + std::to_string(box) +
                                   ", codes " + std::to_string(codes) + (pressed ? ", pressed" : "") + ", count " +
                                   std::to_string(count)),
                              [=](Rig& rig) {
                                rig.cpu().a[6] = kRecords[player];
                                rig.cpu().d[3] = pressed ? 0xFFFF8000 : 0x00007FFF;
                                rig.PutByte(kRecords[player] + kSide, uint8_t(player));
                                rig.PutByte(kRecords[player] + kBox, box);
                                rig.PutByte(kCodes, codes);
                                rig.PutByte(kRecords[player] + kCodeCount, count);
                                rig.PutByte(kRecords[player] + kShadowGiven, 0x5A);
                                rig.PutByte(kRecords[player] + kCodeCleared, 0xA5);
                              }});
  return states;
}

void RandomBox(Rig& rig, std::mt19937& random) {
  const int player = int(random() & 1);
  rig.cpu().a[6] = kRecords[player];
  rig.cpu().d[3] = random();
  rig.PutByte(kRecords[player] + kSide, uint8_t(random() % 3));
  rig.PutByte(kRecords[player] + kBox, random() % 2 ? 11 : uint8_t(random()));
  rig.PutByte(kCodes, random() % 2 ? 0 : uint8_t(random()));
  rig.PutByte(kRecords[player] + kCodeCount, uint8_t(random() % 8));
  rig.PutByte(kRecords[player] + kShadowGiven, uint8_t(random()));
  rig.PutByte(kRecords[player] + kCodeCleared, uint8_t(random()));
}

TEST(ChoosingRewrites, SameAsTheBoardsRoutines) {
  Features("");
  EXPECT_TRUE(SameAsTheGame(StandInRig(), kChooseColours, ChoiceStates(), RandomChoice, 300));
  EXPECT_TRUE(SameAsTheGame(StandInRig(), kCountShadowCode, BoxStates(), RandomBox, 100));
}

// The wider reading of the dark form's "otherwise D2 = 0": D2 is 1 only for
// two or three kicks under the dark form, and two or three buttons without
// it leave D2 0. The check sees it from those states and no others.
const Hook* Registered(uint32_t address) {
  const Hook* found = nullptr;
  for (const Hook& hook : Hooks())
    if (hook.address == address) found = &hook;
  return found;
}

void (*g_choose_colours)(M68K&) = nullptr;

void WiderReading(M68K& m) {
  const uint32_t a6 = m.a[6];
  const bool dark = m.Read(m.a[5] + 0xBF, 0) == 0 && m.Read(a6 + kCharacter, 0) == kFenwold &&
                    (m.Read(a6 + kDarkAllowed, 0) & 0x80) != 0;
  g_choose_colours(m);
  if (!dark) m.d[2] = 0;
}

TEST(ChoosingRewrites, TheCheckCatchesAWrongRewrite) {
  kbx2test::InAFreshProcess([] {
    Features("");
    g_choose_colours = Registered(kChooseColours)->rewrite;
    AddRewrite(kChooseColours, "ChooseColours", WiderReading, kMaskFlags, 365);
    const std::vector<CheckState> states = {
        {"one punch", [](Rig& rig) { Choosing(rig, 0, kAshveil, kLP); }},
        {"two punches", [](Rig& rig) { Choosing(rig, 0, kAshveil, kLP | kMP); }},
        {"two kicks, dark form", [](Rig& rig) {
           Choosing(rig, 0, kFenwold, kLK | kMK);
           DarkFormAllowed(rig);
         }},
    };
    const ::testing::AssertionResult result = SameAsTheGame(StandInRig(), kChooseColours, states);
    EXPECT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("\n  two punches"), std::string::npos) << message;
    EXPECT_EQ(message.find("one punch"), std::string::npos) << message;
    EXPECT_EQ(message.find("dark form"), std::string::npos) << message;
  });
}

}  // namespace
}  // namespace kbx2recomp
