// The window's shell: one borderless window over the viewport, the sidebar
// with its pages, the current page in a padded scrolling area, and the
// keyboard and gamepad navigation between the two.
#include <SDL3/SDL_gamepad.h>

#include <algorithm>
#include <utility>

#include "core/rom/rom_set.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "launcher/ui/ui.h"
#include "launcher/window/window.h"

namespace {

// Sizes before scaling; ui::px turns them into pixels where they are used. An item's 20 + 180
// leaves 20 free at the right of the 220 wide sidebar.
constexpr float kSidebarWidth = 220;
constexpr float kItemLeft = 20;
constexpr float kItemTop = 100;
constexpr float kItemStep = 38;
constexpr float kItemWidth = 180;
constexpr float kPageMarginX = 44;
constexpr float kPageMarginY = 40;
constexpr float kContentWidth = 720;
constexpr float kStickScroll = 1100;  // per second at full deflection

bool AnyGamepadKeyDown() {
  // Relies on Dear ImGui's key order, in which the stick directions follow the buttons and the
  // right stick's down is last.
  for (int key = ImGuiKey_GamepadStart; key <= ImGuiKey_GamepadRStickDown; key++) {
    if (ImGui::IsKeyDown(ImGuiKey(key))) return true;
  }
  return false;
}

// the keys whose holding repeats a move of the focus
bool NavigationKeyDown() {
  for (ImGuiKey key : {ImGuiKey_UpArrow, ImGuiKey_DownArrow, ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_Tab,
                       ImGuiKey_PageUp, ImGuiKey_PageDown}) {
    if (ImGui::IsKeyDown(key)) return true;
  }
  return false;
}

bool Pressed(std::initializer_list<ImGuiKey> keys, bool repeat) {
  for (ImGuiKey key : keys) {
    if (ImGui::IsKeyPressed(key, repeat)) return true;
  }
  return false;
}

}  // namespace

// The order matters: navigation() sets the page and the focus requests that sidebar() and page()
// use up in this same frame, and sidebar() runs before page() so that a newly chosen page is drawn
// at once.
void App::frame() {
  std::string chosen;
  bool no_dialog;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Swap and exchange empty the mailbox as they read it, so each answer is handled once. The
    // lock covers only this, and the work on the answer runs after its release.
    chosen.swap(chosen_path);
    no_dialog = std::exchange(dialog_failed, false);
  }
  if (!chosen.empty()) use_game_file(chosen);
  if (no_dialog) open_browser();
  const bool running = process.running;
  if (was_running && !running) {
    // the game reads and writes the same settings, and mirrors its
    // launcher-kept features (widescreen) into launcher.ini's "video"
    settings.load();
    launcher_ini.load();
    read_feature_values();
    reveal_focus = interactive && SDL_HasGamepad();
  }
  was_running = running;
  navigation();

  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                 ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoBringToFrontOnFocus;
  ImGui::Begin("##root", nullptr, flags);
  const ui::Palette& palette = ui::palette();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float sidebar = ui::px(kSidebarWidth);
  draw->AddRectFilled(viewport->Pos, viewport->Pos + ImVec2(sidebar, viewport->Size.y), palette.sidebar);
  draw->AddRectFilled(viewport->Pos + ImVec2(sidebar - 1, 0), viewport->Pos + ImVec2(sidebar, viewport->Size.y),
                      palette.border);
  App::sidebar(viewport->Size.y);
  ImGui::SetCursorScreenPos(viewport->Pos + ImVec2(sidebar, 0));
  page(viewport->Size.x - sidebar, viewport->Size.y);
  ImGui::End();
  // Read after everything is drawn and used by the next frame. A press that closes a popup
  // therefore still finds popup_open set in navigation() and does not also move the focus to the
  // sidebar.
  popup_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
}

