// libFuzzer: any feature list text and any search text through the Features
// page's search. Every feature lands in at most one group, the group of its
// own page, in list order; the pages come in the order they first occur; a
// feature is shown exactly when each word of the search is inside its texts.
// The first byte is the search's length, the search follows, then the list.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/app.h"
#include "recomp/features.h"

namespace {

// the words, split here again the plain way: at the six ASCII blanks
std::vector<std::string> Words(const std::string& search) {
  std::vector<std::string> words;
  std::string word;
  for (char c : search + " ") {
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
      if (!word.empty()) words.push_back(launcher::ascii_lower(word));
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

bool Matches(const recomp::FeatureInfo& feature, const std::vector<std::string>& words) {
  std::string text = feature.title + "\n" + feature.help + "\n" + feature.page + "\n" + feature.key;
  for (const std::string& choice : feature.choices) text += "\n" + choice;
  text = launcher::ascii_lower(text);
  for (const std::string& word : words) {
    if (text.find(word) == std::string::npos) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t length = std::min<size_t>(data[0], size - 1);
  const std::string search(reinterpret_cast<const char*>(data) + 1, length);
  const std::string list(reinterpret_cast<const char*>(data) + 1 + length, size - 1 - length);
  const std::vector<recomp::FeatureInfo> features = recomp::ParseFeatureList(list);
  const launcher::FeatureSearch found = launcher::search_features(features, search);
  const std::vector<std::string> words = Words(search);
  if (found.searching != !words.empty()) std::abort();

  std::vector<int> group_of(features.size(), -1);
  size_t shown = 0;
  for (size_t g = 0; g < found.groups.size(); g++) {
    const launcher::FeatureGroup& group = found.groups[g];
    if (group.features.empty()) std::abort();
    for (size_t k = 0; k < group.features.size(); k++) {
      const size_t i = group.features[k];
      if (i >= features.size() || group_of[i] != -1 || features[i].page != group.page) std::abort();
      if (k > 0 && i <= group.features[k - 1]) std::abort();
      group_of[i] = int(g);
      shown++;
    }
    // a page's group comes after the groups of every page that occurs earlier
    if (g > 0 && group.features[0] < found.groups[g - 1].features[0]) std::abort();
  }
  if (shown != found.shown) std::abort();
  for (size_t i = 0; i < features.size(); i++) {
    if ((group_of[i] != -1) != Matches(features[i], words)) std::abort();
  }
  return 0;
}
