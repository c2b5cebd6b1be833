// Attract mode and the stage viewer: the "Alternative modes" pages with
// training's start, the modes' commands and features, attract mode's
// steering of the game's own show, the queries the others ask, and the modes
// section of a saved state. The stage viewer's frames are in
// stage_viewer.cpp.
#include <algorithm>
#include <iterator>

#include "core/board/input_word.h"
#include "game/battle.h"
#include "game/modes.h"
#include "game/modes_record.h"
#include "game/names.h"
#include "game/services.h"
#include "game/training.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

Modes modes;

// The show's mode words: the main one below 12 while the board boots; the
// introduction, the title and the demonstration fights from 16 on.
constexpr uint32_t kMainMode = kModeWords[0];
constexpr uint32_t kFollowingModes = kMainMode + 2;  // seven words, cleared when the show is steered
constexpr int kFollowingWords = 7;
constexpr uint32_t kShownFights = 0xFF1E2A;  // byte: the demonstration fights' counter
constexpr uint16_t kBooted = 12;             // from here on the show runs
constexpr uint16_t kShowFrom = 16;           // up to 15, the show's start runs unseen
constexpr uint16_t kIntroFrom = 22, kIntroTo = 25;
constexpr uint16_t kFightsFrom = 26;  // the first demonstration fight
constexpr uint16_t kFirstFightTo = 33;
constexpr uint16_t kBetweenTo = 55;
constexpr uint16_t kSecondFightFrom = 56, kSecondFightTo = 63;
constexpr uint8_t kFightsSkipped = 2;

enum AttractShow { kEverything = 0, kIntroOnly = 1, kFightsOnly = 2, kShows = 3 };

// The show sent on to mode word w, the words after it cleared.
void SendShowTo(uint16_t w) {
  PutRamWord(kMainMode, w);
  for (int k = 0; k < kFollowingWords; k++) PutRamWord(kFollowingModes + 2 * uint32_t(k), 0);
}

void SkipFights() { *Ram(kShownFights) = uint8_t(*Ram(kShownFights) + kFightsSkipped); }

// ---- the commands

void StartAttract(Machine& machine) {
  EndModes();
  EndBattle();
  SetFeature("training_mode", false);
  modes.record.mode = kAttract;
  modes.record.starting = 1;
  machine.Reset();
}

// ---- attract mode

// Start or a coin ends the mode and reaches the game; nothing else does.
void AttractBeforeFrame(Machine& machine) {
  if (((machine.players[0] | machine.players[1]) & (kInputStart | kInputCoin)) != 0) {
    EndModes();
    return;
  }
  machine.players[0] = machine.players[1] = 0;
}

void AttractFrame(Machine& machine) {
  ModesRecord& r = modes.record;
  const uint16_t w = RamWord(kMainMode);
  const int show = FeatureChoice("attract_show", kShows);
  if (r.starting) {
    r.starting = w < kBooted;
    WishModesFastForward(r.starting && show != kEverything);
  }
  if (!r.starting) {
    if (w < kBooted) {
      EndModes();  // the board was reset
    } else if (show == kEverything) {
      WishModesFastForward(false);
    } else if (w < kShowFrom) {
      WishModesFastForward(true);
    } else {
      if (show == kIntroOnly) {
        if (w < kIntroFrom || w > kIntroTo) SendShowTo(kIntroFrom);
      } else if (w <= kIntroTo) {
        SendShowTo(kFightsFrom);
      } else if (w > kFirstFightTo && w <= kBetweenTo) {
        SkipFights();
        SendShowTo(kSecondFightFrom);
      } else if (w > kSecondFightTo) {
        SkipFights();
        SendShowTo(kFightsFrom);
      }
      WishModesFastForward(false);
    }
  }
  machine.video.hide = nullptr;
}

// The object test the modes set, put back once on the frame they stop, so
// that what another enhancement sets is left alone.
void ModesVideo(Machine& machine) {
  if (modes.record.mode == kAttract || modes.record.mode == kStageViewer) {
    modes.video_set = true;
  } else if (modes.video_set) {
    machine.video.hide = nullptr;
    modes.video_set = false;
  }
}

}  // namespace

Modes& TheModes() { return modes; }

void WishModesFastForward(bool wish) {
  if (wish == modes.fast_forward_asked) return;
  modes.fast_forward_asked = wish;
  SetFastForward(wish);
}

// ---- what the others ask

bool AttractMode() { return modes.record.mode == kAttract; }

bool StageViewer() { return modes.record.mode == kStageViewer; }