void App::sidebar(float height) {
  const ui::Palette& palette = ui::palette();
  const ImVec2 origin = ImGui::GetMainViewport()->Pos;
  ImGui::SetCursorScreenPos(origin + ImVec2(ui::px(24), ui::px(28)));
  ui::text(kbx2recomp::kGameTitle, ui::Font::semibold, 17, palette.text);
  ImGui::SetCursorScreenPos(origin + ImVec2(ui::px(24), ui::px(50)));
  ui::text(description.tagline, ui::Font::regular, 12.5f, palette.text_dim);

  // The animated value is a fractional page number, so the highlight slides between items: 1.5
  // puts it at 100 + 1.5 * 38 = 157, halfway between the second and third.
  const float shown = ui::animate(ImGui::GetID("nav-indicator"), float(current_page), 18);
  const ImVec2 indicator = origin + ImVec2(ui::px(kItemLeft), ui::px(kItemTop + shown * kItemStep));
  ImGui::GetWindowDrawList()->AddRectFilled(indicator, indicator + ImVec2(ui::px(kItemWidth), ui::px(36)),
                                            palette.control_hover, ui::px(10));

  const int pages = int(description.pages.size());
  const char* own[3] = {"Game", description.features_title.c_str(), "Controllers"};
  const ImGuiID nav = ImGui::GetFocusID();
  const int was_current = current_page;
  bool focused = false;
  for (int i = 0; i < page_count(); i++) {
    // own_page() has to give 0 to 2 for an index past the description's pages, and something else
    // for the others, since page() indexes description.pages in its default case.
    const std::string& name = i < pages ? description.pages[size_t(i)].name : std::string(own[own_page(i)]);
    ImGui::SetCursorScreenPos(origin + ImVec2(ui::px(kItemLeft), ui::px(kItemTop + kItemStep * float(i))));
    // The index goes into the item's id, so two pages with the same name stay distinct.
    ImGui::PushID(i);
    if (ui::nav_item(name.c_str(), i == current_page, kItemWidth, i == current_page || sidebar_focused)) {
      current_page = i;
    }
    if (nav != 0 && ImGui::GetItemID() == nav) {
      focused = true;
      // moving along the sidebar shows each page at once
      if (nav != last_nav_id && sidebar_focused && ui::focus_shown()) current_page = i;
    }
    // Compared with the page from before the loop, since an item above may just have changed
    // current_page.
    if (i == was_current && focus_sidebar) {
      ui::focus_item();
      focus_sidebar = false;
    }
    ImGui::PopID();
  }
  sidebar_focused = focused;
  last_nav_id = nav;

  ImGui::SetCursorScreenPos(origin + ImVec2(ui::px(24), height - ui::px(36)));
  ui::text("Not affiliated with Ulvenko.", ui::Font::regular, 11.5f, palette.text_faint, ui::px(kItemWidth));
}

void App::page(float width, float height) {
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui::px(kPageMarginX), ui::px(kPageMarginY)));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, ui::palette().background);
  // The flag is on for the child window and off again for its contents. The pops mirror this: the
  // inner one before EndChild, the outer one after it.
  ImGui::PushItemFlag(ImGuiItemFlags_NoNav, true);  // the area itself is no stop
  // An id for each page gives each its own scroll position. Without the flag a borderless child
  // would ignore the pushed padding.
  ImGui::BeginChild(ImGuiID(current_page + 100), ImVec2(width, height), ImGuiChildFlags_AlwaysUseWindowPadding);
  ImGui::PushItemFlag(ImGuiItemFlags_NoNav, false);

  const float stick = ImGui::GetKeyData(ImGuiKey_GamepadRStickDown)->AnalogValue -
                      ImGui::GetKeyData(ImGuiKey_GamepadRStickUp)->AnalogValue;
  if (focus_page) {
    ImGui::SetScrollY(0);
    // Has to come before the page draws, so that its first item takes the focus.
    ui::focus_next_item();
    focus_page = false;
  }
  if (stick != 0 && !popup_open) {
    // Scaled by the frame time, so the speed does not depend on the frame rate: half deflection
    // for 0.1 s moves 0.5 * 1100 * 0.1 = 55 units.
    const float scroll = ImGui::GetScrollY() + stick * ui::px(kStickScroll) * ImGui::GetIO().DeltaTime;
    ImGui::SetScrollY(std::clamp(scroll, 0.0f, ImGui::GetScrollMaxY()));
  }

  // At scale 1 a 980 wide window leaves 760 for the page and 672 between the margins, below the
  // 720 limit.
  const float content = std::min(ui::px(kContentWidth), width - 2 * ui::px(kPageMarginX));
  switch (own_page(current_page)) {
    case 0: game_page(content); break;
    case 1: features_page(content); break;
    case 2: controllers_page(content); break;
    default: {
      const launcher::Page& shown = description.pages[size_t(current_page)];
      if (shown.draw) shown.draw(context(content));
    }
  }
  ui::gap(40);
  ImGui::PopItemFlag();
  ImGui::EndChild();
  ImGui::PopItemFlag();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
}

