// ui_gallery: pictures of the launcher's drawing kit for a person to look at.
// Every widget in each of its states, the marks and the die, a card with
// rows and dividers, and both faces at every size the pages use, in both
// palettes at scales 1, 1.5 and 2: OUT/<sheet>-<palette>-<scale>.png.
//   ui_gallery OUT
// Each cell of a sheet is brought into its state on its own (the mouse over
// it, pressed on it, the focus on it, ...) and taken from its own frame.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/image/png.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "launcher/ui/ui.h"
#include "tools/ui_gallery/screen.h"

namespace {

// What Shoot does before it takes a cell's picture. hold keeps the button down through the
// picture, click presses, releases and moves the mouse away, and type is a click followed by text.
enum class Action { rest, hover, hold, focus, click, type };

struct Cell {
  std::string caption;
  float width, height;  // points, caption included
  Action action;
  // Runs in every frame of the sheet, not only for its own cell's picture. The last item it
  // submits is the one Shoot aims the mouse at.
  std::function<void()> widget;
};

struct Sheet {
  std::string name;
  float width;  // points
  std::vector<Cell> cells;
};

// the cells' corners in points, row by row
std::vector<ImVec2> Layout(const Sheet& sheet, float& height) {
  std::vector<ImVec2> corners;
  float x = 0, y = 0, row_height = 0;
  for (const Cell& cell : sheet.cells) {
    // A cell may end exactly at the sheet's edge. In the 1060 wide widgets sheet five 200 point
    // cells end at 1000 and a sixth would end at 1200, so it starts the next row at y = 76.
    if (x > 0 && x + cell.width > sheet.width) {
      x = 0;
      y += row_height;
      row_height = 0;
    }
    corners.push_back(ImVec2(x, y));
    x += cell.width;
    row_height = std::max(row_height, cell.height);
  }
  height = y + row_height;
  return corners;
}

const std::vector<std::string> kChoices = {"Off", "Pure", "Enhanced", "Custom", "Everything at once"};

std::vector<std::string> LongList() {
  std::vector<std::string> items;
  for (int i = 1; i <= 14; i++) items.push_back("Stage " + std::to_string(i));
  return items;
}

// the widgets' own state between frames
struct State {
  // One index, "Enhanced" in kChoices, serves several dropdowns in Fields and the preset row in
  // Page alike.
  int choice = 2;
  // Index 9 is "Stage 10" of the 14 that LongList makes, so entries stand on both sides of the
  // choice.
  int long_choice = 9;
  // kChoices has five entries, 0 to 4, so 9 lies past its end.
  int out_of_range = 9;
  char search[128] = "";
  char filled[128] = "ring out";
  char typed[128] = "";
  ImRect chip;
};

void Button(const char* label, ui::Kind kind, bool enabled = true, float height = 36) {
  ui::button(label, kind, 150, enabled, height);
}

// Only collects closures; Shoot calls them later, once per frame. Loop variables and table rows
// are gone by then, so the closures copy what they need and refer only to s, which main keeps
// alive.
Sheet Widgets(State& s) {
  Sheet sheet{"widgets", 1060, {}};
  const char* kinds[3] = {"primary", "secondary", "quiet"};
  // Read in step with state_names by st. Disabled has no action of its own: index 3 rests and gets
  // its look from enabled being false.
  const Action states[5] = {Action::rest, Action::hover, Action::hold, Action::rest, Action::focus};
  const char* state_names[5] = {"rest", "hovered", "held", "disabled", "focused"};
  for (int k = 0; k < 3; k++) {
    for (int st = 0; st < 5; st++) {
      // The cast needs ui::Kind to number primary, secondary and quiet 0, 1 and 2, the order of
      // kinds.
      const ui::Kind kind = static_cast<ui::Kind>(k);
      const bool enabled = st != 3;
      // Dear ImGui shows a label only up to ## but takes the whole of it for the ID. With k = 1
      // and st = 2 the label is "Choose", an ellipsis in UTF-8 and "##secondaryheld".
      const std::string label = std::string(k == 0 ? "Play" : k == 1 ? "Choose\xE2\x80\xA6" : "Cancel") + "##" +
                                kinds[k] + state_names[st];
      sheet.cells.push_back({std::string(kinds[k]) + " " + state_names[st], 200, 76, states[st],
                             [=] { Button(label.c_str(), kind, enabled); }});
    }
  }
  sheet.cells.push_back({"primary, 44 high", 200, 84, Action::rest,
                         [] { ui::button("Play##big", ui::Kind::primary, 150, true, 44); }});
  sheet.cells.push_back({"label wider than width", 200, 84, Action::rest,
                         [] { ui::button("Add to Steam library##w", ui::Kind::secondary, 60, true, 36); }});
  for (int on = 1; on >= 0; on--) {
    const char* name = on ? "toggle on" : "toggle off";
    const Action actions[3] = {Action::rest, Action::hover, Action::focus};
    const char* action_names[3] = {"", " hovered", " focused"};
    for (int a = 0; a < 3; a++) {
      const std::string label = std::string("##toggle") + std::to_string(on) + std::to_string(a);
      sheet.cells.push_back({std::string(name) + action_names[a], 140, 76, actions[a],
                             [=] { ui::toggle(label.c_str(), on != 0); }});
    }
  }
  const struct {
    const char* caption;
    bool selected;
    Action action;
  } rows[4] = {{"nav item", false, Action::rest},
               {"nav item hovered", false, Action::hover},
               {"nav item selected", true, Action::rest},
               {"nav item focused", false, Action::focus}};
  for (const auto& row : rows) {
    const std::string label = "Features";
    const bool selected = row.selected;
    sheet.cells.push_back({row.caption, 210, 70, row.action, [=] {
                             // the sidebar's indicator lies under a selected row
                             const ImVec2 at = ImGui::GetCursorScreenPos();
                             // A draw list paints in order, so the rectangle has to be added
                             // before nav_item or it would cover the label.
                             if (selected) {
                               ImGui::GetWindowDrawList()->AddRectFilled(
                                   at, at + ImVec2(ui::px(180), ui::px(36)), ui::palette().control_hover, ui::px(10));
                             }
                             ui::nav_item(label.c_str(), selected, 180, true);
                           }});
  }
  const struct {
    const char* caption;
    bool selected;
    Action action;
  } items[4] = {{"list item", false, Action::rest},
                {"list item hovered", false, Action::hover},
                {"list item selected", true, Action::rest},
                {"list item focused", false, Action::focus}};
  for (const auto& item : items) {
    const std::string label = "Enhanced";
    const bool selected = item.selected;
    sheet.cells.push_back({item.caption, 210, 68, item.action,
                           [=] { ui::list_item(label.c_str(), selected, ui::px(180)); }});
  }
  const struct {
    const char* caption;
    bool waiting;
    Action action;
    const char* text;
  } chips[5] = {{"key chip", false, Action::rest, "Left Shift"},
                {"key chip hovered", false, Action::hover, "Space"},
                {"key chip waiting", true, Action::rest, "Press a key\xE2\x80\xA6"},
                {"key chip focused", false, Action::focus, "Right Ctrl"},
                {"key chip long name", false, Action::rest, "Keypad Enter and a much longer name"}};
  for (const auto& chip : chips) {
    const std::string label = std::string("##") + chip.caption;
    const bool waiting = chip.waiting;
    const std::string text = chip.text;
    sheet.cells.push_back({chip.caption, 200, 68, chip.action,
                           [=, &s] { ui::key_chip(label.c_str(), text.c_str(), waiting, 170, s.chip); }});
  }
  sheet.cells.push_back({"keycaps", 260, 60, Action::rest, [] {
                           const ImVec2 at = ImGui::GetCursorScreenPos();
                           float x = at.x;
                           for (const char* key : {"Esc", "F1", "P", "Backspace"}) {
                             ImGui::SetCursorScreenPos(ImVec2(x, at.y));
                             x += ui::keycap(key) + ui::px(6);
                           }
                         }});
  return sheet;
}

Sheet Fields(State& s) {
  Sheet sheet{"fields", 960, {}};
  const struct {
    const char* caption;
    Action action;
  } boxes[3] = {{"dropdown", Action::rest}, {"dropdown hovered", Action::hover}, {"dropdown focused", Action::focus}};
  for (const auto& box : boxes) {
    const std::string label = std::string("##") + box.caption;
    sheet.cells.push_back({box.caption, 230, 76, box.action,
                           [=, &s] { ui::dropdown(label.c_str(), kChoices, s.choice, 190); }});
  }
  sheet.cells.push_back({"dropdown out of range", 230, 76, Action::rest,
                         [&s] { ui::dropdown("##range", kChoices, s.out_of_range, 190); }});
  // The height of 260 leaves space under the box for the list that the click opens. Shoot copies
  // only the cell's rectangle, so a list reaching past it would be cut off.
  sheet.cells.push_back({"dropdown open", 240, 260, Action::click,
                         [&s] { ui::dropdown("##open", kChoices, s.choice, 190); }});
  sheet.cells.push_back({"dropdown open, long list", 240, 400, Action::click,
                         [&s] {
                           // static, because the closure runs every frame: the list is built on
                           // the first call and kept until the program ends.
                           static const std::vector<std::string> items = LongList();
                           ui::dropdown("##long", items, s.long_choice, 190);
                         }});
  sheet.cells.push_back({"search empty", 330, 76, Action::rest,
                         [&s] { ui::search_box("##empty", s.search, sizeof s.search, "Search features", 300); }});
  sheet.cells.push_back({"search hovered", 330, 76, Action::hover,
                         [&s] { ui::search_box("##hover", s.search, sizeof s.search, "Search features", 300); }});
  sheet.cells.push_back({"search with text", 330, 76, Action::rest,
                         [&s] { ui::search_box("##text", s.filled, sizeof s.filled, "Search features", 300); }});
  sheet.cells.push_back({"search focused", 330, 76, Action::focus,
                         [&s] { ui::search_box("##focus", s.filled, sizeof s.filled, "Search features", 300); }});
  sheet.cells.push_back({"search editing", 330, 76, Action::type,
                         [&s] { ui::search_box("##edit", s.typed, sizeof s.typed, "Search features", 300); }});
  return sheet;
}

Sheet Indicators() {
  Sheet sheet{"indicators", 900, {}};
  // Both ends, the middle and two tiny fractions: of 200 points 0.0005 is 0.1 point, below one
  // pixel at every scale used, and 0.01 is 2 points.
  const float fractions[5] = {0, 0.0005f, 0.01f, 0.5f, 1};
  for (int i = 0; i < 5; i++) {
    char caption[40];
    std::snprintf(caption, sizeof caption, "progress %g", fractions[i]);
    const float fraction = fractions[i];
    const uint32_t key = 0x5000 + i;
    sheet.cells.push_back({caption, 230, 50, Action::rest, [=] { ui::progress_bar(key, fraction, 200, 6); }});
  }
  sheet.cells.push_back({"progress 0.5, 12 high", 230, 50, Action::rest,
                         [] { ui::progress_bar(0x5100, 0.5f, 200, 12); }});
  sheet.cells.push_back({"separator", 230, 50, Action::rest, [] {
                           ui::gap(10);
                           ui::separator(200);
                         }});
  sheet.cells.push_back({"spinner", 120, 70, Action::rest, [] {
                           const ImVec2 at = ImGui::GetCursorScreenPos();
                           ui::spinner(at + ImVec2(ui::px(20), ui::px(20)), ui::px(10), ui::palette().text_dim);
                         }});
  const struct {
    const char* caption;
    int mark;
  } marks[5] = {{"chevron down", 0}, {"chevron up", 1}, {"cross", 2}, {"check", 3}, {"marks, coloured", 4}};
  for (const auto& m : marks) {
    const int mark = m.mark;
    sheet.cells.push_back({m.caption, 150, 80, Action::rest, [=] {
                             const ui::Palette& p = ui::palette();
                             const ImVec2 c = ImGui::GetCursorScreenPos() + ImVec2(ui::px(24), ui::px(20));
                             const float size = ui::px(16);
                             switch (mark) {
                               case 0: ui::chevron(c, size, p.text_dim, true); break;
                               case 1: ui::chevron(c, size, p.text_dim, false); break;
                               case 2: ui::cross_mark(c, size, p.danger); break;
                               case 3: ui::check_mark(c, size, p.success); break;
                               default:
                                 ui::check_mark(c, size, p.success);
                                 ui::cross_mark(c + ImVec2(ui::px(40), 0), size, p.danger);
                                 ui::chevron(c + ImVec2(ui::px(80), 0), ui::px(8), p.accent, true);
                             }
                           }});
  }
  sheet.cells.push_back({"die 24, 48, 96", 260, 130, Action::rest, [] {
                           const ImVec2 at = ImGui::GetCursorScreenPos();
                           ui::die(at, ui::px(24));
                           // Each die starts 10 points after the one before: 24 + 10 = 34, and 34
                           // + 48 + 10 = 92.
                           ui::die(at + ImVec2(ui::px(34), 0), ui::px(48));
                           ui::die(at + ImVec2(ui::px(92), 0), ui::px(96));
                         }});
  return sheet;
}

// One cell as large as the sheet; its empty caption makes Shoot leave out both caption and gap.
// Rows and dividers belong between begin_card and end_card, and a divider stands only between two
// rows.
Sheet Page(State& s) {
  Sheet sheet{"page", 760, {}};
  sheet.cells.push_back({"", 760, 500, Action::rest, [&s] {
                           const float width = ui::px(680);
                           ui::page_title("Features",
                                          "Choose what the game does beyond the arcade board. Everything is saved at "
                                          "once and used at the next start of the game.",
                                          width);
                           ui::heading("DISPLAY");
                           ui::begin_card(width);
                           ui::row("Full screen", "F11 switches while playing.", 42, 24,
                                   [] { ui::toggle("##full", true); });
                           ui::divider();
                           ui::row("Widescreen",
                                   "Fights are shown and played in 16:9, with more of the stage on each side.", 42,
                                   24, [] { ui::toggle("##wide", false); });
                           ui::divider();
                           ui::row("Preset", "", 190, 36, [&s] { ui::dropdown("##preset", kChoices, s.choice, 190); });
                           ui::divider();
                           ui::row("ROM set", "/home/player/roms/mtovj.zip", 130, 36,
                                   [] { ui::button("Choose\xE2\x80\xA6", ui::Kind::secondary, 130, true, 36); });
                           ui::end_card();
                           ui::gap(24);
                           ui::heading("CONNECTED");
                           ui::begin_card(width);
                           ui::row("Light punch", "", 350, 34, [&s] {
                             const ImVec2 at = ImGui::GetCursorScreenPos();
                             ui::key_chip("##k", "A", false, 170, s.chip);
                             // The second chip starts at 180: 170 for the first and 10 between. It
                             // ends at 180 + 170 = 350, the number given to row above.
                             ImGui::SetCursorScreenPos(at + ImVec2(ui::px(180), 0));
                             ui::key_chip("##g", "X", false, 170, s.chip);
                           });
                           ui::end_card();
                           ui::gap(24);
                           ui::begin_card(width);
                           ui::end_card();
                           ui::text("(an empty card above: nothing drawn)", ui::Font::regular, 12.5f,
                                    ui::palette().text_faint);
                         }});
  return sheet;
}

Sheet Fonts() {
  Sheet sheet{"fonts", 820, {}};
  sheet.cells.push_back({"", 820, 340, Action::rest, [] {
                           const float sizes[] = {28, 17, 16, 15, 14, 13, 12.5f, 11.5f};
                           const ui::Palette& p = ui::palette();
                           for (float size : sizes) {
                             for (ui::Font font : {ui::Font::regular, ui::Font::semibold}) {
                               char line[160];
                               std::snprintf(line, sizeof line, "%s %g: Murkel Tovrin, ROM set mtovj \xE2\x80\xA6 0123456789",
                                             font == ui::Font::semibold ? "SemiBold" : "Regular", size);
                               ui::text(line, font, size, p.text);
                             }
                             ui::gap(4);
                           }
                           ui::text("fit_start, 200 px: ", ui::Font::regular, 12.5f, p.text_dim);
                           // fit_start is told the same face and size that text then draws with,
                           // or the shortened path might not fit the 200 points.
                           ui::text(ui::fit_start("/home/player/Games/Arcade/sets/mtovj.zip", ui::Font::regular, 14,
                                                  ui::px(200)),
                                    ui::Font::regular, 14, p.text);
                         }});
  return sheet;
}

// brings the whole Dear ImGui state back to rest between cells
void Reset(ui_screen::Screen& screen, const std::function<void()>& draw) {
  // Mouse calls only queue events; the frame after them lets Dear ImGui take them in before the
  // state is cleared by hand.
  screen.mouse_away();
  screen.mouse_button(false);
  screen.frame(draw);
  // Closes a list left open by a click. Level 0 closes every popup, but Dear ImGui asserts that
  // the level is below the stack's size, so an empty stack is passed over.
  if (GImGui->OpenPopupStack.Size > 0) ImGui::ClosePopupToLevel(0, false);
  // Ends text editing or a held press; the active item would otherwise go on taking input during
  // the next cell.
  ImGui::ClearActiveID();
  ImGui::SetNavCursorVisible(false);
  ImGui::GetCurrentContext()->NavId = 0;
  // Draws once more with the cleared state. Shoot sets active before it calls Reset, so target now
  // holds the new cell's item.
  screen.frame(draw);
}

// Draws one sheet into one PNG. A frame with the cells at rest is the ground; then each cell is
// reset, driven and settled, and its rectangle copied over, so several hovered or focused widgets
// can stand in one picture. False means the screen did not open or the PNG was not written.
bool Shoot(const Sheet& sheet, bool dark, float scale, const std::string& folder, std::string& message) {
  float height_points = 0;
  const std::vector<ImVec2> corners = Layout(sheet, height_points);
  // Rounding loses at most half a pixel, so with one added the picture is never smaller than the
  // scaled sheet: 1060 at 1.5 gives 1591.
  const int width = int(std::lround(sheet.width * scale)) + 1;
  const int height = int(std::lround(height_points * scale)) + 1;
  ui_screen::Screen screen;
  if (!screen.open(width, height, scale, dark, message)) return false;

  // draw and the loop below talk through these three: the loop names the cell and asks for focus,
  // draw answers with the rectangle of that cell's item in pixels.
  size_t active = 0;
  bool focus = false;
  ImRect target;
  const std::function<void()> draw = [&] {
    for (size_t i = 0; i < sheet.cells.size(); i++) {
      const Cell& cell = sheet.cells[i];
      // The nav items all share one label, and so do the list items; the index in the ID stack
      // keeps Dear ImGui from taking them for one item.
      ImGui::PushID(int(i));
      // The margin of 12 points left and 10 above comes out of the cell's own size: the 760 wide
      // page cell has 748 left for its 680 of content.
      ImGui::SetCursorScreenPos(ImVec2(ui::px(corners[i].x + 12), ui::px(corners[i].y + 10)));
      ImGui::BeginGroup();  // the cell's items start at its left edge
      if (!cell.caption.empty()) {
        ui::text(cell.caption, ui::Font::regular, 11.5f, ui::palette().text_faint);
        ui::gap(6);
      }
      // Asked for after the caption, so that the focus goes to the widget and not to the text, and
      // dropped at once so that later frames do not ask again.
      if (i == active && focus) {
        ui::focus_next_item();
        focus = false;
      }
      cell.widget();
      // Must be read before EndGroup, which makes the whole group the last item: the rectangle
      // would then take in the caption too and its centre would shift.
      if (i == active) target = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
      ImGui::EndGroup();
      ImGui::PopID();
    }
  };

  // what no cell covers shows the page's background
  active = sheet.cells.size();
  Reset(screen, draw);
  // A copy, since read returns a reference to the buffer that it overwrites for the next cell.
  std::vector<uint32_t> picture = screen.read();
  for (active = 0; active < sheet.cells.size(); active++) {
    const Cell& cell = sheet.cells[active];
    Reset(screen, draw);
    const ImVec2 middle = target.GetCenter();
    switch (cell.action) {
      case Action::rest:
        break;
      case Action::hover:
        screen.mouse_to(middle.x, middle.y);
        break;
      case Action::hold:
        screen.mouse_to(middle.x, middle.y);
        // The move gets a frame to itself so that the widget is hovered by the time the button
        // goes down.
        screen.frame(draw);
        screen.mouse_button(true);
        break;
      case Action::focus:
        focus = true;
        break;
      case Action::click:
      case Action::type:
        screen.mouse_to(middle.x, middle.y);
        screen.frame(draw);
        screen.mouse_button(true);
        screen.frame(draw);
        screen.mouse_button(false);
        screen.frame(draw);
        // Characters go to the item being edited, so they are sent after the click has had its
        // frames.
        if (cell.action == Action::type) screen.text_input("dumm");
        // An open list or an edited box outlasts the mouse leaving, and the picture then shows it
        // without a hover.
        screen.mouse_away();
        break;
    }
    // Runs at least one frame, which takes in the events queued above, and at most 40 of 0.1 s, 4
    // seconds in all, for what does not come to rest.
    screen.settle(draw, 40);
    // the cell's own frame goes into the picture
    const std::vector<uint32_t>& pixels = screen.read();
    // A cell's right edge and its neighbour's left edge come from the same sum and the same
    // conversion, so cells in a row meet without a gap or an overlap.
    const int x0 = int(ui::px(corners[active].x));
    const int y0 = int(ui::px(corners[active].y));
    const int x1 = std::min(width, int(ui::px(corners[active].x + cell.width)));
    const int y1 = std::min(height, int(ui::px(corners[active].y + cell.height)));
    for (int y = y0; y < y1; y++) {
      std::copy(pixels.begin() + size_t(y) * width + x0, pixels.begin() + size_t(y) * width + x1,
                picture.begin() + size_t(y) * width + x0);
    }
    // The button is still down. The mouse leaves in a frame of its own before the next Reset
    // releases it, so the release does not count as a click on the widget.
    if (cell.action == Action::hold) {
      screen.mouse_away();
      screen.frame(draw);
    }
  }
  char name[64];
  std::snprintf(name, sizeof name, "%s-%s-%g.png", sheet.name.c_str(), dark ? "dark" : "light", scale);
  return kbx2recomp::WritePng((std::filesystem::path(folder) / name).string(), width, height, picture.data(), message);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ui_gallery OUT\n");
    return 2;
  }
  // With an error_code create_directories does not throw, and a folder that is already there is no
  // error.
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  for (bool dark : {false, true}) {
    for (float scale : {1.0f, 1.5f, 2.0f}) {
      // New for each palette and scale, so text typed for one picture is not in the next. It has
      // to be declared before the sheets, whose closures refer to it.
      State state;
      const Sheet sheets[] = {Widgets(state), Fields(state), Indicators(), Page(state), Fonts()};
      for (const Sheet& sheet : sheets) {
        std::string message;
        if (!Shoot(sheet, dark, scale, argv[1], message)) {
          std::fprintf(stderr, "ui_gallery: %s\n", message.c_str());
          return 1;
        }
      }
    }
  }
  return 0;
}
