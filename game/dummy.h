// The training dummy: in a training session player 2 stands, crouches or
// jumps whatever its controls do, replays what player 1 recorded with it,
// guards player 1's attacks as each needs, acts while guarding, answers with
// a recording as soon as it is free, softens throws and chooses where it
// gets up. It rewrites both players' control words before the board reads
// them. What is this game's own (the actions while guarding, the throw's
// answer, the get-ups, the knock-down time) comes in once as options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/archive.h"
#include "recomp/hud.h"

namespace kbx2recomp::fight {

// What the training session tells the dummy of the fight each frame.
struct DummyView {
  uint8_t fighting;        // a round is fought
  uint8_t code;            // player 2's frame code of the last step
  uint8_t right;           // player 2 stands on the right
  uint8_t attack_in_range; // an attack of player 1's may be guarded
  uint8_t guard_standing;  // and must be guarded standing
  int32_t since_hit;       // frames since player 2 was last hit
  uint8_t knock_down_given;  // 1: knocked_down says; else the dummy judges
  uint8_t knocked_down;
};

// An action of the game's: control bits for the count'th frame of a stun
// (from 1), with the stick bits pointing at player 1 and away from it.
using DummyAct = uint16_t (*)(int32_t count, uint16_t towards, uint16_t away);

struct DummyAction {
  const char* title;
  DummyAct act;
  bool add;  // added to the guard's stick; else in its place
};

struct DummyOptions {
  std::vector<DummyAction> guard_actions;
  const char* guard_action_help = "";
  DummyAct tech = nullptr;  // the throw's own answer; none: no such feature
  const char* tech_title = "";
  const char* tech_help = "";
  std::vector<DummyAction> getups;
  const char* getup_help = "";
  int32_t knock_down_time = 0;  // hit stun longer than this is a knock-down
};

constexpr size_t kDummySlots = 3;
constexpr size_t kSlotWords = 1200;  // 20 seconds at 60 frames a second
constexpr uint32_t kRandomSeed = 0x2545F491;

// The saved head, raw in host byte order; its layout is the save-state
// format.
struct DummyHead {
  uint8_t recording;  // dummy_record was on last frame
  uint8_t replaying;  // dummy_replay or dummy_replay_any was on last frame
  uint8_t padding0[2];
  uint32_t position;  // next word of the slot played
  int32_t pause;      // frames to wait before playing again
  int32_t record_slot;
  int32_t replay_slot;
  uint8_t answering;      // the recording is played once, as an answer
  uint8_t previous_code;  // player 2's frame code of the last frame
  uint8_t padding1[2];
  int32_t count;  // frames in a row of hit stun, guard stun or being thrown
  uint8_t guard_decided;
  uint8_t guard;
  uint8_t padding2[2];
  uint32_t random;  // the generator's state
  int32_t guard_action_chosen;
  int32_t getup_chosen;
  uint8_t tech_decision;
  uint8_t getup_decided;
  uint8_t padding3[2];
};
static_assert(sizeof(DummyHead) == 48 && offsetof(DummyHead, random) == 32 &&
              offsetof(DummyHead, tech_decision) == 44 && offsetof(DummyHead, count) == 24);

struct Dummy : DummyHead {
  // control words, one a frame, as seen with player 2 on the right
  std::vector<uint16_t> slots[kDummySlots];

  Dummy() : DummyHead{} { random = kRandomSeed; }

  // dummy.cpp
  // xorshift, 32 bits
  uint32_t Random();
  // Left and right swapped for player 2 on the left (a word holding both
  // stays as it is).
  static uint16_t Turned(uint16_t word, bool right);
  // dummy_slot held to 0..2
  static int Slot();
  // dummy_guard chooses to guard (always, after a hit or at random)
  static bool Guards();
  // The chosen slot, or with any one holding a recording at random;
  // true when it holds one.
  bool StartReplay(bool any);
  // Between fights: what is under way stops; slots, generator and draws stay.
  void Afresh();
  // Rewrites the two control words for the coming frame.
  void BeforeFrame(uint16_t& player1, uint16_t& player2, const DummyView& view);
  void Hud(std::vector<HudLine>& lines, float y) const;
  // the section 'DUMY'
  void Serialize(Archive& archive);
};

// The one dummy of the game program.
Dummy& TheDummy();

// Keeps a copy of the options and adds the page-"Dummy" features, each a
// training aid.
void RegisterDummy(const DummyOptions& options);
const DummyOptions& TheDummyOptions();

// This game's options: pushing away and two guard cancels while guarding,
// the throw's own command, rolls towards and away, knocked down after 34
// frames of hit stun.
DummyOptions GameDummyOptions();

}  // namespace kbx2recomp::fight
