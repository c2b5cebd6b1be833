// Helpers that steer this game the way several enhancements need: the next
// fight, the camera, the way to a round, sound commands, and which objects
// the video draws. They know the game's work-RAM layout (big-endian words)
// and its object conventions.
#include <algorithm>

#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

constexpr uint32_t kSoundQueue = 0xFF0E0E;  // 256 entries of 16 bytes
constexpr uint32_t kSoundQueueAt = 0xFF1E0E;  // byte offset of the next entry

// palettes: panel 0..4, fighters and effects 5..21, stage 22..31; shadows
// are palette 22 with their own tiles
constexpr uint16_t kShadowPalette = 22;
constexpr uint32_t kShadowFirst = 0xF8E0, kShadowLast = 0xF91F;
constexpr uint32_t kPanelFirst = 0x13800, kPanelLast = 0x143FF;
constexpr uint16_t kFirstFighterPalette = 5;
constexpr uint16_t kLastFighterPalette = 21;
constexpr uint16_t kHiddenX = 0x300;

WantedFight wanted;
CameraPlace camera;
int no_shadow_player = -1;

uint16_t Palette(uint16_t attribute) { return attribute & 0x1F; }

// distance around a circle of 1024 columns between a shadow's centre and a
// player's place in the picture
uint32_t Distance(uint32_t centre, uint16_t camera_x, uint16_t player_x) {
  uint32_t d = (centre + camera_x - player_x + 960) & 0x3FF;
  return std::min(d, 1024 - d);
}

}  // namespace

WantedFight* Wanted() { return &wanted; }

CameraPlace* CameraAt() { return &camera; }

bool RoundFought() {
  for (int k = 0; k < 4; k++)
    if (RamWord(kModeWords[k]) != kFighting[k]) return false;
  return true;
}

bool ToRound(Machine& machine, int& counter, bool keep) {
  if (RoundFought()) return true;
  if (*Ram(kCredits) <= 1) *Ram(kCredits) = 2;
  const uint32_t phase = uint32_t(counter) & 15;
  counter = int(uint32_t(counter) + 1);
  // held for 6 calls, released for 10
  const bool choosing = *Ram(kScreen) == kCharacterChoice;
  uint16_t press = choosing ? kInputLightPunch : kInputStart;
  if (phase >= 6) press = 0;
  machine.players[1] = press;
  // a human player 1 chooses their own character
  if (keep && choosing) machine.players[0] &= uint16_t(~(kInputStart | kInputCoin));
  else machine.players[0] = press;
  return false;
}

void PlaySound(uint16_t command) {
  const uint32_t at = RamWord(kSoundQueueAt) & 0xFF0;
  const uint32_t entry = kSoundQueue + at;
  PutRamWord(entry, 0);
  PutRamWord(entry + 2, command);
  for (uint32_t k = 4; k < 12; k++) *Ram(entry + k) = 0;  // bytes 12..15 stay
  PutRamWord(kSoundQueueAt, uint16_t((at + 16) & 0xFF0));
}

namespace {

void NoShadowFilter(uint16_t* objects, int32_t* last_object) {
  const int p = no_shadow_player;
  const int32_t last = std::min(*last_object, int32_t(4092));
  if (p < 0 || last < 0) return;
  const uint16_t own = RamWord(kPlayerX + kPlayerStride * uint32_t(p));
  const uint16_t other = RamWord(kPlayerX + kPlayerStride - kPlayerStride * uint32_t(p));
  const uint16_t camera_x = RamWord(kCameraX);
  for (int32_t i = 0; i <= last; i += 4) {
    uint16_t* entry = objects + i;
    const uint32_t code = entry[2] + (uint32_t((entry[1] >> 13) & 3) << 16);
    if (!IsShadow(code, entry[3])) continue;
    // width in 16-pixel tiles minus one in bits 8-11
    const uint32_t centre = entry[0] + 8 * ((entry[3] >> 8) & 0xF) + 8;
    if (Distance(centre, camera_x, own) < Distance(centre, camera_x, other))
      entry[0] = uint16_t((entry[0] & 0xFC00) | kHiddenX);  // priority kept, out of sight
  }
}

}  // namespace

void NoShadow(Machine& machine, int player) {
  no_shadow_player = player;
  machine.video.filter = player >= 0 ? NoShadowFilter : nullptr;
}

int NoShadowPlayer() { return no_shadow_player; }

bool IsShadow(uint32_t code, uint16_t attribute) {
  return Palette(attribute) == kShadowPalette && code >= kShadowFirst && code <= kShadowLast;
}

bool ThePanel(uint32_t code, uint16_t attribute) {
  return Palette(attribute) < kFirstFighterPalette || (code >= kPanelFirst && code <= kPanelLast);
}

bool NotTheStage(uint32_t code, uint16_t attribute) {
  return Palette(attribute) <= kLastFighterPalette || IsShadow(code, attribute);
}

bool NotTheFighters(uint32_t code, uint16_t attribute) {
  if (ThePanel(code, attribute)) return true;
  if (Palette(attribute) <= kLastFighterPalette) return false;
  return !IsShadow(code, attribute);
}

}  // namespace kbx2recomp
