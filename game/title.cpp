// Straight to the title: when the board starts or is reset, its memory test,
// notices and introduction run fast-forward and unheard until the title is
// on screen. The alternative modes, the model viewer and training steer
// fast-forward themselves; while one of them runs, this stands aside.
#include <cstdint>

#include "game/services.h"
#include "game/training.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

// the mode words as the board boots: 6 during the boot, below 12 until the
// introduction; the title is 24 with the next word above 15, and anything
// from 25 on lies past it
constexpr uint16_t kBootSix = 6;
constexpr uint16_t kIntroduction = 12;
constexpr uint16_t kTitle = 24;
constexpr uint16_t kTitleShown = 15;
constexpr uint16_t kPastTitle = 25;
// a boot that never reaches the title is not run unseen for longer
constexpr int kMostFrames = 6000;

struct Skip {
  bool asked = false;     // fast-forward asked of the front end
  bool skipping = false;
  bool seen_six = false;  // the mode word was 6 during this skip
  int frames = 0;         // frames skipped so far
};

Skip skip;

bool ModeSteersFastForward() {
  return AttractMode() || StageViewer() || BattleMode() || ModelViewer() || FeatureOn("training_mode");
}

// Attract mode showing everything and training switched on without its
// boot never ask for fast-forward themselves, so they would never withdraw
// the skip's request: the show or the fight would run unseen and unheard.
bool ModeRunsAtNormalSpeed() {
  return (AttractMode() && FeatureValue("attract_show") == 0) || (FeatureOn("training_mode") && !Booting());
}

// Whether the skip goes on this frame; false ends it.
bool GoesOn(uint16_t mode, uint64_t frame) {
  if (frame < 2 && mode == 0 && !skip.skipping) {
    // the board has just started or been reset
    skip.skipping = FeatureOn("skip_intro");
    skip.seen_six = false;
    skip.frames = 0;
    return skip.skipping;
  }
  if (!skip.skipping) return false;
  if (mode == kBootSix) skip.seen_six = true;
  if (mode == kTitle && RamWord(kModeWords[1]) > kTitleShown) return false;
  const bool stop = skip.seen_six && mode < kIntroduction && mode != 0 && mode != kBootSix;
  return mode < kPastTitle && !stop;
}

}  // namespace

void RegisterTitle() {
  TheGame()->features.push_back(
      {"skip_intro", "Game", "Straight to the title",
       "When the game starts, and when it is reset, goes straight to the title: the board's memory test, the "
       "notices and the introduction are run unseen, in a second or so.",
       0,
       {}});
}

void TitleFrame(Machine& machine) {
  if (ModeSteersFastForward()) {
    if (skip.asked && ModeRunsAtNormalSpeed()) SetFastForward(false);
    skip.asked = false;
    skip.skipping = false;
    return;
  }
  bool wanted = false;
  if (GoesOn(RamWord(kModeWords[0]), machine.frame)) {
    if (skip.frames >= kMostFrames) {
      skip.skipping = false;
    } else {
      skip.frames++;
      wanted = true;
    }
  } else {
    skip.skipping = false;
  }
  if (wanted != skip.asked) {
    skip.asked = wanted;
    SetFastForward(wanted);
  }
}

}  // namespace kbx2recomp
