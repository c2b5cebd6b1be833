#include "recomp/features.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

namespace recomp {

namespace {

const std::string kSection = "features";

bool SessionOnly(const FeatureInfo& feature) { return feature.flags & kFeatureSessionOnly; }

bool OneOfPage(const FeatureInfo& feature) { return feature.flags & kFeatureOneOfPage; }

// The integer at the start of a stored value, as atoi reads it, held within
// an int where atoi would overflow.
int LeadingInteger(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : int(value);
}

// What a stored value reads as before the range is applied: 0 for an off
// word, else at least 1; -1 when nothing is stored.
int StoredValue(const std::string& stored) {
  if (stored.empty()) return -1;
  if (SettingOff(stored)) return 0;
  const int value = LeadingInteger(stored);
  return value < 1 ? 1 : value;
}

// A stored value of section "features", as Ini::get reads it (the first key
// line of a key wins); found is false for a key with no line.
struct Stored {
  std::string_view value;
  bool found = false;
};

// The features' stored values in one pass over the file, views into its
// lines: the walk copies nothing, and keys no feature has are passed over
// (a file may hold very many).
std::unordered_map<std::string_view, Stored> StoredValues(const Ini& settings,
                                                          const std::vector<FeatureInfo>& features) {
  std::unordered_map<std::string_view, Stored> stored;
  for (const FeatureInfo& feature : features) stored.emplace(feature.key, Stored{});
  std::string_view current, name, key, value;
  for (const std::string& line : settings.lines) {
    if (IniSectionView(line, name)) {
      current = name;
    } else if (current == kSection && IniKeyValueView(line, key, value)) {
      const auto found = stored.find(key);
      if (found != stored.end() && !found->second.found) found->second = {value, true};
    }
  }
  return stored;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    if (end == std::string::npos) break;
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// Digits up to the first other character; wraps as unsigned 32 bits, as the
// list writes negative flags.
int UnsignedField(const std::string& text) {
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + uint32_t(c - '0');
  }
  return int(value);
}

}  // namespace

bool SettingOff(const std::string& value) {
  return value == "0" || value == "off" || value == "no" || value == "false";
}

std::string Preset(const Ini& settings) {
  const std::string preset = settings.get(kSection, "preset");
  return preset.empty() ? "pure" : preset;
}

std::vector<int> FeatureValues(const Ini& settings, const std::vector<FeatureInfo>& features) {
  const bool enhanced = Preset(settings) == "enhanced";
  const std::unordered_map<std::string_view, Stored> stored = StoredValues(settings, features);
  std::vector<int> values(features.size(), 0);
  for (size_t i = 0; i < features.size(); i++) {
    const FeatureInfo& feature = features[i];
    if (SessionOnly(feature)) continue;
    int value = StoredValue(std::string(stored.at(feature.key).value));
    if (value < 0) value = enhanced && (feature.flags & kFeatureEnhanced) ? 1 : 0;
    if (feature.choices.empty()) {
      value = value != 0;
    } else if (size_t(value) >= feature.choices.size()) {
      value = 0;
    }
    // the earliest feature of the page that is on keeps it
    if (value != 0 && OneOfPage(feature)) {
      for (size_t j = 0; j < i; j++) {
        if (values[j] != 0 && OneOfPage(features[j]) && features[j].page == feature.page) value = 0;
      }
    }
    values[i] = value;
  }
  return values;
}

void SetFeature(Ini& settings, const std::vector<FeatureInfo>& features, unsigned long index, int value) {
  if (index >= features.size() || SessionOnly(features[index])) return;
  if (Preset(settings) != "custom") {
    // write out what the preset gives, so the player sees nothing change
    const std::vector<int> in_force = FeatureValues(settings, features);
    for (size_t i = 0; i < features.size(); i++) {
      if (SessionOnly(features[i]) || !settings.get(kSection, features[i].key).empty()) continue;
      settings.set(kSection, features[i].key, std::to_string(in_force[i]));
    }
    settings.set(kSection, "preset", "custom");
  }
  const FeatureInfo& feature = features[index];
  settings.set(kSection, feature.key, std::to_string(value));
  if (value == 0 || !OneOfPage(feature)) return;
  for (size_t j = 0; j < features.size(); j++) {
    const FeatureInfo& mate = features[j];
    // session-only features are never stored, not even as off
    if (j == index || !OneOfPage(mate) || SessionOnly(mate) || mate.page != feature.page) continue;
    if (!SettingOff(settings.get(kSection, mate.key))) settings.set(kSection, mate.key, "0");
  }
}

void SetPreset(Ini& settings, const std::vector<FeatureInfo>& features, const std::string& name) {
  settings.set(kSection, "preset", name);
  if (name == "custom") return;
  for (const FeatureInfo& feature : features) {
    if (!settings.get(kSection, feature.key).empty()) settings.set(kSection, feature.key, "");
  }
}

std::string FeatureListText(const std::vector<FeatureInfo>& features) {
  std::string text;
  for (const FeatureInfo& feature : features) {
    if (SessionOnly(feature)) continue;
    text += feature.key + '\t' + feature.page + '\t' + std::to_string(uint32_t(feature.flags)) + '\t' +
            feature.title + '\t' + feature.help;
    if (!feature.choices.empty()) {
      text += '\t';
      for (size_t i = 0; i < feature.choices.size(); i++) {
        if (i) text += '|';
        text += feature.choices[i];
      }
    }
    text += '\n';
  }
  return text;
}

std::vector<FeatureInfo> ParseFeatureList(const std::string& text) {
  std::vector<FeatureInfo> features;
  for (std::string line : Split(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() < 5) continue;
    FeatureInfo feature{fields[0], fields[1], fields[3], fields[4], UnsignedField(fields[2]), {}};
    if (fields.size() > 5 && !fields[5].empty()) {
      feature.choices = Split(fields[5], '|');
      // a trailing "|" adds no empty choice
      if (fields[5].back() == '|') feature.choices.pop_back();
    }
    features.push_back(std::move(feature));
  }
  return features;
}

}  // namespace recomp
