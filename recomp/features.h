// The features: one record describes each optional feature of the game
// program; its value is stored in section "features" of settings.ini and
// read back under the presets "pure", "enhanced" and "custom". The game
// program lists its features as text (--list-features), which the launcher
// reads back. Both programs compile this.
#pragma once

#include <string>
#include <vector>

#include "recomp/ini.h"

namespace recomp {

// FeatureInfo::flags
constexpr int kFeatureEnhanced = 0x2;      // on by default under "enhanced"
constexpr int kFeatureOneOfPage = 0x4;     // at most one of a page's 0x4 features is on
constexpr int kFeatureSessionOnly = 0x8;   // never listed, never stored
constexpr int kFeatureLauncherVideo = 0x10;  // also kept in launcher.ini, section video
constexpr int kFeatureTrainingAid = 0x20;  // reads 0 while training mode is off

struct FeatureInfo {
  std::string key;    // lower case with underscores; its key in "features" and word in --features
  std::string page;   // title of its menu page and launcher group
  std::string title;  // the short name shown in menus
  std::string help;
  int flags = 0;
  std::vector<std::string> choices;  // titles of the values 0, 1, ...; empty: on/off

  bool operator==(const FeatureInfo&) const = default;
};

// features.cpp: values in the settings file.
// Exactly "0", "off", "no" or "false".
bool SettingOff(const std::string& value);
// The preset of section "features"; "pure" when it is missing or empty.
std::string Preset(const Ini& settings);
// One value per feature, in list order, as the game program uses them.
std::vector<int> FeatureValues(const Ini& settings, const std::vector<FeatureInfo>& features);
// Stores one feature's value in memory (the caller saves), switching the
// preset to "custom" with every value then in force written out first.
void SetFeature(Ini& settings, const std::vector<FeatureInfo>& features, unsigned long index, int value);
// Stores the preset; any but "custom" empties every stored feature value.
void SetPreset(Ini& settings, const std::vector<FeatureInfo>& features, const std::string& name);

// features.cpp: the feature list text, one line a feature without flag 0x8:
// key, page, flags, title, help and the choices joined by "|", TAB-separated.
std::string FeatureListText(const std::vector<FeatureInfo>& features);
std::vector<FeatureInfo> ParseFeatureList(const std::string& text);

}  // namespace recomp
