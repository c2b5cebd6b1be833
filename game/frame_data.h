// Frame data: what each player does at every step of the game (a move's
// start-up, active and recovery steps, the stun after a hit or a guarded
// one), who can act first after a hit and by how many steps, and a meter of
// one coloured cell per step. It measures in every fight; training shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/archive.h"
#include "recomp/hud.h"

namespace kbx2recomp {

namespace fight {

// What a player does in one step; the meter's colours follow these.
enum FrameCode : uint8_t {
  kFree = 0,         // free to act
  kStartup = 1,      // a move before it can hit
  kActive = 2,       // an attack box is out
  kRecovery = 3,     // after the last active step
  kReeling = 4,      // stunned by a hit
  kGuardReeling = 5, // stunned by a guarded hit
  kAirborne = 6,     // in the air without a move
  kOther = 7,        // thrown, knocked down, anything else the game does to a player
};
constexpr int kFrameCodes = 8;

// What one step is told of its player.
struct StepView {
  uint8_t state;       // 0 normal, 1 reeling, 2 other
  uint8_t idle;        // free to act
  uint8_t freeze;      // in a move, the next step repeats this one's code and is not counted
  uint8_t air_attack;
  uint8_t air;
  uint8_t active;      // an attack box is out
};

constexpr int kMeterCells = 60;
constexpr uint32_t kShownSteps = 300;  // results stay this long
constexpr int kIdleClears = 30;        // steps of both free that start a fresh meter

// The saved part of the record, raw in host byte order; its layout is the
// save-state format.
struct FramesBody {
  struct Player {
    uint8_t code;
    uint8_t in_move;
    uint8_t has_hit;       // the move has had an active step
    uint8_t held;          // this step was a freeze step
    uint16_t elapsed;      // steps since the move began, the first being 1
    uint16_t first_active;
    uint16_t active_count;
    uint16_t last_active;
    uint16_t startup;      // results of the last move with an active step
    uint16_t active;
    uint16_t recovery;
    uint8_t padding0[2];
    uint32_t result_step;  // when the results were taken; 0 none
    uint32_t free_step;    // when the player last became free
    uint8_t contact_guarded;
    uint8_t contact_pending;  // hit, and the stun has not ended yet
    uint8_t padding1[2];
  };
  // who could act first after a hit or a guarded one
  struct Advantage {
    int32_t attacker;  // 0 or 1; -1 none
    int32_t steps;     // by how many the attacker was free first
    uint8_t guarded;
    uint8_t padding[3];
    uint32_t step;     // when it was found
  };

  Player players[2];
  uint32_t step;  // player 1's steps
  uint8_t pending;  // an advantage waits for both players to be free
  uint8_t padding0[3];
  int32_t pending_defender;
  uint32_t pending_free_step;
  uint8_t pending_guarded;
  uint8_t padding1[3];
  Advantage advantage;
  uint8_t meter[2][kMeterCells];  // codes, oldest first
  int32_t cells;  // in use
  int32_t idle;   // steps in a row with both players free, up to 30
};
static_assert(sizeof(FramesBody::Player) == 32 && offsetof(FramesBody::Player, result_step) == 20 &&
              offsetof(FramesBody::Player, contact_guarded) == 28);
static_assert(offsetof(FramesBody, step) == 64 && offsetof(FramesBody, pending_defender) == 72 &&
              offsetof(FramesBody, pending_guarded) == 80 && offsetof(FramesBody, advantage) == 84 &&
              offsetof(FramesBody, meter) == 100 && offsetof(FramesBody, cells) == 220 &&
              offsetof(FramesBody, idle) == 224 && sizeof(FramesBody) == 228);

struct Frames : FramesBody {
  uint8_t print = 0;  // results to standard error; not saved

  // frame_data.cpp
  // the code this step would take, the record unchanged
  uint8_t Classify(int player, const StepView& view) const;
  // one step of player 0 or 1; player 2's ends the frame's pair
  void Step(int player, const StepView& view);
  void BothStepped();
  // an attack landed on the player
  void Contact(int player, bool guarded);
  // all zero, no advantage; print kept
  void Reset();
  // the section 'FRAM'; a body that is short or not this record's leaves it as it was
  void Serialize(Archive& archive);
  // side: the columns the widescreen picture adds on each side
  void Hud(bool frame_data, bool frame_meter, std::vector<HudLine>& lines, std::vector<HudBox>& boxes, int meter_y,
           float text_y, int width, int side) const;
};

// The one record of the game program.
Frames& TheFrames();

}  // namespace fight

// ---- frame_data.cpp: the services around the record
// the hook "PlayerStep"; MTOV_FRAMES (any value) prints the results
void RegisterFrames();
void FramesContact(int player, bool guarded);
uint8_t FramesDoing(int player);
void FramesReset();
void FramesState(Archive& archive);
// the lines and the meter at their places in this frame's picture
void FramesHud(bool frame_data, bool frame_meter, std::vector<HudLine>& lines, std::vector<HudBox>& boxes);

}  // namespace kbx2recomp
