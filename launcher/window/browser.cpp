// The in-app file browser: a folder at a time, folders first, then the files
// the game's filter admits, in a popup the gamepad can drive (the system's
// file dialog cannot be driven with one).
#include <SDL3/SDL_filesystem.h>

#include <algorithm>
#include <cctype>

#include "imgui.h"
#include "imgui_internal.h"
#include "launcher/ui/ui.h"
#include "launcher/window/window.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// the filter's extensions, lower-cased; "*" anywhere admits every file
std::vector<std::string> Patterns(const std::string& pattern) {
  std::vector<std::string> patterns;
  const std::string text = Lower(pattern.empty() ? "*" : pattern);
  size_t start = 0;
  while (true) {
    const size_t end = text.find(';', start);
    patterns.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return patterns;
}

bool Admitted(const std::string& name, const std::vector<std::string>& patterns) {
  const std::string extension = Lower(fs::path(name).extension().string());
  if (extension.empty()) return false;
  return std::find(patterns.begin(), patterns.end(), extension.substr(1)) != patterns.end();
}

// a trailing separator names the folder before it, except at the root
fs::path ShownFolder(const fs::path& path) {
  fs::path folder = path.lexically_normal();
  if (folder.filename().empty() && folder.has_parent_path() &&
      folder != folder.root_name() / folder.root_directory()) {
    folder = folder.parent_path();
  }
  return folder;
}

bool HasParent(const fs::path& folder) {
  return !folder.parent_path().empty() && folder.parent_path() != folder;
}

}  // namespace

namespace launcher {

bool folder_entry_before(const BrowserEntry& a, const BrowserEntry& b) {
  if (a.is_folder != b.is_folder) return a.is_folder;
  const size_t common = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < common; i++) {
    const int x = std::tolower(static_cast<unsigned char>(a.name[i]));
    const int y = std::tolower(static_cast<unsigned char>(b.name[i]));
    if (x != y) return x < y;
  }
  return a.name.size() < b.name.size();
}

}  // namespace launcher

void App::open_browser() {
  fs::path start;
  if (!game_file.empty()) start = fs::path(game_file).parent_path();
  std::error_code error;
  if (start.empty() || !fs::is_directory(start, error)) {
    start.clear();
    if (const char* home = SDL_GetUserFolder(SDL_FOLDER_HOME)) start = home;
    if (start.empty()) start = fs::current_path(error);
  }
  list_folder(start);
  browser_requested = true;
}

void App::list_folder(const fs::path& path) {
  const std::vector<std::string> patterns = Patterns(description.file_filter_pattern);
  const bool every_file = std::find(patterns.begin(), patterns.end(), "*") != patterns.end();
  browser_folder = ShownFolder(path);
  browser_entries.clear();
  std::error_code error;
  fs::directory_iterator it(browser_folder, fs::directory_options::skip_permission_denied, error);
  // an error ends the listing; what was found stays
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code status_error;
    const bool is_folder = it->is_directory(status_error);  // follows links
    if (!is_folder && !every_file && !Admitted(name, patterns)) continue;
    browser_entries.push_back({name, is_folder});
  }
  std::sort(browser_entries.begin(), browser_entries.end(), launcher::folder_entry_before);
  browser_relisted = true;
}

namespace {

// The browser's listing in its scrolling child: ".." when the folder has a
// parent, then the entries; the row pressed (-1 none), and in up whether
// ".." was. A fresh listing starts at its top with the focus on its first row.
int BrowserList(App& app, float w, bool& up) {
  const ui::Palette& palette = ui::palette();
  ImGui::BeginChild("##list", ImVec2(w, ImGui::GetContentRegionAvail().y - ui::px(48)),
                    ImGuiChildFlags_NavFlattened);
  bool fresh = false;
  if (app.browser_relisted) {
    app.browser_relisted = false;
    ImGui::SetScrollY(0);
    fresh = true;
  }
  const float row_width = w - ui::px(14);  // room for the scrollbar
  const bool has_parent = HasParent(app.browser_folder);
  int chosen = -1;
  if (has_parent) {
    up = ui::list_item("..", false, row_width);
    if (fresh) ui::focus_item();
  }
  // rows out of sight are only counted (a folder may hold thousands);
  // the clipper keeps those that keyboard and gamepad moves need
  ImGuiListClipper clipper;
  clipper.Begin(int(app.browser_entries.size()), ui::px(34));
  if (fresh && !has_parent) clipper.IncludeItemByIndex(0);
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; i++) {
      const BrowserEntry& entry = app.browser_entries[size_t(i)];
      ImGui::PushID(i);
      const std::string label = ui::fit_start(entry.is_folder ? entry.name + "/" : entry.name, ui::Font::regular, 14,
                                              row_width - ui::px(24));
      if (ui::list_item(label.c_str(), false, row_width)) chosen = i;
      if (fresh && !has_parent && i == 0) ui::focus_item();
      ImGui::PopID();
    }
  }
  if (app.browser_entries.empty()) {
    ui::gap(8);
    ui::text("Nothing here to choose.", ui::Font::regular, 14, palette.text_dim);
  }
  ImGui::EndChild();
  return chosen;
}

}  // namespace

void App::browser() {
  if (browser_requested) {
    ImGui::OpenPopup("##browse");
    browser_requested = false;
  }
  const ui::Palette& palette = ui::palette();
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowSize(ImVec2(std::min(viewport->Size.x - ui::px(48), ui::px(640)),
                                  std::min(viewport->Size.y - ui::px(48), ui::px(520))));
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui::px(18), ui::px(18)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, ui::px(14));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::BeginPopupModal("##browse", nullptr, flags)) {
    const float w = ImGui::GetWindowWidth() - ui::px(36);
    ui::text("Choose the file", ui::Font::semibold, 17, palette.text);
    ui::gap(4);
    ui::text(ui::fit_start(browser_folder.string(), ui::Font::regular, 12.5f, w), ui::Font::regular, 12.5f,
             palette.text_dim);
    ui::gap(12);

    bool up = false;
    const int chosen = BrowserList(*this, w, up);
    ui::gap(12);

    bool close = ui::button("Cancel", ui::Kind::secondary, 110, true, 36);
    close = close || ImGui::IsKeyPressed(ImGuiKey_Escape, false) ||
            ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight, false);
    // the rows' choice is taken after the drawing, so the listing drawn
    // this frame stayed whole
    if (up) {
      list_folder(browser_folder.parent_path());
    } else if (chosen >= 0) {
      const BrowserEntry entry = browser_entries[size_t(chosen)];
      if (entry.is_folder) {
        list_folder(browser_folder / entry.name);
      } else {
        use_game_file((browser_folder / entry.name).string());
        close = true;
      }
    }
    if (close) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  ImGui::PopStyleVar(2);
}
