// The value of every feature while the game runs, filled from the settings
// file and --features, read by everything that asks whether a feature is on,
// and stored back to the settings file when it changes; and the three run
// flags.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "recomp/features.h"
#include "recomp/game.h"
#include "recomp/ini.h"
#include "recomp/launcher_ini.h"

namespace kbx2recomp {

namespace {

std::map<std::string, int> values;
std::set<std::string> training_aids;
std::string settings_path;
bool fast_forward = false;
bool running_ahead = false;
int slow_motion = 1;

int Stored(const char* name) {
  auto found = values.find(name);
  return found == values.end() ? 0 : found->second;
}

// The number at the start of the text as atoi reads it, held to int's range
// where atoi's result would be undefined.
int Number(const std::string& text) {
  long number = std::strtol(text.c_str(), nullptr, 10);
  if (number > INT_MAX) return INT_MAX;
  if (number < INT_MIN) return INT_MIN;
  return int(number);
}

// --features: comma-separated "name", "-name" or "name=N"; this run only
void ApplyFeaturesText(const std::string& text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string item = recomp::IniTrim(text.substr(start, comma - start));
    start = comma + 1;
    if (item.empty()) continue;
    const size_t equals = item.find('=');
    if (equals != std::string::npos) values[item.substr(0, equals)] = Number(item.substr(equals + 1));
    else if (item[0] == '-') values[item.substr(1)] = 0;
    else values[item] = 1;
  }
}

// The flag-0x4 mates of a feature switched on go off.
void SwitchOffMates(const char* name) {
  const std::vector<Feature>& features = TheGame()->features;
  for (const Feature& feature : features) {
    if (std::string(feature.name) != name || !(feature.flags & recomp::kFeatureOneOfPage)) continue;
    for (const Feature& mate : features) {
      if (&mate != &feature && (mate.flags & recomp::kFeatureOneOfPage) &&
          std::string(mate.page) == feature.page)
        values[mate.name] = 0;
    }
  }
}

void StoreInSettings(const char* name, int value) {
  const std::vector<recomp::FeatureInfo> list = FeatureList();
  for (size_t i = 0; i < list.size(); i++) {
    if (list[i].key != name) continue;
    recomp::Ini settings(settings_path);
    settings.load();
    recomp::SetFeature(settings, list, i, value);
    // a failed save keeps the value in memory, for this run
    std::string message;
    if (!settings.save(message)) std::fprintf(stderr, "settings: %s\n", message.c_str());
  }
}

// launcher.ini beside the settings file keeps flag-0x10 features as 1 or 0;
// a missing file is never created
void StoreInLauncher(const char* name, int value) {
  for (const Feature& feature : TheGame()->features) {
    if (std::string(feature.name) != name || !(feature.flags & recomp::kFeatureLauncherVideo)) continue;
    const std::filesystem::path path = std::filesystem::path(settings_path).parent_path() / recomp::launcher_ini::kFileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    recomp::Ini launcher(path);
    launcher.load();
    recomp::launcher_ini::SetVideo(launcher, name, value != 0);
    std::string message;
    if (!launcher.save(message)) std::fprintf(stderr, "settings: %s\n", message.c_str());
  }
}

}  // namespace

std::vector<recomp::FeatureInfo> FeatureList() {
  std::vector<recomp::FeatureInfo> list;
  for (const Feature& feature : TheGame()->features) {
    recomp::FeatureInfo info;
    info.key = feature.name;
    info.page = feature.page;
    info.title = feature.title;
    info.help = feature.help;
    info.flags = int(feature.flags);
    info.choices.assign(feature.choices.begin(), feature.choices.end());
    list.push_back(std::move(info));
  }
  return list;
}

const std::string& SettingsPath() { return settings_path; }

void LoadFeatures(const std::string& path, const std::string& features) {
  settings_path = path;
  values.clear();
  training_aids.clear();
  const std::vector<Feature>& rows = TheGame()->features;
  for (const Feature& feature : rows)
    if (feature.flags & recomp::kFeatureTrainingAid) training_aids.insert(feature.name);
  recomp::Ini settings(path);
  if (!path.empty()) settings.load();
  const std::vector<int> stored = recomp::FeatureValues(settings, FeatureList());
  for (size_t i = 0; i < rows.size() && i < stored.size(); i++) values[rows[i].name] = stored[i];
  ApplyFeaturesText(features);
}

int FeatureValue(const char* name) {
  const int value = Stored(name);
  if (value == 0) return 0;
  bool (*training_on)() = TheGame()->training_on;
  if (training_on && training_aids.count(name)) return training_on() ? value : 0;
  return value;
}

bool FeatureOn(const char* name) { return FeatureValue(name) != 0; }

int FeatureChoice(const char* name, int choices) {
  const int value = FeatureValue(name);
  return value >= 0 && value < choices ? value : 0;
}

int FeatureSetting(const char* name) { return Stored(name); }

void SetFeatureValue(const char* name, int value) {
  values[name] = value;
  if (value != 0) SwitchOffMates(name);
  if (settings_path.empty()) return;
  StoreInSettings(name, value);
  StoreInLauncher(name, value);
}

void SetFeature(const char* name, bool on) { SetFeatureValue(name, on ? 1 : 0); }

void TrainingAids(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    for (Feature& feature : TheGame()->features)
      if (std::string(feature.name) == name) feature.flags |= recomp::kFeatureTrainingAid;
  }
}

void EndSessionFeatures() {
  for (const Feature& feature : TheGame()->features)
    if (feature.flags & recomp::kFeatureSessionOnly) values[feature.name] = 0;
}

void SetFastForward(bool on) { fast_forward = on; }
bool FastForward() { return fast_forward; }
void SetRunningAhead(bool on) { running_ahead = on; }
bool RunningAhead() { return running_ahead; }

int SetSlowMotion(int factor) {
  slow_motion = factor < 2 ? 1 : factor;
  return slow_motion;
}

int SlowMotion() { return slow_motion; }

}  // namespace kbx2recomp
