// This game's description record and the built-in toggle feature list.
#include "launcher/description.h"

#include "core/rom/rom_set.h"
#include "launcher/app.h"

namespace launcher {
namespace {

constexpr const char* kToggleFeatureList =
    "widescreen | Widescreen | Fights are shown and played in 16:9, with more of the stage on "
    "each side.";

// spaces only: a tab inside a field is part of it
std::string TrimSpaces(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

Description Build() {
  Description d;
  d.tagline = "native port";
  d.has_game_file = true;
  d.features_title = "Features";
  d.has_presets = true;
  d.pure_phrase = "in the arcade";
  d.game_file_title = "ROM SET";
  d.game_file_text = std::string("Choose your own copy of the game: the arcade ROM set ") +
                     kbx2recomp::kGameSetName + " (" + kbx2recomp::kGameFullName + ")" +
                     ". Only this version works. It stays where it is: the launcher only reads "
                     "it.\n\nWhile playing, Esc or F1 on the keyboard, or the left stick's click "
                     "(or Start and Select together) on a gamepad, opens the in-game menu: "
                     "training mode and the other modes, save states, speed, and every feature.";
  d.no_game_file_text = "None chosen. Drop mtovj.zip or its folder here, or choose the zip.";
  d.not_set_up_text =
      "The game isn't set up yet. Open the launcher (without --play) once to choose your ROM "
      "set.";
  d.file_filter_name = "ROM set (zip)";
  d.file_filter_pattern = "zip";
  d.game_file_key = recomp::launcher_ini::kGameFileKey;
  d.check = check_rom_set;
  d.check_in_background = false;
  d.find = find_rom_set;
  d.arguments = game_arguments;
  d.make_saves_folder = true;
  d.mute_option = "--mute";
  d.show_features_summary = false;
  d.toggles.push_back({"fullscreen", "Full screen", "F11 switches while playing.", false, nullptr});
  for (const ToggleFeature& feature : toggle_features()) {
    d.toggles.push_back({feature.id, feature.name, feature.description, false, nullptr});
  }
  d.inputs = port::BindingTable();
  d.help_title = "WHILE PLAYING";
  d.help.push_back(
      {"Keys",
       "Esc, F1, the left stick's click, or Start and Select together: the in-game menu "
       "(training mode and the other modes, save states, coin, cheats, quit)   P / O: stop, one "
       "frame on   - / =: speed   Backspace: start over (training)   F5 / F9: save and load a "
       "state   F6 / F7: slot   F2: operator's test switch   F11: full screen. On a gamepad: "
       "right stick's click stops the game and starts it again, left trigger goes on a frame "
       "while it is stopped, left shoulder starts over. (A key or button given to the game "
       "above does only that.)"});
  return d;
}

}  // namespace

std::vector<ToggleFeature> parse_toggle_features(const std::string& text) {
  std::vector<ToggleFeature> list;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("||", start);
    if (end == std::string::npos) end = text.size();
    std::string record = text.substr(start, end - start);
    size_t first = record.find('|');
    size_t second = first == std::string::npos ? first : record.find('|', first + 1);
    if (second != std::string::npos) {
      ToggleFeature feature{TrimSpaces(record.substr(0, first)),
                            TrimSpaces(record.substr(first + 1, second - first - 1)),
                            TrimSpaces(record.substr(second + 1))};
      if (!feature.id.empty()) list.push_back(std::move(feature));
    }
    start = end + 2;
  }
  return list;
}

const std::vector<ToggleFeature>& toggle_features() {
  static const std::vector<ToggleFeature> list = parse_toggle_features(kToggleFeatureList);
  return list;
}

const Description& describe() {
  static const Description description = Build();
  return description;
}

std::string source_revision() { return std::string(); }

}  // namespace launcher
