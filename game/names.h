// The names the game's characters and stages go by in the menu, the HUD and
// the files the enhancements write.
#pragma once

namespace kbx2recomp {

// by character id; 11 is no character the game offers
constexpr int kCharacterIds = 16;
constexpr int kNoCharacter = 11;
constexpr const char* kCharacterNames[kCharacterIds] = {
    "Pellory", "Haldrune", "Fenwold", "Grendak", "Ulmoth", "Ashveil",  "Semphet",  "Mirabette",
    "Kagerin", "Nerrow",   "Brumel",  "?",       "X-Lark", "Suu-Rin", "Corvessa", "Oskaran"};

// stages 1 to 12 at indexes 0 to 11
constexpr int kStages = 12;
constexpr const char* kStageNames[kStages] = {"Grimwake",   "Slatehollow", "Spirehaugh", "Crimsonvey",
                                              "Ashmanor",   "Ostrevo",     "Gildmere",   "Fellwarren",
                                              "Endrask",    "Mosskeen",    "Cogmarch",   "Nethercradle"};

}  // namespace kbx2recomp
