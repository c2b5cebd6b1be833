#include <cmath>

#include "launcher/ui/state.h"
#include "launcher/ui/ui.h"

namespace ui {

float scale() { return kit().scale; }

float px(float points) { return std::round(points * kit().scale); }

void apply_style(float new_scale) {
  const Palette& p = palette();
  kit().scale = new_scale;

  // from the library's defaults every time, so a second call never scales twice
  ImGuiStyle style;
  style.WindowPadding = ImVec2(0, 0);
  style.WindowRounding = 0;
  style.WindowBorderSize = 0;
  style.ChildBorderSize = 0;
  style.PopupRounding = 12;
  style.PopupBorderSize = 1;
  style.FramePadding = ImVec2(0, 0);
  style.FrameRounding = 10;
  style.ItemSpacing = ImVec2(0, 0);
  style.ItemInnerSpacing = ImVec2(0, 0);
  style.ScrollbarSize = 10;
  style.ScrollbarRounding = 5;
  // (the scrollbar's padding of 2 pt needs a newer Dear ImGui than the one
  // built here, which has no such setting; its grab keeps the library's inset)
  style.GrabMinSize = 32;
  style.ScaleAllSizes(new_scale);
  style.FontScaleDpi = new_scale;
  style.FontSizeBase = 14;

  ImVec4* colours = style.Colors;
  auto set = [&](ImGuiCol which, ImU32 colour) { colours[which] = ImGui::ColorConvertU32ToFloat4(colour); };
  set(ImGuiCol_Text, p.text);
  set(ImGuiCol_WindowBg, p.background);
  set(ImGuiCol_ChildBg, 0);
  set(ImGuiCol_PopupBg, dark() ? IM_COL32(0x24, 0x24, 0x28, 255) : IM_COL32(0xFF, 0xFF, 0xFF, 255));
  set(ImGuiCol_Border, p.border);
  set(ImGuiCol_ScrollbarBg, 0);
  set(ImGuiCol_ScrollbarGrab, fade(p.text_faint, 0.55f));
  set(ImGuiCol_ScrollbarGrabHovered, p.text_faint);
  set(ImGuiCol_ScrollbarGrabActive, p.text_dim);
  set(ImGuiCol_TextSelectedBg, p.accent_soft);
  set(ImGuiCol_NavCursor, p.accent);
  set(ImGuiCol_ModalWindowDimBg, p.shade);

  ImGui::GetStyle() = style;
}

}  // namespace ui
