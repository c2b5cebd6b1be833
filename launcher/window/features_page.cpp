// The Features page: the preset, the search, and a card per feature page
// with a switch or a list of choices per feature, each change written to
// settings.ini at once for the game's next start.
#include "imgui.h"
#include "launcher/ui/ui.h"
#include "launcher/window/window.h"
#include "recomp/features.h"

// Draws the page from the top down on each call, keeping what must last between frames in App's
// members. The preset list comes first, then the search box, whose text decides which groups and
// rows follow. A row shows its feature's stored value and hands a change to set_feature. A
// features error or an empty list ends the page before the search.
void App::features_page(float width) {
  const ui::Palette& palette = ui::palette();
  const std::string intro = description.features_text
                                ? std::string(description.features_text)
                                : "Pure plays the game exactly as it was " + description.pure_phrase +
                                      ". Enhanced turns on the improvements; or pick your own.";
  ui::page_title(description.features_title, intro, width);

  if (description.has_presets) {
    static const char* const kPresets[] = {"pure", "enhanced", "custom"};
    const std::vector<std::string> entries = {"Pure: as " + description.pure_phrase, "Enhanced: recommended",
                                              "Custom"};
    // The numbers index both kPresets and entries, so the two lists must keep one order. A preset
    // that is neither "enhanced" nor "custom" shows as Pure, entry 0.
    int current = preset == "enhanced" ? 1 : preset == "custom" ? 2 : 0;
    if (ui::dropdown("##preset", entries, current, 280)) set_preset(kPresets[current]);
    ui::gap(26);
  }
  if (!features_error.empty()) {
    ui::text(features_error, ui::Font::regular, 14, palette.danger, width);
    return;
  }
  if (features.empty()) {
    ui::text("No optional features yet.", ui::Font::regular, 14, palette.text_dim, width);
    return;
  }

  // on macOS Dear ImGui's Ctrl is the Cmd key; either modifier works here
  if (ImGui::IsKeyChordPressed(ImGuiMod_Ctrl | ImGuiKey_F) || ImGui::IsKeyChordPressed(ImGuiMod_Super | ImGuiKey_F)) {
    search_focus = true;
  }
  // Dear ImGui gives this focus to the next widget submitted, so the search box must follow
  // directly.
  if (search_focus) {
    ImGui::SetKeyboardFocusHere();
    search_focus = false;
  }
  ui::search_box("##search", search, sizeof search, "Search features", width);
  // Run after the box, so the text it holds now filters this same frame.
  const launcher::FeatureSearch found = launcher::search_features(features, search);
  if (found.searching) {
    ui::gap(8);
    const std::string count = found.shown > 0 ? std::to_string(found.shown) + " of " +
                                                    std::to_string(features.size()) + " features"
                                              : std::string("No features match.");
    ui::text(count, ui::Font::regular, 12.5f, palette.text_dim);
  }
  ui::gap(20);

  const std::vector<int> values = feature_values;  // a change below reads them again
  for (const launcher::FeatureGroup& group : found.groups) {
    ui::heading(launcher::ascii_upper(group.page));
    ui::begin_card(width);
    for (size_t n = 0; n < group.features.size(); n++) {
      // A position in the whole feature list, not in the group: if a search leaves features 2 and
      // 7, n is 0 and 1 but values and set_feature still need 2 and 7.
      const size_t index = group.features[n];
      const recomp::FeatureInfo& feature = features[index];
      const int value = values[index];
      if (n > 0) ui::divider();
      // The rows share the labels "##choice" and "##on"; the key tells them apart and stays the
      // same when a search moves a row.
      ImGui::PushID(feature.key.c_str());
      if (!feature.choices.empty()) {
        ui::row(feature.title, feature.help, 190, 36, [&] {
          int chosen = value;
          // Picking the choice already set changes nothing.
          if (ui::dropdown("##choice", feature.choices, chosen, 190) && chosen != value) set_feature(index, chosen);
        });
      } else {
        ui::row(feature.title, feature.help, 42, 24, [&] {
          // Any value but 0 shows as on, and switching it off stores 0.
          if (ui::toggle("##on", value != 0)) set_feature(index, value == 0 ? 1 : 0);
        });
      }
      ImGui::PopID();
    }
    ui::end_card();
    ui::gap(24);
  }
}