// Left and Right take two frames: one call records the press, and the next decides from where the
// focus then is. Each exit has to clear or settle these records, or an old press would act later.
void App::navigation() {
  // frames go on while a key that repeats is held, so that its repeats come
  // in steady steps and not after an idle wait
  if (NavigationKeyDown()) ui::request_frames(2);
  if (AnyGamepadKeyDown()) {
    ui::request_frames(2);
  } else if (capture_row < 0 && gamepad_hold) {
    gamepad_hold = false;
    ui::show_focus();
  }
  const ImGuiID focused = ImGui::GetFocusID();
  // The request stays pending until some item has the focus.
  if (reveal_focus && focused != 0) {
    ui::show_focus();
    reveal_focus = false;
    pending_focus = first_focus ? focused : 0;
    first_focus = false;
  }
  // While text is typed the arrows belong to the text field, so half-finished presses are
  // forgotten.
  if (ImGui::GetIO().WantTextInput) {
    left_nav_id = 0;
    focus_page = false;
    right_pressed = false;
    return;
  }
  const ImGuiID nav = ImGui::GetFocusID();
  // a Left press that left the focus where it was came from the page's edge
  const bool to_sidebar = left_nav_id != 0 && left_nav_id == nav && !sidebar_focused;
  left_nav_id = 0;
  // sidebar() has run since the press, so sidebar_focused tells whether the focus was in the
  // sidebar in that frame.
  focus_page = right_pressed ? sidebar_focused : false;
  right_pressed = false;
  // Returning here also drops a Left press that was about to reach the sidebar.
  if (capture_row >= 0 || gamepad_hold || process.running || popup_open) {
    focus_page = false;
    return;
  }
  if (sidebar_focused && ui::focus_shown() &&
      Pressed({ImGuiKey_RightArrow, ImGuiKey_GamepadDpadRight, ImGuiKey_GamepadLStickRight}, true)) {
    right_pressed = true;
    ui::request_frames(3);
  }
  if (to_sidebar) focus_sidebar = true;
  if (ui::focus_shown() &&
      Pressed({ImGuiKey_LeftArrow, ImGuiKey_GamepadDpadLeft, ImGuiKey_GamepadLStickLeft}, true)) {
    left_nav_id = nav;
    // The loop draws only on change, so the frame that settles the press has to be asked for.
    ui::request_frames(3);
  }
  // R1 counts +1 and L1 -1, so both together cancel out. The clamp stops at the first and last
  // page without wrapping.
  const int step = int(ImGui::IsKeyPressed(ImGuiKey_GamepadR1, false)) -
                   int(ImGui::IsKeyPressed(ImGuiKey_GamepadL1, false));
  if (step != 0) {
    current_page = std::clamp(current_page + step, 0, page_count() - 1);
    focus_sidebar = true;
  }
  if (Pressed({ImGuiKey_Escape, ImGuiKey_GamepadFaceRight}, false)) focus_sidebar = true;
}
