/*
 * Lets the user pick one of a list's entries or edit a search text. Both widgets paint their own
 * box and leave the hard part to ImGui, a popup for the list and a text input without a visible
 * frame for the search. The index and the text belong to the caller and are changed in place; true
 * is returned in the frame of a change. Popup, fade and clear button have ids at fixed distances
 * from the widget's own, so an added animation needs a distance not yet taken.
 */
#include <cmath>

#include "imgui_internal.h"
#include "launcher/ui/state.h"
#include "launcher/ui/ui.h"

namespace ui {

// Picking the row that is already current also closes the list and returns true.
bool dropdown(const char* label, const std::vector<std::string>& items, int& current, float width) {
  const ImGuiID id = ImGui::GetID(label);
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  const ImRect box(corner, corner + ImVec2(px(width), px(36)));
  bool hovered = false;
  const bool pressed = add_item(box, id, true, true, &hovered, nullptr);
  const ImGuiID popup = id + 7;
  // Asked before OpenPopupEx below, so it turns true one frame after the press; from then on the
  // box keeps its hover colour while the list is open.
  const bool open = ImGui::IsPopupOpen(popup, ImGuiPopupFlags_None);
  const float hover = animate(id + 1, open || hovered ? 1.0f : 0.0f, 22);

  const Palette& p = palette();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(box.Min, box.Max, mix(p.control, p.control_hover, hover), px(10));
  // an index out of range shows an empty box and selects no row
  const bool valid = current >= 0 && current < static_cast<int>(items.size());
  push_font(Font::regular, 14);
  if (valid) {
    const std::string& shown = items[current];
    draw_text(ImVec2(box.Min.x + px(14), centred_text_top(box.Min.y, 36)), p.text, shown.data(),
              shown.data() + shown.size());
  }
  pop_font();
  chevron(ImVec2(box.Max.x - px(18), box.Min.y + box.GetHeight() * 0.5f), px(8), p.text_dim, true);
  focus_ring(box, id, px(10), false);

  KitState& k = kit();
  if (pressed) {
    ImGui::OpenPopupEx(popup, ImGuiPopupFlags_None);
    k.values[id + 8] = 0;  // the list fades in from nothing; no frame is asked for here
  }

  bool changed = false;
  // Set in every frame, so the list stays below its box when the page moves.
  ImGui::SetNextWindowPos(ImVec2(box.Min.x, box.Max.y + px(6)), ImGuiCond_Always, ImVec2(0, 0));
  // Equal least and greatest widths fix the list to the box's width; the height follows the rows
  // up to 320 units, then the list scrolls.
  ImGui::SetNextWindowSizeConstraints(ImVec2(box.GetWidth(), 0), ImVec2(box.GetWidth(), px(320)));
  const float appear = ease_out(animate(id + 8, 1, 20));
  // The window takes its padding when it begins, so this comes before BeginPopupEx, and the pop is
  // needed whether or not the popup is open.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(px(6), px(6)));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::BeginPopupEx(popup, flags)) {
    for (int i = 0; i < static_cast<int>(items.size()); i++) {
      // The index in the id keeps two entries with the same text apart.
      ImGui::PushID(i);
      // The box's width less the padding of 6 on both sides: 200 leaves 188.
      if (list_item(items[i].c_str(), i == current, box.GetWidth() - px(12))) {
        current = i;
        ImGui::CloseCurrentPopup();
        changed = true;
      }
      // keyboard and gamepad navigation start on the chosen row
      if (i == current) ImGui::SetItemDefaultFocus();
      ImGui::PopID();
    }
    // The fade is a veil: the finished rows are covered with the popup's background, at appear =
    // 0.25 still three quarters opaque. The clip rectangle is not cut to the current one, so the
    // veil reaches over the padding too.
    if (appear < 1) {
      ImGuiWindow* window = ImGui::GetCurrentWindow();
      const ImVec2 end = window->Pos + window->Size;
      window->DrawList->PushClipRect(window->Pos, end, false);
      window->DrawList->AddRectFilled(window->Pos, end, fade(ImGui::GetColorU32(ImGuiCol_PopupBg), 1 - appear),
                                      ImGui::GetStyle().PopupRounding);
      window->DrawList->PopClipRect();
    }
    ImGui::EndPopup();
  }
  ImGui::PopStyleVar();
  return changed;
}

