// bench_ui: the CPU time of one frame of the launcher's drawing kit (a page
// of every widget, a sidebar, cards and rows, as the launcher draws them),
// against an empty Dear ImGui frame measured in the same run, and the time of
// one animated-value lookup against a bare hash-map lookup. Goal: a frame
// under 1 ms. Frames are built (the kit and Dear ImGui's draw lists); the
// software rasterizing of the test surface is shown apart, for information.
//   bench_ui [FRAMES]   (default 400)
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"
#include "launcher/ui/ui.h"
#include "tools/ui_gallery/screen.h"

namespace {

double CpuSeconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Page {
  std::vector<std::string> choices = {"Off", "Pure", "Enhanced", "Custom"};
  std::vector<int> chosen = std::vector<int>(8, 2);
  char search[128] = "";
  ImRect chip;
};

// a window much like the launcher's: sidebar, page title, two cards of rows
// with every control, key chips, keycaps, a progress bar and the marks
void DrawPage(Page& page) {
  const ui::Palette& p = ui::palette();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(ImVec2(0, 0), ImVec2(ui::px(220), ImGui::GetIO().DisplaySize.y), p.sidebar);
  ImGui::SetCursorScreenPos(ImVec2(ui::px(24), ui::px(28)));
  ui::text("Murkel Tovrin", ui::Font::semibold, 17, p.text);
  const char* pages[3] = {"Game", "Features", "Controllers"};
  for (int i = 0; i < 3; i++) {
    ImGui::SetCursorScreenPos(ImVec2(ui::px(20), ui::px(100 + 38 * float(i))));
    ImGui::PushID(i);
    ui::nav_item(pages[i], i == 1, 180, true);
    ImGui::PopID();
  }
  ui::die(ImVec2(ui::px(24), ui::px(300)), ui::px(32));

  const float left = ui::px(220 + 44);
  const float width = ui::px(680);
  ImGui::SetCursorScreenPos(ImVec2(left, ui::px(40)));
  ImGui::BeginGroup();
  ui::page_title("Features", "Choose what the game does beyond the arcade board; every change is saved at once.", width);
  ui::search_box("##search", page.search, sizeof page.search, "Search features", 300);
  ui::gap(16);
  ui::heading("DISPLAY");
  ui::begin_card(width);
  for (int i = 0; i < 8; i++) {
    ImGui::PushID(i);
    if (i > 0) ui::divider();
    const std::string title = "Feature number " + std::to_string(i);
    if (i % 2) {
      ui::row(title, "A second line that explains what the feature does.", 190, 36,
              [&] { ui::dropdown("##choice", page.choices, page.chosen[i], 190); });
    } else {
      ui::row(title, "", 42, 24, [&] { ui::toggle("##on", i % 4 == 0); });
    }
    ImGui::PopID();
  }
  ui::end_card();
  ui::gap(24);
  ui::heading("CONNECTED");
  ui::begin_card(width);
  for (int i = 0; i < 6; i++) {
    ImGui::PushID(100 + i);
    if (i > 0) ui::divider();
    ui::row("Light punch", "", 350, 34, [&] {
      const ImVec2 at = ImGui::GetCursorScreenPos();
      ui::key_chip("##keyboard", "Left Shift", i == 2, 170, page.chip);
      ImGui::SetCursorScreenPos(at + ImVec2(ui::px(180), 0));
      ui::key_chip("##gamepad", "X", false, 170, page.chip);
    });
    ImGui::PopID();
  }
  ui::end_card();
  ui::gap(16);
  for (const char* key : {"Esc", "F1", "P", "O"}) {
    ui::keycap(key);
  }
  ui::progress_bar(0x7000, 0.4f, 200, 6);
  ui::button("Play", ui::Kind::primary, 130, true, 44);
  ui::button("Choose\xE2\x80\xA6", ui::Kind::secondary, 130, true, 36);
  ui::separator(300);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ui::check_mark(at + ImVec2(ui::px(10), ui::px(10)), ui::px(14), p.success);
  ui::cross_mark(at + ImVec2(ui::px(40), ui::px(10)), ui::px(14), p.danger);
  ui::chevron(at + ImVec2(ui::px(70), ui::px(10)), ui::px(8), p.text_dim, true);
  ui::gap(24);
  ImGui::EndGroup();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 400;
  for (float scale : {1.0f, 2.0f}) {
    ui_screen::Screen screen;
    std::string message;
    if (!screen.open(int(980 * scale), int(760 * scale), scale, true, message)) {
      std::fprintf(stderr, "bench_ui: %s\n", message.c_str());
      return 1;
    }
    Page page;
    const auto draw = [&] { DrawPage(page); };
    // the faces' glyphs are made on first use: not part of a frame's cost
    for (int i = 0; i < 5; i++) screen.frame(draw);

    double start = CpuSeconds();
    for (int i = 0; i < frames; i++) screen.build([] {});
    const double empty = (CpuSeconds() - start) / frames;
    start = CpuSeconds();
    for (int i = 0; i < frames; i++) screen.build(draw);
    const double kit = (CpuSeconds() - start) / frames;
    start = CpuSeconds();
    for (int i = 0; i < frames / 10; i++) screen.frame(draw);
    const double rasterized = (CpuSeconds() - start) / (frames / 10);
    std::printf("scale %g: kit frame %.3f ms (empty Dear ImGui frame %.3f ms, ratio %.1f); "
                "with software rasterizing %.2f ms; goal under 1 ms: %s\n",
                scale, kit * 1e3, empty * 1e3, kit / empty, rasterized * 1e3, kit < 1e-3 ? "met" : "missed");
  }

  // a frame's few hundred lookups among the keys the widgets made
  const int keys = 400;
  const long lookups = 20'000'000;
  ui::begin_frame(0.016f);
  for (int k = 0; k < keys; k++) ui::animate(uint32_t(k * 2654435761u), 1, 22);
  double start = CpuSeconds();
  float sum = 0;
  for (long i = 0; i < lookups; i++) sum += ui::animate(uint32_t((i % keys) * 2654435761u), 1, 22);
  const double animate = (CpuSeconds() - start) / double(lookups);
  std::unordered_map<uint32_t, float> bare;
  for (int k = 0; k < keys; k++) bare[uint32_t(k * 2654435761u)] = 1;
  start = CpuSeconds();
  for (long i = 0; i < lookups; i++) sum += bare.find(uint32_t((i % keys) * 2654435761u))->second;
  const double plain = (CpuSeconds() - start) / double(lookups);
  std::printf("animate lookup %.1f ns (bare hash-map lookup %.1f ns, ratio %.2f)%s\n", animate * 1e9, plain * 1e9,
              animate / plain, sum < 0 ? " " : "");
  return 0;
}
