// Frame data: each player's step is classified as the game's per-player
// routine begins; the counts give a move's start-up, active and recovery
// steps, and the two players' steps of a frame together the advantage and the
// meter.
#include "game/frame_data.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/runtime/runtime.h"
#include "game/frame_log.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/game.h"

namespace kbx2recomp {

namespace fight {

namespace {

struct Colour {
  uint8_t red, green, blue;
};

// Indexed directly by FrameCode, so the order must follow the enum. A new code needs a row here
// and a higher kFrameCodes, which is also the limit Sound checks loaded codes against.
constexpr Colour kCodeColours[kFrameCodes] = {
    {40, 44, 56},    // free
    {60, 200, 110},  // start-up
    {240, 60, 60},   // active
    {70, 120, 250},  // recovery
    {250, 210, 60},  // reeling
    {90, 220, 230},  // reeling from a guarded hit
    {150, 150, 160}, // in the air
    {200, 110, 230}, // other
};

constexpr int kCell = 5;       // a cell's side
constexpr int kCellPitch = 6;  // from one cell to the next, and from row 1 to row 2
// 60 cells of 6 pixels make 360, the gap after the last cell included.
constexpr int kMeterWidth = kMeterCells * kCellPitch;
constexpr float kLineStep = 0.065f;

// reeling, from a guarded hit when the last attack that landed was guarded
uint8_t Stunned(const FramesBody::Player& p, const StepView& view) {
  // The OR works because kReeling is 4 and kGuardReeling 5: a contact_guarded of 1 turns one into
  // the other. The flag must therefore hold 0 or 1, which Contact ensures by storing a bool.
  return view.state == 1 ? uint8_t(kReeling | p.contact_guarded) : uint8_t(kOther);
}

// The unsigned difference stays right when the step counter wraps. A result taken at step 1000
// shows through step 1299.
bool Recent(uint32_t now, uint32_t then) { return now - then < kShownSteps; }

// A loaded body is used only when every value that picks a row or a colour
// lies in its table.
bool Sound(const FramesBody& body) {
  // A full meter, cells equal to kMeterCells, is valid: BothStepped makes room before it writes
  // the next column.
  if (body.cells < 0 || body.cells > kMeterCells) return false;
  // The defender is used as an index only while an advantage is pending, so its value matters only
  // then.
  if (body.pending && body.pending_defender != 0 && body.pending_defender != 1) return false;
  for (const FramesBody::Player& player : body.players)
    if (player.code >= kFrameCodes) return false;
  // Every cell is checked, even those beyond the ones in use.
  for (const auto& row : body.meter)
    for (const uint8_t code : row)
      if (code >= kFrameCodes) return false;
  return true;
}

}  // namespace

// Repeats the decisions of Step in the same order without changing the record, so a change to one
// must be made in the other. Called before Step, it still finds in held the freeze flag of the
// step before, which Step keeps as previous_held.
uint8_t Frames::Classify(int player, const StepView& view) const {
  const Player& p = players[player];
  if (view.state != 0) return Stunned(p, view);
  if (view.idle) return kFree;
  if (view.air && !view.air_attack && !p.in_move) return kAirborne;
  if (p.in_move && p.held) return p.code;
  if (p.in_move) return view.active ? kActive : p.has_hit ? kRecovery : kStartup;
  return view.active ? kActive : kStartup;
}

void Frames::Step(int player, const StepView& view) {
  Player& p = players[player];
  // Player 0 must step first: its call advances the counter and player 1's call shares the number,
  // so the free steps of both can be subtracted.
  if (player == 0) step++;
  const uint8_t previous = p.code;
  const bool previous_held = p.held;
  // Set for the next step to read, while the branches below go by previous_held. A stun clears it,
  // so a freeze does not outlast the move it belonged to.
  p.held = view.state != 0 ? 0 : view.freeze;
  bool free_now = false;  // became free this step

  if (view.state != 0) {
    // A stun ends the move without taking results; those of an earlier move stay.
    p.in_move = 0;
    p.code = Stunned(p, view);
  } else if (view.idle) {
    if (p.in_move) {
      p.in_move = 0;
      // The free step itself is not counted. With active steps 5 to 7 and the last recovery step
      // 17, the results are startup 5, active 3 and recovery 17 - 7 = 10. Startup thus includes
      // the first active step. A move that never became active leaves the old results in place.
      if (p.has_hit) {
        p.startup = p.first_active;
        p.active = p.active_count;
        p.recovery = uint16_t(p.elapsed - p.last_active);
        p.result_step = step;
      }
    }
    p.code = kFree;
    // Only the change to free counts, from a move, a stun or the air alike; further idle steps
    // must not move free_step.
    free_now = previous != kFree;
  } else if (view.air && !view.air_attack && !p.in_move) {
    p.code = kAirborne;
  } else if (p.in_move && previous_held) {
    // the freeze step's code again, uncounted
    p.code = previous;
  } else if (p.in_move) {
    p.elapsed++;
    if (view.active) {
      if (!p.has_hit) {
        p.has_hit = 1;
        p.first_active = p.elapsed;
      }
      // Only active steps are counted. With steps 5, 6 and 9 active, the count is 3 and recovery
      // runs from 9; steps 7 and 8 get the recovery code but enter neither result.
      p.active_count++;
      p.last_active = p.elapsed;
      p.code = kActive;
    } else {
      p.code = p.has_hit ? kRecovery : kStartup;
    }
  } else {
    // a move begins
    p.in_move = 1;
    p.elapsed = 1;
    p.has_hit = view.active ? 1 : 0;
    // A move active on its very first step starts all three at 1, giving a startup of 1.
    p.first_active = p.active_count = p.last_active = view.active ? 1 : 0;
    p.code = view.active ? kActive : kStartup;
  }

  if (free_now) {
    if (p.result_step == step && print)
      std::fprintf(stderr, "frames: player %d startup %u active %u recovery %u\n", player + 1, unsigned(p.startup),
                   unsigned(p.active), unsigned(p.recovery));
    p.free_step = step;
    // The first free step after a contact ends the stun and leaves the advantage to BothStepped,
    // since the attacker may still be busy. Whether it was guarded comes from the code just before
    // this step.
    if (p.contact_pending) {
      pending = 1;
      pending_defender = player;
      pending_free_step = step;
      pending_guarded = previous == kGuardReeling;
    }
    p.contact_pending = 0;
  }
  if (player == 1) BothStepped();
}

// Runs once player 1 has stepped, when both codes belong to the same frame. It first settles a
// waiting advantage, then adds one column to the meter.
void Frames::BothStepped() {
  const uint8_t a = players[0].code, b = players[1].code;
  if (pending) {
    const int defender = pending_defender;
    const int attacker = 1 - defender;
    if (players[defender].code != kFree) {
      pending = 0;  // hit again, or busy: no advantage for that hit
    } else if (players[attacker].code == kFree) {
      pending = 0;
      advantage.attacker = attacker;
      // A defender free at step 120 and an attacker free at 117 give +3; an attacker free only at
      // 124 gives -4, provided the defender stayed free until then.
      advantage.steps = int32_t(pending_free_step - players[attacker].free_step);
      advantage.guarded = pending_guarded;
      advantage.step = step;
      if (print)
        std::fprintf(stderr, "frames: player %d %+d on %s\n", attacker + 1, advantage.steps,
                     advantage.guarded ? "guard" : "hit");
    }
  }

  if (a == kFree && b == kFree) {
    // Frames with both players free add no column, so a short pause leaves no gap in the meter.
    // The old cells stay visible until someone acts again.
    if (idle < kIdleClears) idle++;
    return;
  }
  if (idle >= kIdleClears) {
    cells = 0;
  } else if (cells == kMeterCells) {
    // Both rows drop their oldest cell together, which keeps the two players' codes of a frame in
    // one column.
    for (auto& row : meter) std::memmove(row, row + 1, kMeterCells - 1);
    cells = kMeterCells - 1;
  }
  idle = 0;
  meter[0][cells] = a;
  meter[1][cells] = b;
  cells++;
}

void Frames::Contact(int player, bool guarded) {
  players[player].contact_guarded = guarded;
  players[player].contact_pending = 1;
}

void Frames::Reset() {
  FramesBody& body = *this;
  // Only the FramesBody part is assigned, so print keeps its value.
  body = FramesBody{};
  // Zero would name player 0, and Hud would show "+0 on hit" during the first 300 steps.
  advantage.attacker = -1;
}

void Frames::Serialize(Archive& archive) {
  SerializeTag(archive, MakeTag("FRAM"));
  if (archive.saving) {
    SerializeRaw(archive, static_cast<FramesBody*>(this), sizeof(FramesBody));
    return;
  }
  if (!archive.ok) return;
  // Loaded into a separate body and copied over only after the read and Sound succeed, so a failed
  // load leaves the current record whole.
  FramesBody loaded;
  SerializeRaw(archive, &loaded, sizeof loaded);
  if (!archive.ok) return;
  if (!Sound(loaded)) {
    archive.ok = 0;
    return;
  }
  static_cast<FramesBody&>(*this) = loaded;
}

void Frames::Hud(bool frame_data, bool frame_meter, std::vector<HudLine>& lines, std::vector<HudBox>& boxes,
                 int meter_y, float text_y, int width, int side) const {
  if (frame_data) {
    char text[64];
    for (int player = 0; player < 2; player++) {
      const float x = player == 0 ? 0.03f : 0.97f;
      const int align = player == 0 ? -1 : 1;
      if (advantage.attacker == player && Recent(step, advantage.step)) {
        std::snprintf(text, sizeof text, "%+d on %s", advantage.steps, advantage.guarded ? "guard" : "hit");
        lines.push_back({x, text_y, align, text});
      }
      const Player& p = players[player];
      // Zero means no results yet; without this test, empty results would show during the first
      // steps after a reset.
      if (p.result_step != 0 && Recent(step, p.result_step)) {
        std::snprintf(text, sizeof text, "startup %u  active %u  recovery %u", unsigned(p.startup),
                      unsigned(p.active), unsigned(p.recovery));
        lines.push_back({x, text_y + kLineStep, align, text});
      }
    }
  }
  if (frame_meter && cells > 0) {
    const int x0 = side + (width - kMeterWidth) / 2;
    // A dark panel reaching 2 pixels past the cells on each side: the rows take 6 + 5 = 11 pixels,
    // so it is 15 high.
    boxes.push_back({x0 - 2, meter_y - 2, kMeterWidth + 3, 15, 10, 12, 18, 200});
    for (int row = 0; row < 2; row++) {
      for (int k = 0; k < cells; k++) {
        const Colour colour = kCodeColours[meter[row][k]];
        boxes.push_back({x0 + kCellPitch * k, meter_y + kCellPitch * row, kCell, kCell, colour.red, colour.green,
                         colour.blue, 255});
      }
    }
  }
}

Frames& TheFrames() {
  // The body's fields have no initial values of their own, so the record goes through Reset before
  // its first use.
  static Frames frames = [] {
    Frames made;
    made.Reset();
    return made;
  }();
  return frames;
}

}  // namespace fight

namespace {

constexpr uint32_t kPlayerStep = 0x2244C;
constexpr uint32_t kPlayers[2] = {0xFF8400, 0xFF8800};
constexpr int kMeterY = 193;
constexpr float kTextY = 0.72f;
constexpr int kBoardWidth = 384;

// The step of the player record in A6, as its routine begins: the record and
// its animation frame are read through the bus, as the routine reads them.
bool PlayerStep(M68K& m) {
  const uint32_t record = m.a[6] & 0xFFFFFF;
  const int player = record == kPlayers[0] ? 0 : record == kPlayers[1] ? 1 : -1;
  // Records other than the two players' are ignored.
  if (player < 0) return false;
  auto byte = [&m](uint32_t address) { return uint8_t(m.Read(address, 0)); };
  if (byte(record + 0x04) != 2) return false;  // not fighting
  const uint32_t frame = m.Read(record + 0x1C, 2);
  const uint8_t state = byte(record + 0x05);
  const uint8_t action = byte(record + 0x06);
  fight::StepView view;
  view.state = state == 0 ? 0 : state == 2 ? 1 : 2;
  view.idle = state == 0 && (action == 0 || action == 2 || action == 4 || action == 8 || action == 12);
  view.freeze = byte(record + 0x5C) != 0 && byte(frame + 0x13) == 0;
  view.air_attack = byte(record + 0x105) != 0;
  view.air = action == 6;
  // A nonzero byte at 0x0A is the attack box index that ObjectBoxes also reads; bit 7 of the byte
  // at 0x17 rules the box out.
  view.active = byte(frame + 0x0A) != 0 && !(byte(frame + 0x17) & 0x80);
  fight::Frames& frames = fight::TheFrames();
  frames.Step(player, view);
  // The log must follow Step: it compares result_step with the current step to notice results just
  // taken.
  if (FeatureOn("frame_log")) fight::TheMoveLog().Step(player, frames, MoveStart);
  return false;
}

}  // namespace

void RegisterFrames() {
  fight::TheFrames().print = std::getenv("MTOV_FRAMES") != nullptr;
  AddHook(kPlayerStep, "PlayerStep", PlayerStep);
}

void FramesContact(int player, bool guarded) { fight::TheFrames().Contact(player, guarded); }

// The code of the player's latest finished step; Classify gives the one a coming step would take.
uint8_t FramesDoing(int player) { return fight::TheFrames().players[player].code; }

void FramesReset() { fight::TheFrames().Reset(); }

void FramesState(Archive& archive) { fight::TheFrames().Serialize(archive); }

void FramesHud(bool frame_data, bool frame_meter, std::vector<HudLine>& lines, std::vector<HudBox>& boxes) {
  fight::TheFrames().Hud(frame_data, frame_meter, lines, boxes, kMeterY, kTextY, kBoardWidth, WideSide());
}

}  // namespace kbx2recomp
