// The Features page's search: a feature is shown when every word of the
// search occurs in its texts, also inside a longer word.
#include <algorithm>

#include "launcher/app.h"

namespace launcher {

namespace {

// Takes a negative char, as the bytes of UTF-8 text can be, without the cast that isspace would
// need.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Splits the search at runs of blanks, in lower case to match SearchedText: "  Wide SCREEN" gives
// "wide" and "screen", an empty or blank search gives no words.
std::vector<std::string> Words(std::string_view search) {
  std::vector<std::string> words;
  const std::string lower = ascii_lower(search);
  size_t at = 0;
  while (at < lower.size()) {
    while (at < lower.size() && Blank(lower[at])) at++;
    size_t end = at;
    while (end < lower.size() && !Blank(lower[end])) end++;
    // After trailing blanks at and end both stand at the end of the text; an empty word pushed
    // here would count as a search.
    if (end > at) words.push_back(lower.substr(at, end - at));
    at = end;
  }
  return words;
}

// The line breaks keep a word from matching across two texts, since Words splits at '\n' and no
// word can hold one.
std::string SearchedText(const recomp::FeatureInfo& feature) {
  std::string text = feature.title + "\n" + feature.help + "\n" + feature.page + "\n" + feature.key;
  for (const std::string& choice : feature.choices) text += "\n" + choice;
  return ascii_lower(text);
}

}  // namespace

// Changes A to Z only; other bytes, those of UTF-8 letters included, pass unchanged, and the
// length stays the same.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return out;
}

// The groups hold indices into features, so they fit only as long as that vector keeps its order.
// Without words every feature is shown.
FeatureSearch search_features(const std::vector<recomp::FeatureInfo>& features, std::string_view search) {
  FeatureSearch result;
  const std::vector<std::string> words = Words(search);
  result.searching = !words.empty();
  for (size_t i = 0; i < features.size(); i++) {
    if (result.searching) {
      const std::string text = SearchedText(features[i]);
      const bool all = std::all_of(words.begin(), words.end(),
                                   [&](const std::string& word) { return text.find(word) != std::string::npos; });
      if (!all) continue;
    }
    result.shown++;
    // Groups stand in the order of their first shown feature, and a page whose features lie apart
    // still gets one group.
    auto group = std::find_if(result.groups.begin(), result.groups.end(),
                              [&](const FeatureGroup& g) { return g.page == features[i].page; });
    if (group == result.groups.end()) {
      result.groups.push_back(FeatureGroup{features[i].page, {}});
      // push_back may move the groups, which makes the old iterator unusable.
      group = result.groups.end() - 1;
    }
    group->features.push_back(i);
  }
  return result;
}

}  // namespace launcher
