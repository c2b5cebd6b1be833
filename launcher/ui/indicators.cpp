#include <algorithm>
#include <cmath>

#include "imgui_internal.h"
#include "launcher/ui/state.h"
#include "launcher/ui/ui.h"

namespace ui {

namespace {

// an item that only takes its place in the layout: no id, no navigation
ImRect Place(float width_pixels, float height_pixels) {
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  const ImRect box(corner, corner + ImVec2(width_pixels, height_pixels));
  ImGui::ItemSize(box.GetSize(), -1.0f);
  ImGui::ItemAdd(box, 0);
  return box;
}

}  // namespace

float keycap(const char* text) {
  if (!text) text = "";
  push_font(Font::semibold, 11.5f);
  const ImVec2 label = ImGui::CalcTextSize(text);
  const ImVec2 size(std::max(px(30), px(14) + label.x), px(24));
  const ImRect cap = Place(size.x, size.y);
  const Palette& p = palette();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(cap.Min, cap.Max, p.control, px(6));
  // the key's lower edge
  const float edge = cap.Max.y - px(0.5f);
  draw->AddLine(ImVec2(cap.Min.x + px(3), edge), ImVec2(cap.Max.x - px(3), edge), p.border, px(1.5f));
  const ImVec2 at = cap.Min + (size - label) * 0.5f;
  draw_text(ImVec2(std::round(at.x), std::round(at.y)), p.text, text, nullptr);
  pop_font();
  return size.x;
}

void separator(float width) {
  // whole pixels, never thinner than one
  const float thickness = std::max(1.0f, std::floor(scale()));
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  ImGui::GetWindowDrawList()->AddRectFilled(corner, corner + ImVec2(px(width), thickness), palette().border);
  Place(px(width), thickness);
}

void progress_bar(uint32_t key, float fraction, float width, float height) {
  const ImRect bar = Place(px(width), px(height));
  // a fraction that is no number counts as none: it would never settle
  const float target = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
  const float filled = animate(key, target, 6);
  const Palette& p = palette();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float rounding = bar.GetHeight() * 0.5f;
  draw->AddRectFilled(bar.Min, bar.Max, p.control, rounding);
  if (filled > 0.001f) {
    // never shorter than high, so both ends stay round
    const float length = std::max(bar.GetWidth() * filled, bar.GetHeight());
    draw->AddRectFilled(bar.Min, ImVec2(bar.Min.x + length, bar.Max.y), p.accent, rounding);
  }
}

void spinner(ImVec2 centre, float radius, ImU32 colour) {
  const float start = static_cast<float>(ImGui::GetTime()) * 5.5f;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PathArcTo(centre, radius, start, start + 4.2f, 24);  // about 240 degrees
  draw->PathStroke(colour, ImDrawFlags_None, px(1.8f));
  kit().animating = true;
}

}  // namespace ui