// The buffer must hold a zero-terminated text on entry, and size counts the terminator. Typing and
// the clear button both change it in place.
bool search_box(const char* label, char* buffer, std::size_t size, const char* hint, float width) {
  const ImGuiID id = ImGui::GetID(label);
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  const ImRect box(corner, corner + ImVec2(px(width), px(36)));
  if (!buffer || size == 0) {
    // nowhere to keep text: the box keeps its place in the layout, nothing more
    ImGui::ItemSize(box.GetSize(), -1.0f);
    return false;
  }
  ImGuiContext& g = *GImGui;
  // The state from before this frame's text input, which runs further down.
  const bool editing = g.ActiveId == id;
  const float hover = animate(id + 1, editing || ImGui::IsMouseHoveringRect(box.Min, box.Max) ? 1.0f : 0.0f, 22);

  const Palette& p = palette();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(box.Min, box.Max, mix(p.control, p.control_hover, hover), px(10));
  const ImVec2 lens(box.Min.x + px(19), box.Min.y + box.GetHeight() * 0.5f - px(1));
  draw->AddCircle(lens, px(5), p.text_dim, 0, px(1.6f));
  draw->AddLine(lens + ImVec2(px(3.6f), px(3.6f)), lens + ImVec2(px(7.5f), px(7.5f)), p.text_dim, px(1.8f));

  push_font(Font::regular, 14);
  ImGui::SetCursorScreenPos(ImVec2(box.Min.x + px(34), centred_text_top(box.Min.y, 36)));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, p.text_faint);
  ImGui::PushStyleColor(ImGuiCol_Text, p.text);
  ImGui::PushStyleColor(ImGuiCol_NavCursor, IM_COL32(0, 0, 0, 0));  // the box draws its own ring
  // the gamepad's cancel leaves the field and keeps its text
  if (editing && ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight, false)) ImGui::ClearActiveID();
  // The text starts 34 in and ends 36 before the right edge: a box of 300 leaves 230, and the
  // clear button's 34 stay free.
  ImGui::SetNextItemWidth(box.GetWidth() - px(70));
  // With this flag Escape first empties the text; on an empty field it leaves the field.
  bool changed = ImGui::InputTextWithHint(label, hint, buffer, size, ImGuiInputTextFlags_EscapeClearsAll);
  KitState& k = kit();
  // The text field doesn't go through add_item, so it takes the request itself, right after its
  // declaration, while it is still the last item that focus_item reads.
  if (k.focus_request) {
    k.focus_request = false;
    focus_item();
  }
  ImGui::PopStyleColor(4);
  pop_font();
  // Has to come before the clear button, whose ItemAdd replaces the last item with one that has
  // NoNav, and focus_ring draws nothing then.
  focus_ring(box, id, px(10), false);

  // Read after the input, so the cross appears in the same frame as the first character.
  if (buffer[0] != 0) {
    const ImRect clear(ImVec2(box.Max.x - px(34), box.Min.y), box.Max);
    const ImGuiID clear_id = id + 2;
    // The cross is for the mouse only; navigation has Escape for clearing.
    ImGui::PushItemFlag(ImGuiItemFlags_NoNav, true);
    const bool added = ImGui::ItemAdd(clear, clear_id);
    ImGui::PopItemFlag();
    bool hovered = false;
    bool held = false;
    if (added && ImGui::ButtonBehavior(clear, clear_id, &hovered, &held)) {
      buffer[0] = 0;
      changed = true;
    }
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    cross_mark(clear.GetCenter(), px(10), hovered ? p.text : p.text_dim);
  }

  // the box takes its size once, whatever the text field declared
  ImGui::SetCursorScreenPos(corner);
  // ItemSize counts from the cursor, which is why it was put back to the corner first.
  ImGui::ItemSize(box.GetSize(), -1.0f);
  return changed;
}

}  // namespace ui
