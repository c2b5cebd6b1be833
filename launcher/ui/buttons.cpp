/*
 * Declares, animates and paints the pressable widgets: buttons, toggles, rows and key chips. Each
 * takes its id from the label and its box from the layout cursor, then calls add_item, whose hover
 * and press results feed the rest. Eased values are kept between frames by animate under id + 1
 * and id + 2, while states such as on or selected stay with the caller, who changes them after a
 * press. focus_ring comes last, to lie over the paint, and reads the last declared item, so no
 * other item may be declared between add_item and it.
 */
#include <algorithm>
#include <cmath>

#include "imgui_internal.h"
#include "launcher/ui/state.h"
#include "launcher/ui/ui.h"

namespace ui {

namespace {

// a rectangle of whole pixels at the layout cursor
ImRect AtCursor(float width_pixels, float height_pixels) {
  // Only reads the cursor; it moves on when add_item declares the size.
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  return ImRect(corner, corner + ImVec2(width_pixels, height_pixels));
}

// The two ends between which animate moves a value.
float Target(bool state) { return state ? 1.0f : 0.0f; }

}  // namespace

// The width is a minimum: with px leaving numbers as they are, a width of 100 and a label 80 wide
// give 80 + 40 = 120. The part of the label from "##" on serves the id and isn't drawn.
bool button(const char* label, Kind kind, float width, bool enabled, float height) {
  const ImGuiID id = ImGui::GetID(label);
  // Pushed before the label is measured, since CalcTextSize uses the current font; it has to stay
  // until the text is drawn.
  push_font(Font::semibold, height >= 44 ? 16.0f : 14.0f);
  const char* shown_end = ImGui::FindRenderedTextEnd(label);
  const ImVec2 label_size = ImGui::CalcTextSize(label, shown_end);
  const ImVec2 size(std::max(px(40) + label_size.x, px(width)), px(height));
  const ImRect box = AtCursor(size.x, size.y);

  bool hovered = false;
  bool held = false;
  // A disabled button is not focusable either, so navigation passes it by, and hovered and held
  // come back false.
  const bool pressed = add_item(box, id, enabled, enabled, &hovered, &held);
  const float hover = animate(id + 1, Target(hovered), 22);
  const float hold = animate(id + 2, Target(held), 30);

  const Palette& p = palette();
  ImU32 fill = 0;
  ImU32 ink = p.text;
  switch (kind) {
    case Kind::primary:
      fill = mix(p.primary_fill, p.primary_hover, hover);
      ink = p.on_primary;
      break;
    case Kind::secondary:
      fill = mix(p.control, p.control_hover, hover);
      break;
    case Kind::quiet:
      fill = fade(p.control, hover);  // invisible at rest
      break;
  }
  // After the switch, so that it dims the colours of whichever kind was chosen.
  if (!enabled) {
    fill = fade(fill, 0.4f);
    ink = fade(ink, 0.4f);
  }

  // a full press shrinks the fill by 1.5% of the size on each side; the label stays
  const ImVec2 shrink = size * (0.015f * hold);
  const ImRect pill(box.Min + shrink, box.Max - shrink);
  ImGui::GetWindowDrawList()->AddRectFilled(pill.Min, pill.Max, fill, pill.GetHeight() * 0.5f);
  // Centred in the full size, not in the shrunken pill, and rounded to whole pixels to keep the
  // glyphs sharp.
  const ImVec2 at = box.Min + (size - label_size) * 0.5f;
  draw_text(ImVec2(std::round(at.x), std::round(at.y)), ink, label, shown_end);
  pop_font();
  focus_ring(box, id, size.y * 0.5f, false);
  return pressed;
}

// Reports a press but leaves the value alone: the caller flips it, and the knob slides over the
// next frames. At its first appearance the knob stands at its place, because animate starts
// settled.
bool toggle(const char* label, bool on) {
  const ImGuiID id = ImGui::GetID(label);
  const ImRect track = AtCursor(px(42), px(24));
  bool hovered = false;
  const bool pressed = add_item(track, id, true, true, &hovered, nullptr);
  const float on_value = animate(id + 1, Target(on), 18);
  const float hover = animate(id + 2, Target(hovered), 22);
  const float eased = ease_out(on_value);

  const Palette& p = palette();
  const float w = track.GetWidth();
  const float h = track.GetHeight();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImU32 off = mix(p.track, p.text_faint, hover * 0.35f);
  draw->AddRectFilled(track.Min, track.Max, mix(off, p.primary_fill, eased), h * 0.5f);

  // the knob slides with the eased value; its colour follows the raw one
  const float knob = h * 0.5f - px(2);
  // With px leaving numbers as they are, w is 42 and h 24: the centre runs from 12 to 12 + 18 =
  // 30, which is 12 from either end, and the radius of 10 leaves a rim of 2.
  const ImVec2 centre(track.Min.x + h * 0.5f + eased * (w - h), track.Min.y + h * 0.5f);
  // The shadow, one unit lower, is drawn first so that the knob covers most of it.
  draw->AddCircleFilled(centre + ImVec2(0, px(1)), knob, IM_COL32(0, 0, 0, 30), 32);
  const ImU32 knob_off = dark() ? p.text : IM_COL32_WHITE;
  draw->AddCircleFilled(centre, knob, mix(knob_off, p.on_primary, on_value), 32);
  focus_ring(track, id, h * 0.5f, false);
  return pressed;
}

// The width is in layout units and goes through px here. A row that isn't focusable can still be
// clicked.
bool nav_item(const char* label, bool selected, float width, bool focusable) {
  const ImGuiID id = ImGui::GetID(label);
  const ImRect row = AtCursor(px(width), px(36));
  bool hovered = false;
  const bool pressed = add_item(row, id, true, focusable, &hovered, nullptr);
  // Selecting a hovered row lets its hover fill fade out, so it doesn't cover the indicator.
  const float hover = animate(id + 1, Target(hovered && !selected), 22);
  const float select = animate(id + 2, Target(selected), 18);

  // a selected row has no fill of its own: the sidebar's indicator lies under it
  const Palette& p = palette();
  ImGui::GetWindowDrawList()->AddRectFilled(row.Min, row.Max, fade(p.control, hover * 0.6f), px(10));
  // The weight cannot be eased, so it switches when the colour is halfway.
  push_font(select > 0.5f ? Font::semibold : Font::regular, 14);
  draw_text(ImVec2(row.Min.x + px(14), centred_text_top(row.Min.y, 36)), mix(p.text_dim, p.text, select), label,
            nullptr);
  pop_font();
  focus_ring(row, id, px(10), true);
  return pressed;
}

// The width is in pixels already, unlike that of nav_item: dropdown passes a measured width, and
// px would scale it twice.
bool list_item(const char* label, bool selected, float width_pixels) {
  const ImGuiID id = ImGui::GetID(label);
  const ImRect row = AtCursor(std::round(width_pixels), px(34));
  bool hovered = false;
  const bool pressed = add_item(row, id, true, true, &hovered, nullptr);
  const float hover = animate(id + 1, Target(hovered), 22);
  const float select = animate(id + 2, Target(selected), 18);

  const Palette& p = palette();
  // The selection outweighs the hover: at select = 1 the fill is control_hover with or without the
  // mouse.
  const ImU32 fill = mix(fade(p.control, hover * 0.7f), p.control_hover, select);
  ImGui::GetWindowDrawList()->AddRectFilled(row.Min, row.Max, fill, px(8));
  push_font(selected ? Font::semibold : Font::regular, 14);
  draw_text(ImVec2(row.Min.x + px(12), centred_text_top(row.Min.y, 34)), p.text, label, nullptr);
  pop_font();
  focus_ring(row, id, px(8), true);
  return pressed;
}

// rect hands the chip's place back to the caller, and is set even when the chip is out of view.
bool key_chip(const char* label, const char* text, bool waiting, float width, ImRect& rect) {
  const ImGuiID id = ImGui::GetID(label);
  const ImRect chip = AtCursor(px(width), px(34));
  rect = chip;
  // a waiting chip keeps the focus but cannot be pressed again
  bool hovered = false;
  // Disabled yet focusable while waiting, so the focus ring stays on the chip.
  const bool pressed = add_item(chip, id, !waiting, true, &hovered, nullptr);
  const float hover = animate(id + 1, Target(hovered), 22);
  const float wait = animate(id + 2, Target(waiting), 20);

  const Palette& p = palette();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // The inner mix is the hover, the outer one the waiting: at wait = 1 only accent_soft is left.
  draw->AddRectFilled(chip.Min, chip.Max, mix(mix(p.control, p.control_hover, hover), p.accent_soft, wait), px(10));
  if (wait > 0.01f) draw->AddRect(chip.Min, chip.Max, fade(p.accent, wait), px(10), 0, px(1.5f));

  push_font(Font::regular, 13);
  // a long key name is cut at the chip's right edge
  const ImVec4 clip(chip.Min.x, chip.Min.y, chip.Max.x - px(8), chip.Max.y);
  draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(chip.Min.x + px(12), centred_text_top(chip.Min.y, 34)),
                waiting ? p.accent : p.text, text ? text : "", nullptr, 0, &clip);
  pop_font();
  focus_ring(chip, id, px(10), false);
  return pressed;
}

}  // namespace ui
