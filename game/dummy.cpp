// The training dummy (player 2 of a training session) and this game's
// options for it.
#include "game/dummy.h"

#include <climits>
#include <cstdio>
#include <iterator>

#include "core/board/input_word.h"
#include "game/frame_data.h"
#include "game/input_display.h"
#include "recomp/game.h"

namespace kbx2recomp::fight {

namespace {

constexpr const char* kPage = "Dummy";
constexpr int32_t kReplayPause = 60;  // frames between two plays of a recording
constexpr int32_t kAfterHit = 90;     // "After a hit" guards this long after the last hit
constexpr uint16_t kFromPlayer = uint16_t(~kControlBits);  // start, coin: never the dummy's
constexpr float kFramesPerSecond = 60;

// A feature's value is the index of its text here, so the order of each list must stay that of the
// enum beside it.
constexpr const char* kGuardChoices[] = {"Off", "Always", "After a hit", "At random"};
enum Guard { kGuardOff, kGuardAlways, kGuardAfterHit, kGuardAtRandom };
// The index doubles as the two bits below: 1 is after guarding, 2 after being hit, and 3, "After
// either", has both set.
constexpr const char* kReversalChoices[] = {"Off", "After guarding", "After being hit", "After either"};
constexpr int kAfterGuarding = 1, kAfterBeingHit = 2;  // bits of dummy_reversal
constexpr const char* kTechChoices[] = {"Off", "Always", "At random"};
enum Tech { kTechOff, kTechAlways, kTechAtRandom };

DummyOptions& Kept() {
  static DummyOptions options;
  return options;
}

// bit 8 of a draw: a coin toss
bool Toss(Dummy& dummy) { return (dummy.Random() & 0x100) != 0; }

// the trailing, then the leading frames with nothing held go
void Trim(std::vector<uint16_t>& slot) {
  while (!slot.empty() && slot.back() == 0) slot.pop_back();
  // A slot with nothing held in it at all is already empty here, so StartReplay reports it as
  // having nothing to play. Gaps between inputs stay, since they are the recording's timing.
  size_t first = 0;
  while (first < slot.size() && slot[first] == 0) first++;
  slot.erase(slot.begin(), slot.begin() + long(first));
}

// The next word of the replay slot, turned for the dummy's side; false when
// the recording is played out (a position past its end reads nothing).
bool Play(Dummy& dummy, bool right, uint16_t& bits) {
  // The call that hands out the last word already returns false, so callers must use bits either
  // way: a slot of three words gives true, true, false.
  const std::vector<uint16_t>& slot = dummy.slots[dummy.replay_slot];
  bits = dummy.position < slot.size() ? Dummy::Turned(slot[dummy.position], right) : 0;
  dummy.position++;
  return dummy.position < slot.size();
}

// The action a feature chooses among "none", the actions, then "At
// random", which stands for the action drawn into chosen.
int Chosen(const char* name, size_t actions, int32_t chosen) {
  // With three actions the values are 0 for none, 1 to 3 for the actions and 4 for "At random".
  // The draw lies in 0 to 3, so it can come out as none too.
  const int random = int(actions) + 1;
  const int value = FeatureChoice(name, random + 1);
  return value == random ? chosen : value;
}

// Actions count from 1; 0 or a number past the list leaves bits alone. An action with add set is
// laid over what the dummy already holds, any other replaces it.
uint16_t Apply(const std::vector<DummyAction>& actions, int which, uint16_t bits, int32_t count, uint16_t towards,
               uint16_t away) {
  if (which < 1 || size_t(which) > actions.size()) return bits;
  const DummyAction& action = actions[size_t(which) - 1];
  const uint16_t made = action.act(count, towards, away);
  return action.add ? uint16_t(bits | made) : made;
}

}  // namespace

// A xorshift step on the kept state. The state must not be 0, because these shifts and exclusive
// ors turn 0 into 0 again.
uint32_t Dummy::Random() {
  uint32_t x = random;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  random = x;
  return x;
}

// Flips left and right when exactly one is held. Recordings are stored as if made on the right
// side, and the same flip undoes itself on playing: left held on the right side is stored as left
// and played on the other side as right, towards the opponent both times.
uint16_t Dummy::Turned(uint16_t word, bool right) {
  const uint16_t across = word & (kInputLeft | kInputRight);
  if (right || across == 0 || across == (kInputLeft | kInputRight)) return word;
  return word ^ (kInputLeft | kInputRight);
}

// Clamped because the result indexes slots directly.
int Dummy::Slot() {
  const int value = FeatureValue("dummy_slot");
  return value < 0 ? 0 : value >= int(kDummySlots) ? int(kDummySlots) - 1 : value;
}

bool Dummy::Guards() { return FeatureChoice("dummy_guard", int(std::size(kGuardChoices))) != kGuardOff; }

// Rewinds and picks the slot to play. With any set it draws among the slots that hold something;
// when none does, the chosen slot stays and the result is false.
bool Dummy::StartReplay(bool any) {
  replay_slot = Slot();
  if (any) {
    int candidates[kDummySlots];
    uint32_t found = 0;
    for (size_t k = 0; k < kDummySlots; k++)
      if (!slots[k].empty()) candidates[found++] = int(k);
    if (found) replay_slot = candidates[Random() % found];
  }
  position = 0;
  return !slots[replay_slot].empty();
}

// Recordings, the chosen slots and the record and replay flags are kept, so a replay that is
// switched on starts over from its first word without a new edge.
void Dummy::Afresh() {
  position = 0;
  pause = 0;
  answering = 0;
  previous_code = 0;
  count = 0;
  guard_decided = 0;
  guard = 0;
  getup_decided = 0;
}

// Works in layers, later ones overriding earlier: the dummy's own action, guarding, what it does
// in a guard stun or throw, then getting up. Recording bypasses them all, and is the one case that
// changes player 1's word.
void Dummy::BeforeFrame(uint16_t& player1, uint16_t& player2, const DummyView& view) {
  const DummyOptions& options = Kept();
  const bool rec = FeatureOn("dummy_record");
  const bool any = FeatureOn("dummy_replay_any");
  const bool replay = FeatureOn("dummy_replay") || any;

  // the edges, against last frame's values
  if (rec && !recording) slots[Slot()].clear();
  // Uses the slot last written, since the slot option may have changed meanwhile. It must come
  // before the replay edge, so that going straight from Record to Replay plays the trimmed
  // recording.
  if (!rec && recording) Trim(slots[record_slot]);
  if (replay && !replaying) {
    StartReplay(any);
    pause = 0;
  }
  // Stored before the early returns below; otherwise an edge would fire again on every frame
  // outside a fight and clear the slot or restart the replay each time.
  recording = rec;
  replaying = replay;

  // recording: player 1 steers player 2 and stands still itself
  if (rec) {
    record_slot = Slot();
    if (!view.fighting) return;
    std::vector<uint16_t>& slot = slots[record_slot];
    // A full slot stops growing, but player 1 goes on steering the dummy.
    if (slot.size() < kSlotWords) slot.push_back(Turned(player1 & kControlBits, view.right));
    player2 = uint16_t((player2 & kFromPlayer) | (player1 & kControlBits));
    player1 &= kFromPlayer;
    return;
  }
  if (!view.fighting) return;

  // view.right means the dummy stands on the right, so its opponent is to the left.
  const uint16_t towards = view.right ? kInputLeft : kInputRight;
  const uint16_t away = view.right ? kInputRight : kInputLeft;
  const uint8_t code = view.code;

  // an answer starts on the first free frame after a stun
  if (code == kReeling || code == kGuardReeling || code == kOther) {
    // Frames in the present stun, 1 on its first. Passing straight from one stun code to another
    // goes on counting.
    if (count < INT32_MAX) count++;  // a loaded count may be anything
  } else {
    count = 0;
    // Only the frame on which the code turns free can start an answer, and the code just before it
    // tells which kind of stun ended.
    if (code == kFree && previous_code != kFree && !answering) {
      const int reversal = FeatureChoice("dummy_reversal", int(std::size(kReversalChoices)));
      const bool now_and_then = FeatureOn("dummy_reversal_random");
      bool answer = (previous_code == kGuardReeling && (reversal & kAfterGuarding)) ||
                    ((previous_code == kReeling || previous_code == kOther) && (reversal & kAfterBeingHit));
      // Tossed only when an answer is due, so each stun gets one draw.
      if (answer && now_and_then) answer = Toss(*this);
      // An empty slot gives no answer. Otherwise the first word is played further down in this
      // same frame, without a frame's delay.
      if (answer && StartReplay(any || now_and_then)) answering = 1;
    }
  }
  previous_code = code;

  // what the dummy does of itself
  uint16_t bits = 0;
  // Stays true in the pause between two plays, so the dummy can guard there; while a recording
  // plays, its own inputs are not mixed with guarding.
  bool guards = true;
  if (answering) {
    if (!Play(*this, view.right, bits)) {
      answering = 0;
      position = 0;
      // The last word still goes out this frame. A replay that is also switched on then waits out
      // the pause before it starts again.
      pause = kReplayPause;
    }
    guards = false;
  } else if (replay) {
    if (slots[replay_slot].empty()) {
      // Tried again each frame, so a replay begins once the slot option points to one with a
      // recording.
      StartReplay(any);
    } else if (pause > 0) {
      pause--;
    } else {
      if (!Play(*this, view.right, bits)) {
        // Picks the slot for the next play now, so a changed slot option or a new random slot
        // takes effect between plays and not within one.
        StartReplay(any);
        pause = kReplayPause;
      }
      guards = false;
    }
  } else if (FeatureOn("dummy_crouch")) {
    bits = kInputDown;
  } else if (FeatureOn("dummy_jump")) {
    bits = kInputUp;
  } else if (!FeatureOn("dummy_stand")) {
    // With none of the actions chosen, player 2's own controls go through.
    bits = player2 & kControlBits;
  }

  // guarding: held back, low unless the attack must be guarded standing
  if (guards) {
    const int choice = FeatureChoice("dummy_guard", int(std::size(kGuardChoices)));
    if (choice != kGuardOff && view.attack_in_range) {
      // Decided once for as long as an attack stays in range. A toss on each frame would let go of
      // guard halfway through the attack.
      if (!guard_decided) {
        guard = choice == kGuardAlways      ? 1
                : choice == kGuardAtRandom ? uint8_t(Toss(*this))
                                           : uint8_t(view.since_hit < kAfterHit);
        guard_decided = 1;
      }
    } else {
      guard_decided = 0;
    }
    // In guard stun the stick stays back whatever was decided, also with no attack in range. This
    // replaces the crouch, jump or controls chosen above.
    if (choice != kGuardOff && ((view.attack_in_range && guard) || code == kGuardReeling))
      bits = uint16_t(away | (view.guard_standing ? 0 : kInputDown));
  } else {
    guard_decided = 0;
  }

  // while guarding a hit, or being thrown
  if (code == kGuardReeling) {
    const size_t actions = options.guard_actions.size();
    const int random = int(actions) + 1;
    // Drawn on the stun's first frame and kept, so that one action runs through instead of a new
    // one each frame.
    if (count == 1 && FeatureChoice("dummy_guard_action", random + 1) == random)
      guard_action_chosen = int32_t(Random() % uint32_t(random));
    bits = Apply(options.guard_actions, Chosen("dummy_guard_action", actions, guard_action_chosen), bits, count,
                 towards, away);
  } else if (code == kOther) {
    if (count == 1) tech_decision = uint8_t(Toss(*this));
    const int tech = FeatureChoice("dummy_tech", int(std::size(kTechChoices)));
    if (options.tech && (tech == kTechAlways || (tech == kTechAtRandom && tech_decision)))
      bits = options.tech(count, towards, away);
  }

  // getting up: the draw is taken on the first frame down, whatever is chosen
  const bool down = view.knock_down_given == 1 ? view.knocked_down != 0
                                               : code == kReeling && count > options.knock_down_time;
  // Without a direct report from the view, a knock-down is inferred from the length of the stun:
  // with a knock_down_time of 34, from its 35th frame.
  if (down) {
    // One more than the number of ways to get up, since 0 stands for staying where it fell.
    if (!getup_decided) getup_chosen = int32_t(Random() % uint32_t(options.getups.size() + 1));
    getup_decided = 1;
    bits = Apply(options.getups, Chosen("dummy_getup", options.getups.size(), getup_chosen), bits, count, towards,
                 away);
  } else {
    getup_decided = 0;
  }

  // Start and coin remain player 2's own; all the control bits come from the dummy.
  player2 = uint16_t((player2 & kFromPlayer) | bits);
}

void Dummy::Hud(std::vector<HudLine>& lines, float y) const {
  char text[64];
  if (recording) {
    // One word is one frame, so 90 words show as 1.5 s.
    std::snprintf(text, sizeof text, "REC %d  %.1f s", record_slot + 1,
                  double(slots[record_slot].size()) / kFramesPerSecond);
  } else if (replaying) {
    const std::vector<uint16_t>& slot = slots[replay_slot];
    if (slot.empty())
      std::snprintf(text, sizeof text, "nothing recorded");
    else
      std::snprintf(text, sizeof text, "PLAY %d  %.1f / %.1f s", replay_slot + 1, double(position) / kFramesPerSecond,
                    double(slot.size()) / kFramesPerSecond);
  } else {
    return;
  }
  lines.push_back({0.5f, y, 0, text});
}

void Dummy::Serialize(Archive& archive) {
  SerializeTag(archive, MakeTag("DUMY"));
  // Loading goes into a copy, so a head that fails to read or is refused leaves the running
  // dummy's head as it was.
  DummyHead head = *this;
  SerializeField(archive, head);
  if (!archive.ok) return;
  // the slots are indexes: a head naming another is not this record's
  auto slot = [](int32_t k) { return k >= 0 && k < int32_t(kDummySlots); };
  if (!archive.saving) {
    // Play and Hud index slots with these unchecked, so they are checked before the head is taken
    // over.
    if (!slot(head.record_slot) || !slot(head.replay_slot)) {
      archive.ok = 0;
      return;
    }
    static_cast<DummyHead&>(*this) = head;
  }
  // Saving and loading share this one path; changing the order of tag, head and slots changes the
  // format.
  for (std::vector<uint16_t>& words : slots) SerializeWords(archive, words);
}

Dummy& TheDummy() {
  static Dummy dummy;
  return dummy;
}

const DummyOptions& TheDummyOptions() { return Kept(); }

void RegisterDummy(const DummyOptions& options) {
  // The kept options may themselves be passed in, and are then not assigned to themselves.
  if (&options != &Kept()) Kept() = options;
  const DummyOptions& kept = Kept();
  std::vector<Feature>& features = TheGame()->features;
  const size_t first = features.size();
  auto add = [&](const char* key, const char* title, uint32_t flags, std::vector<const char*> choices,
                 const char* help) { features.push_back({key, kPage, title, help, flags, std::move(choices)}); };
  // Builds the numbering Chosen relies on: none first, the actions in order, "At random" last.
  auto titled = [](const char* none, const std::vector<DummyAction>& actions) {
    std::vector<const char*> choices{none};
    for (const DummyAction& action : actions) choices.push_back(action.title);
    choices.push_back("At random");
    return choices;
  };
  // BeforeFrame has its own order should several be on: record, an answer, replay, crouch, jump,
  // then stand.
  const uint32_t one = recomp::kFeatureOneOfPage;
  add("dummy_stand", "Stands", one, {}, "Player 2 stands still, whatever its controls do.");
  add("dummy_crouch", "Crouches", one, {}, "Player 2 crouches.");
  add("dummy_jump", "Jumps", one, {}, "Player 2 jumps on the spot, again and again.");
  add("dummy_record", "Record", one, {},
      "Player 1's controls work player 2, and what they do is recorded in the slot chosen (20 seconds at most). "
      "Switch to Replay when done.");
  add("dummy_replay", "Replay", one, {}, "Player 2 does what was recorded in the slot chosen, over and over.");
  add("dummy_replay_any", "Replay any slot", one, {},
      "Player 2 does what was recorded, over and over, each time from a slot picked at random.");
  add("dummy_slot", "Recording slot", 0, {"1", "2", "3"}, "Which of three recordings Record makes and Replay plays.");
  add("dummy_guard", "Guards", 0, {std::begin(kGuardChoices), std::end(kGuardChoices)},
      "Player 2 guards player 1's attacks, standing or crouching as each needs: always; only for a moment after "
      "being hit (to see whether a combo really is one); or one attack in two, at random.");
  // Left out when the game has no such actions; Apply then finds every number out of range and
  // changes nothing.
  if (!kept.guard_actions.empty())
    add("dummy_guard_action", "While guarding", 0, titled("Nothing", kept.guard_actions), kept.guard_action_help);
  add("dummy_reversal", "Answers with the recording", 0, {std::begin(kReversalChoices), std::end(kReversalChoices)},
      "Player 2 plays the recording once as soon as it can act after guarding, after being hit (or knocked down, "
      "or thrown), or both.");
  add("dummy_reversal_random", "Answers now and then", 0, {},
      "With an answer chosen: player 2 answers only one time in two, with any slot that has a recording, so you "
      "cannot learn when or how it will.");
  if (kept.tech)
    add("dummy_tech", kept.tech_title, 0, {std::begin(kTechChoices), std::end(kTechChoices)}, kept.tech_help);
  if (!kept.getups.empty()) add("dummy_getup", "Gets up", 0, titled("Where it fell", kept.getups), kept.getup_help);
  // Starts at first, so features registered earlier keep their flags.
  for (size_t k = first; k < features.size(); k++) features[k].flags |= recomp::kFeatureTrainingAid;
}

// ---- this game's dummy

namespace {

constexpr uint16_t kPushButtons[6] = {kInputLightPunch, kInputMediumPunch, kInputHardPunch,
                                      kInputLightKick,  kInputMediumKick,  kInputHardKick};

// a different button every other frame of the stun
uint16_t PushAway(int32_t count, uint16_t, uint16_t) {
  // Even steps press, odd ones release: count 2 gives medium punch, 3 nothing, 4 hard punch, and
  // 12 comes round to light punch.
  const int32_t step = count % 12;
  return step % 2 ? 0 : kPushButtons[step / 2];
}

// towards, down, down and towards with the button, then a rest, two frames each
uint16_t GuardCancel(int32_t count, uint16_t towards, uint16_t button) {
  // count starts at 1, so the first towards lasts one frame: 1 towards, 2 and 3 down, 4 and 5 down
  // and towards with the button, 6 and 7 nothing, then 8 begins again.
  switch (count / 2 % 4) {
    case 0: return towards;
    case 1: return kInputDown;
    case 2: return uint16_t(kInputDown | towards | button);
    default: return 0;
  }
}

uint16_t GuardCancelPunch(int32_t count, uint16_t towards, uint16_t) {
  return GuardCancel(count, towards, kInputMediumPunch);
}

uint16_t GuardCancelKick(int32_t count, uint16_t towards, uint16_t) {
  return GuardCancel(count, towards, kInputMediumKick);
}

// the throw's own command: away with two punches on every other frame
uint16_t SoftenThrow(int32_t count, uint16_t, uint16_t away) {
  // Away is held throughout; the punches go down on odd counts, the first frame included, and are
  // let go on even ones so that they are pressed anew.
  return uint16_t(away | (count % 2 ? kInputMediumPunch | kInputHardPunch : 0));
}

// a roll: the stick held, light punch two frames on, two off
uint16_t Roll(int32_t count, uint16_t stick) { return uint16_t(stick | (count & 2 ? kInputLightPunch : 0)); }
// Roll tests bit 1 of count: punch is held on 34 and 35, released on 36 and 37.
uint16_t GetUpTowards(int32_t count, uint16_t towards, uint16_t) { return Roll(count, towards); }
uint16_t GetUpAway(int32_t count, uint16_t, uint16_t away) { return Roll(count, away); }

}  // namespace

DummyOptions GameDummyOptions() {
  DummyOptions options;
  // Pushing away is added to the guard, so the stick stays back. The guard cancels replace it,
  // since their towards would otherwise be held together with away.
  options.guard_actions = {{"Pushes away", PushAway, true},
                           {"Guard cancel, punch", GuardCancelPunch, false},
                           {"Guard cancel, kick", GuardCancelKick, false}};
  options.guard_action_help =
      "What player 2 does while guarding a hit: presses buttons to push the attacker away, or does a guard cancel "
      "(towards, down, down and towards with a punch or a kick: most characters have one or the other).";
  options.tech = SoftenThrow;
  options.tech_title = "Softens throws";
  options.tech_help = "Player 2 does a throw's own command while being thrown (a \"tech hit\").";
  options.getups = {{"Towards", GetUpTowards, false}, {"Away", GetUpAway, false}};
  options.getup_help =
      "Where player 2 gets up after being knocked down: where it fell, or rolled towards player 1 or away.";
  // Used only where the view does not report knock-downs itself.
  options.knock_down_time = 34;
  return options;
}

}  // namespace kbx2recomp::fight