int StageViewerStage() { return StageViewer() ? Wanted()->stage : 0; }

void EndModes() {
  if (modes.record.mode == kNoMode) return;
  modes.record = ModesRecord{};
  modes.stage_choice = -1;
  *Wanted() = WantedFight{};
  modes.next_state.clear();
  modes.next_sound.clear();
  modes.pending_sound.clear();
  WishModesFastForward(false);
}

// ---- the frame chains

void ModesBeforeFrame(Machine& machine) {
  if (AttractMode()) AttractBeforeFrame(machine);
  else if (StageViewer()) ViewerBeforeFrame(machine);
}

void ModesFrame(Machine& machine) {
  if (AttractMode()) AttractFrame(machine);
  else if (StageViewer()) ViewerFrame(machine);
  ModesVideo(machine);
}

// ---- the modes section: the record's 48 bytes, then the next-stage game

void ModesState(Archive& archive) {
  SerializeTag(archive, MakeTag("MODE"));
  if (archive.saving) {
    SerializeField(archive, modes.record);
    SerializeBytes(archive, modes.next_state);
    return;
  }
  // loaded aside, taken whole or not at all
  ModesRecord record = modes.record;
  std::vector<uint8_t> next_state;
  SerializeField(archive, record);
  SerializeBytes(archive, next_state);
  if (!archive.ok) return;
  modes.record = record;
  modes.next_state = std::move(next_state);
  if (RunningAhead()) return;
  // the front end's fast-forward is this run's to withdraw, whatever the
  // state wants; the mode's own wish is asked again after its next frame
  WishModesFastForward(false);
  modes.next_sound.assign(kNextSoundStart, 0);
  modes.pending_sound.clear();
  modes.stage_choice = -1;
  Wanted()->stage = modes.record.stage;
}

// ---- registration

void RegisterModes() {
  Game& game = *TheGame();
  game.pages.push_back({"Alternative modes", "",
                        "Other ways to run the game: training, attract mode, viewers for the stages and the "
                        "characters, survival, endless battle, ring out.",
                        1});
  game.pages.push_back(
      {"Training mode", "Alternative modes", "A fight with no clock that nobody loses, and the aids for practising in it.",
       0});
  game.pages.push_back({"Dummy", "Training mode", "What player 2 does in a training session.", 0});
  game.pages.push_back({"Attract mode", "Alternative modes",
                        "The game's own show on a loop, with no coin in: the introduction, the title, fights and "
                        "rankings.",
                        0});
  game.pages.push_back({"Stage viewer", "Alternative modes", "A stage with nobody on it, to look at and listen to.", 0});
  game.commands.push_back({"training_start", "Training mode", "Start",
                           "Straight to the character choice with two players (player 1's controls choose both), "
                           "then a fight with no clock that nobody loses.",
                           StartTraining, 0});
  game.commands.push_back({"attract_start", "Attract mode", "Start",
                           "Starts attract mode: the game's own show, over and over. Start (or a coin) ends it.",
                           StartAttract, 0});
  game.features.push_back({"attract_show", "Attract mode", "Shows",
                           "What attract mode plays: everything the board does, the introduction over and over, or "
                           "one fight after another.",
                           0,
                           {"Everything", "The intro only", "The fights only"}});
  game.commands.push_back({"viewer_start", "Stage viewer", "Start",
                           "Shows the stage chosen below with nobody on it. Left and right scroll it, or it scrolls "
                           "by itself. Reset ends it.",
                           StartStageViewer, 0});
  std::vector<const char*> stages(std::begin(kStageNames), std::end(kStageNames));
  stages.push_back("Infinite");
  game.features.push_back({"viewer_stage", "Stage viewer", "Stage",
                           "The stage the viewer shows, or Infinite: every stage in turn, each scrolling into the "
                           "next with its own tune. Changing it while viewing goes to the new one.",
                           0, stages});
  game.features.push_back({"viewer_scroll", "Stage viewer", "Scrolling",
                           "How the viewer moves across the stage: with the stick, or by itself from one end to the "
                           "other and back (Infinite: always onwards).",
                           0,
                           {"With the stick", "Slow", "Medium", "Fast"}});
  std::vector<const char*> tunes = {"The stage's own"};
  tunes.insert(tunes.end(), std::begin(kStageNames), std::end(kStageNames));
  tunes.push_back("Character select");
  game.features.push_back({"viewer_music", "Stage viewer", "Music",
                           "The tune that plays in the viewer: the stage's own, or another's. (Infinite plays each "
                           "stage's own.)",
                           0, tunes});
}

}  // namespace kbx2recomp
