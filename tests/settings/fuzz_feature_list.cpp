// libFuzzer target for the feature list: any bytes as the text of
// --list-features, then the rest of the input as a settings file whose
// values are read and stored for the features read. The values stay in
// range, and a list written again reads back as it was read.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "recomp/features.h"

namespace {

// A list that the text form carries unchanged: no session-only rows, no
// field ending in a CR that the reader would take for a line end, no empty
// last choice (a trailing "|" adds none).
bool Writable(const recomp::FeatureInfo& feature) {
  if (feature.flags & recomp::kFeatureSessionOnly) return false;
  const std::string& last = feature.choices.empty() ? feature.help : feature.choices.back();
  if (!feature.choices.empty() && last.empty()) return false;
  return last.empty() || last.back() != '\r';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::vector<recomp::FeatureInfo> features = recomp::ParseFeatureList(input.substr(0, split));

  bool writable = true;
  for (const recomp::FeatureInfo& feature : features) writable = writable && Writable(feature);
  if (writable && recomp::ParseFeatureList(recomp::FeatureListText(features)) != features) std::abort();

  if (split == std::string::npos) return 0;
  recomp::Ini settings;
  const std::string text = input.substr(split + 1);
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    settings.lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  auto check = [&] {
    const std::vector<int> values = recomp::FeatureValues(settings, features);
    for (size_t i = 0; i < features.size(); i++) {
      const size_t limit = features[i].choices.empty() ? 2 : features[i].choices.size();
      if (values[i] < 0 || size_t(values[i]) >= limit) std::abort();
    }
  };
  check();
  const unsigned long index = size > 0 ? data[size - 1] % (features.size() + 1) : 0;
  recomp::SetFeature(settings, features, index, size > 1 ? int(int8_t(data[size - 2])) : 1);
  check();
  recomp::SetPreset(settings, features, size % 2 ? "enhanced" : "pure");
  check();
  return 0;
}
