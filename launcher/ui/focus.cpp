/*
 * Joins the kit's widgets to ImGui's keyboard and gamepad focus. add_item declares a widget and
 * reports its press, and focus_ring marks it once it is painted. focus_next_item only leaves a
 * flag in the shared KitState, which the next focusable widget that is in view takes and clears.
 * focus_item and focus_ring read the last declared item, so they must run before another one is
 * declared.
 */
#include <algorithm>

#include "imgui_internal.h"
#include "launcher/ui/state.h"
#include "launcher/ui/ui.h"

namespace ui {

void focus_item() {
  ImGuiContext& g = *GImGui;
  ImGui::SetFocusID(g.LastItemData.ID, g.CurrentWindow);
  ImGui::SetNavCursorVisible(true);
}

void focus_next_item() { kit().focus_request = true; }

void show_focus() { ImGui::SetNavCursorVisible(true); }

bool focus_shown() { return GImGui->NavCursorVisible; }

// a mouse click hides the navigation cursor, so the answer turns false then
bool gamepad_in_use() { return GImGui->NavCursorVisible && GImGui->NavInputSource == ImGuiInputSource_Gamepad; }

// ItemSize moves the layout even for a widget out of view; ItemAdd then returns false, nothing is
// pressed, and a focus request waits for a later widget.
bool add_item(const ImRect& rect, ImGuiID id, bool enabled, bool focusable, bool* hovered, bool* held) {
  bool is_hovered = false;
  bool is_held = false;
  bool pressed = false;
  ImGui::ItemSize(rect.GetSize(), -1.0f);
  ImGui::PushItemFlag(ImGuiItemFlags_NoNav, !focusable);
  const bool added = ImGui::ItemAdd(rect, id);
  ImGui::PopItemFlag();
  if (added) {
    KitState& k = kit();
    if (focusable && k.focus_request) {
      k.focus_request = false;
      focus_item();
    }
    pressed = ImGui::ButtonBehavior(rect, id, &is_hovered, &is_held);
    // Cleared after ButtonBehavior, so a disabled widget still takes the mouse but reports
    // nothing.
    if (!enabled) is_hovered = is_held = pressed = false;
    // No hand while navigation has moved the highlight away from the mouse.
    if (is_hovered && !GImGui->NavHighlightItemUnderNav) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  }
  if (hovered) *hovered = is_hovered;
  if (held) *held = is_held;
  return pressed;
}

// At least two pixels, so the ring stays visible at small scales.
float focus_ring_thickness() { return std::max(2.0f, px(2.5f)); }

// The stroke is centred on its line. With a thickness of 2.5, -1.25 keeps it wholly inside, and
// 1.25 + 3 = 4.25 leaves a gap of 3 outside.
float focus_ring_offset(bool inside) {
  const float half = focus_ring_thickness() * 0.5f;
  return inside ? -half : half + px(3);
}

void focus_ring(const ImRect& rect, ImGuiID id, float radius, bool inside) {
  ImGuiContext& g = *GImGui;
  if (g.NavId != id || !g.NavCursorVisible || (g.LastItemData.ItemFlags & ImGuiItemFlags_NoNav)) return;
  const float thickness = focus_ring_thickness();
  const float offset = focus_ring_offset(inside);
  ImRect ring = rect;
  ring.Expand(offset);
  ImRect clip = ring;
  clip.Expand(thickness);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // Cut to the current clip too, so the ring of a half-scrolled row doesn't paint beyond its list.
  draw->PushClipRect(clip.Min, clip.Max, true);
  // The radius grows with the offset to keep the corners parallel: 10 becomes 14.25 outside. It
  // may not fall below zero.
  draw->AddRect(ring.Min, ring.Max, palette().accent, std::max(0.0f, radius + offset), 0, thickness);
  draw->PopClipRect();
}

}  // namespace ui
